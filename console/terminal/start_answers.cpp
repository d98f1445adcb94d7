/*
 * Builds the start-up question and reads what comes back. StartQuestion puts the optional
 * secondary-attributes and cursor-shape queries before the primary attributes, which every
 * terminal answers, so that reply marks the end. Read cuts a chunk of input into replies at each
 * ESC and hands each to One. One takes the terminal type from the secondary attributes and the
 * cursor style from the DECRQSS reply, and sets complete_ on the primary attributes; it ignores
 * everything after that.
 */
#include "console/terminal/start_answers.h"

#include "console/terminal/sequences.h"

namespace console::terminal {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of s (at most five digits are read), and what follows it.
std::optional<int> LeadingNumber(std::string_view& s) {
  int v = 0;
  std::size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) {
    // Digits past the fifth are still consumed but not added, so v cannot overflow: "1234567"
    // gives 12345 and leaves nothing after it.
    if (n < 5) v = v * 10 + (s[n] - '0');
    ++n;
  }
  if (n == 0) return std::nullopt;
  s.remove_prefix(n);
  return v;
}

}  // namespace

std::string StartQuestion(bool whoAnswers, bool cursorShape) {
  std::string q;
  if (whoAnswers) q += seq::kSecondaryAttributes;
  if (cursorShape) q += seq::kCursorStyleQuery;
  // Asked last so that its reply, which ends the wait, comes after the others.
  q += seq::kPrimaryAttributes;
  return q;
}

void StartAnswers::Read(std::string_view replies) {
  // Each reply begins with ESC and holds no other.
  while (!replies.empty()) {
    std::size_t next = replies.find(seq::kEsc, 1);
    if (next == std::string_view::npos) next = replies.size();
    // A string reply ends in ESC \: that ESC belongs to it.
    if (next < replies.size() && next + 1 < replies.size() && replies[next + 1] == '\\') {
      next += 2;
    }
    One(replies.substr(0, next));
    replies.remove_prefix(next);
  }
}

void StartAnswers::One(std::string_view r) {
  if (complete_) return;
  if (r.starts_with(seq::kSecondaryAttributesReply) && r.ends_with("c")) {
    std::string_view rest =
        r.substr(seq::kSecondaryAttributesReply.size(), r.size() - seq::kSecondaryAttributesReply.size() - 1);
    // "\x1b[>84;0;0c" leaves "84;0;0", giving type 84; anything but ';' after the number rejects
    // the reply.
    if (const auto type = LeadingNumber(rest); type && (rest.empty() || rest.front() == ';')) type_ = type;
  } else if (r.starts_with(seq::kPrimaryAttributesReply) && r.ends_with("c")) {
    complete_ = true;
  } else if (r.starts_with(seq::kCursorStyleReply) && r.ends_with(seq::kCursorStyleReplyEnd)) {
    std::string_view rest = r.substr(seq::kCursorStyleReply.size(),
                                     r.size() - seq::kCursorStyleReply.size() - seq::kCursorStyleReplyEnd.size());
    // Accepted only when the number fills the whole gap before " q" ST and is at most 6.
    if (const auto style = LeadingNumber(rest); style && rest.empty() && *style <= 6) cursorStyle_ = style;
  }
}

}  // namespace console::terminal

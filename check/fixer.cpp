#include "check/fixer.h"

#include "check/cp437_conversion.h"
#include "check/text_scan.h"
#include "check/utf8.h"

namespace check {
namespace {

std::string CrLfLineEnds(std::string_view text, int& changed) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (c == '\r' || c == '\n') {
      out += "\r\n";
      ++changed;
    } else {
      out += c;
    }
  }
  return out;
}

// Upper-cases every answer letter line that is a lower-case a to d alone, in the
// records the quiz reads.
int UpperCaseLetters(std::string& text) {
  const TextScan scan(text);
  const auto& lines = scan.Lines();
  if (lines.empty() || lines[0].length == 0) return 0;  // the quiz reads no question here
  int changed = 0;
  for (std::size_t r = 0; r + 6 <= lines.size(); r += 6) {
    const TextLine& letter = lines[r + 5];
    char& c = text[letter.start];
    if (letter.length == 1 && c >= 'a' && c <= 'd') {
      c = static_cast<char>(c - 'a' + 'A');
      ++changed;
    }
  }
  return changed;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

FixPlan PlanFix(std::string_view bytes, bool topicFile) {
  FixPlan plan;
  const std::size_t textEnd = TextScan(bytes).TextEnd();
  std::string text(bytes.substr(0, textEnd));
  const Utf8Look look = LookForUtf8(text);
  if (look.utf8) {
    Cp437Conversion converted = ConvertToCp437(text);
    if (LookForUtf8(converted.text).utf8) {
      plan.bytes = std::string(bytes);
      plan.readsAsUtf8 = true;
      return plan;
    }
    text = std::move(converted.text);
    plan.characters = converted.converted;
    plan.replaced = std::move(converted.replaced);
    plan.byteOrderMark = converted.byteOrderMark;
  }
  text = CrLfLineEnds(text, plan.lineEnds);
  if (topicFile) plan.letters = UpperCaseLetters(text);
  plan.bytes = std::move(text);
  plan.bytes += bytes.substr(textEnd);
  return plan;
}

std::string FixPlan::Describe() const {
  std::string s;
  const auto add = [&](const std::string& part) { s += (s.empty() ? "" : ", ") + part; };
  if (characters > 0) {
    std::string part = "turned " + Plural(characters, "character", "characters") + " from UTF-8 into code page 437";
    if (!replaced.empty()) {
      const int n = static_cast<int>(replaced.size());
      part += " (" + std::to_string(n) + (n == 1 ? " replaced by a stand-in)" : " replaced by stand-ins)");
    }
    add(part);
  }
  if (byteOrderMark) add("dropped the UTF-8 byte-order mark");
  if (lineEnds > 0) add("turned " + Plural(lineEnds, "line end", "line ends") + " into CR LF");
  if (letters > 0) add("upper-cased " + Plural(letters, "answer letter", "answer letters"));
  return s;
}

}  // namespace check

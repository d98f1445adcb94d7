#include "check/fixer.h"

#include <algorithm>
#include <vector>

#include "check/cp437_conversion.h"
#include "check/exchange/input_encoding.h"
#include "check/exchange/text_lines.h"
#include "check/text_scan.h"
#include "check/utf8.h"
#include "files/quiz_rules.h"
#include "text/codec.h"
#include "text/messages.h"
#include "text/utf8.h"

namespace check {
namespace {

// "a and b" in the learner's language.
std::string And(const std::string& a, const std::string& b) {
  // TRANSLATORS: The last two of a list ("a, b and c").
  return text::Fill(U_("{1} and {2}"), {a, b});
}

// "line 3", "lines 3, 9 and 12", "lines 3, 9, 12 and 5 more".
std::string LineList(const TextScan& scan, const std::vector<std::size_t>& offsets) {
  constexpr std::size_t kShown = 3;
  const std::size_t shown = std::min(offsets.size(), kShown);
  std::string numbers;
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string number = std::to_string(scan.EditorLine(offsets[i]));
    if (i == 0) {
      numbers = number;
    } else if (i + 1 == shown && offsets.size() <= kShown) {
      numbers = And(numbers, number);
    } else {
      numbers += ", " + number;
    }
  }
  if (offsets.size() > kShown) {
    const std::size_t more = offsets.size() - kShown;
    // TRANSLATORS: {1} lists line numbers, {2} how many more there are.
    numbers = text::Fill(UP_("{1} and {2} more", "{1} and {2} more", more), {numbers, std::to_string(more)});
  }
  // TRANSLATORS: Where line ends of a kind are: {1} lists line numbers ("3, 9 and 12").
  return text::Fill(UP_("line {1}", "lines {1}", offsets.size()), {numbers});
}

// Empty when the text's line ends are of one kind (or none); else what is there.
std::string MixedLineEnds(std::string_view text, int& firstLine) {
  const TextScan scan(text);
  std::vector<std::size_t> crLf;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) {
    crLf.push_back(at);
  }
  struct Kind {
    const char* name;
    const std::vector<std::size_t>* offsets;
  };
  std::vector<Kind> kinds;
  // TRANSLATORS: Kinds of line ends, in "mostly CR LF, but LF alone at line 3".
  for (const Kind k : {Kind{"CR LF", &crLf}, Kind{N_("LF alone"), &scan.LoneLfs()},
                       Kind{N_("CR alone"), &scan.LoneCrs()}}) {
    if (!k.offsets->empty()) kinds.push_back(k);
  }
  if (kinds.size() < 2) return {};
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const Kind& a, const Kind& b) { return a.offsets->size() > b.offsets->size(); });
  std::string others;
  firstLine = 0;
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    // TRANSLATORS: A kind of line ends and where they are ("LF alone at lines 3 and 9").
    const std::string where = text::Fill(U_("{1} at {2}"), {U_(kinds[i].name), LineList(scan, *kinds[i].offsets)});
    others = i == 1 ? where : And(others, where);
    const int line = scan.EditorLine(kinds[i].offsets->front());
    if (firstLine == 0 || line < firstLine) firstLine = line;
  }
  // TRANSLATORS: The line ends of a file: {1} the kind most of them are, {2} where the
  // others are.
  return text::Fill(U_("mostly {1}, but {2}"), {U_(kinds[0].name), others});
}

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
      c = files::UpperCasedAnswer(std::string_view(&c, 1)).front();
      ++changed;
    }
  }
  return changed;
}

// The names code page 437 goes by (as iconv spells them), read by the programs' own
// table rather than iconv's.
bool IsCp437Name(std::string_view name) {
  const std::string n = exchange::AsciiUpper(name);
  return n == "CP437" || n == "IBM437" || n == "437" || n == "CSPC8CODEPAGE437";
}

// A code page 437 text holding UTF-8 characters (text pasted from elsewhere): the UTF-8
// characters kept, every other byte past ASCII decoded from code page 437. Unchanged
// when there is no UTF-8 character in it (decoded stays 0).
std::string Utf8OfMixed(const std::string& text, int& decoded) {
  bool anyUtf8 = false;
  for (std::size_t i = 0; i < text.size() && !anyUtf8;) {
    const text::Utf8Step c = text::DecodeUtf8(std::string_view(text).substr(i));
    anyUtf8 = c.kind == text::Utf8Step::Kind::Char && c.length > 1;
    i += c.kind == text::Utf8Step::Kind::Char ? c.length : 1;
  }
  if (!anyUtf8) return text;
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const text::Utf8Step c = text::DecodeUtf8(std::string_view(text).substr(i));
    if (c.kind == text::Utf8Step::Kind::Char) {
      out.append(text, i, c.length);
      i += c.length;
      continue;
    }
    out += text::DecodeText(std::string_view(text).substr(i, 1), text::Encoding::Cp437);
    ++decoded;
    ++i;
  }
  return out;
}

}  // namespace

FixPlan PlanFix(std::string_view bytes, bool topicFile, const FixEncoding& encoding) {
  FixPlan plan;
  const std::size_t textEnd = TextScan(bytes).TextEnd();
  std::string text(bytes.substr(0, textEnd));
  if (!encoding.readAs.empty()) {
    if (IsCp437Name(encoding.readAs)) {
      // As the programs read a code page 437 file, control characters included.
      text = text::DecodeText(text, text::Encoding::Cp437);
    } else {
      exchange::InputText in = exchange::ReadInputText(text, encoding.readAs);
      if (!in.unreadable.empty()) {
        plan.unreadable = std::move(in.unreadable);
        plan.bytes = std::string(bytes);
        return plan;
      }
      text = in.converted ? std::move(*in.converted) : text.substr(in.skip);
    }
    if (text != bytes.substr(0, textEnd)) plan.readAs = encoding.readAs;
  } else if (!encoding.toCp437 && text::DetectEncoding(text) == text::Encoding::Cp437) {
    text = Utf8OfMixed(text, plan.decoded);
  }
  if (encoding.toCp437 && LookForUtf8(text).utf8) {
    Cp437Conversion converted = ConvertToCp437(text);
    if (LookForUtf8(converted.text).utf8) {
      plan = {};
      plan.bytes = std::string(bytes);
      plan.readsAsUtf8 = true;
      return plan;
    }
    text = std::move(converted.text);
    plan.characters = converted.converted;
    plan.replaced = std::move(converted.replaced);
    plan.byteOrderMark = converted.byteOrderMark;
  }
  plan.mixedLineEnds = MixedLineEnds(text, plan.mixedFirstLine);
  if (plan.mixedLineEnds.empty()) {
    text = CrLfLineEnds(text, plan.lineEnds);
    if (topicFile) plan.letters = UpperCaseLetters(text);
  }
  plan.bytes = std::move(text);
  plan.bytes += bytes.substr(textEnd);
  return plan;
}

std::string FixPlan::Describe() const {
  std::string s;
  const auto add = [&](const std::string& part) { s += (s.empty() ? "" : ", ") + part; };
  // TRANSLATORS: What --fix did to a file, in parts joined by commas. {1} is the name
  // of an encoding.
  if (!readAs.empty()) {
    add(text::Fill(characters > 0 ? U_("read it as {1}") : U_("read it as {1} and wrote it in UTF-8"), {readAs}));
  }
  if (decoded > 0) {
    add(text::FillNumber(UP_("wrote it all in UTF-8 (it held UTF-8 text among code page 437 text), decoding {1} "
                             "code page 437 character",
                             "wrote it all in UTF-8 (it held UTF-8 text among code page 437 text), decoding {1} "
                             "code page 437 characters",
                             decoded),
                         decoded));
  }
  if (characters > 0) {
    std::string part = text::FillNumber(
        UP_("turned {1} character from UTF-8 into code page 437", "turned {1} characters from UTF-8 into code page 437",
            characters),
        characters);
    if (!replaced.empty()) {
      const auto n = static_cast<long long>(replaced.size());
      // TRANSLATORS: Added to the part before it.
      part += text::FillNumber(UP_(" ({1} replaced by a stand-in)", " ({1} replaced by stand-ins)", n), n);
    }
    add(part);
  }
  if (byteOrderMark) add(U_("dropped the UTF-8 byte-order mark"));
  if (lineEnds > 0) {
    add(text::FillNumber(UP_("turned {1} line end into CR LF", "turned {1} line ends into CR LF", lineEnds), lineEnds));
  }
  if (letters > 0) {
    add(text::FillNumber(UP_("upper-cased {1} answer letter", "upper-cased {1} answer letters", letters), letters));
  }
  return s;
}

}  // namespace check

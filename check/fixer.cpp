#include "check/fixer.h"

#include <algorithm>
#include <vector>

#include "check/cp437_conversion.h"
#include "check/text_scan.h"
#include "check/utf8.h"
#include "files/quiz_rules.h"

namespace check {
namespace {

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// "line 3", "lines 3, 9 and 12", "lines 3, 9, 12 and 5 more".
std::string LineList(const TextScan& scan, const std::vector<std::size_t>& offsets) {
  constexpr std::size_t kShown = 3;
  std::string s = offsets.size() == 1 ? "line " : "lines ";
  const std::size_t shown = std::min(offsets.size(), kShown);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) s += i + 1 == shown && offsets.size() <= kShown ? " and " : ", ";
    s += std::to_string(scan.EditorLine(offsets[i]));
  }
  if (offsets.size() > kShown) s += " and " + std::to_string(offsets.size() - kShown) + " more";
  return s;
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
  for (const Kind k : {Kind{"CR LF", &crLf}, Kind{"LF alone", &scan.LoneLfs()}, Kind{"CR alone", &scan.LoneCrs()}}) {
    if (!k.offsets->empty()) kinds.push_back(k);
  }
  if (kinds.size() < 2) return {};
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const Kind& a, const Kind& b) { return a.offsets->size() > b.offsets->size(); });
  std::string s = std::string("mostly ") + kinds[0].name + ", but ";
  firstLine = 0;
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    if (i > 1) s += " and ";
    s += std::string(kinds[i].name) + " at " + LineList(scan, *kinds[i].offsets);
    const int line = scan.EditorLine(kinds[i].offsets->front());
    if (firstLine == 0 || line < firstLine) firstLine = line;
  }
  return s;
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

/*
 * Turns a symbolic key script into the commands and key words a test feeds the memo model, and
 * gives two measures of a text: its CR LF pairs, and the text with those pairs and blanks removed.
 * The script is read left to right. "<<" types '<'. With utf8 set, a byte from 0x80 up starts one
 * decoded character key. Any other plain byte is typed as itself, and "<Name>" is looked up in the
 * key table.
 */
#include "tests/memo/memo_test_util.h"

#include <map>
#include <stdexcept>

#include "text/utf8.h"

namespace memo_test {

using namespace memo;

std::vector<ScriptKey> ParseScript(std::string_view script, bool utf8) {
  // Several names give the same command, as a Ctrl-letter and its cursor key do; a two-key name is
  // stored with the inner "><" so it can be matched as one name.
  static const std::map<std::string, Command, std::less<>> names = {
      {"Enter", cmdSelect},       {"BS", cmdBackspace},         {"Del", cmdDeleteChar},
      {"Tab", cmdTab},            {"Ins", cmdToggleInsert},     {"Home", cmdHome},
      {"End", cmdEnd},            {"Left", cmdLeft},            {"Right", cmdRight},
      {"Up", cmdUp},              {"Down", cmdDown},            {"PgUp", cmdPageUp},
      {"PgDn", cmdPageDown},      {"C-Left", cmdWordLeft},      {"C-Right", cmdWordRight},
      {"C-Home", cmdWindowTop},   {"C-End", cmdWindowBottom},   {"C-PgUp", cmdTextStart},
      {"C-PgDn", cmdTextEnd},     {"Esc", cmdQuit},             {"F1", cmdHelp},
      {"C-a", cmdWordLeft},       {"C-b", cmdReformatParagraph}, {"C-c", cmdPageDown},
      {"C-d", cmdRight},          {"C-e", cmdUp},               {"C-f", cmdWordRight},
      {"C-g", cmdDeleteChar},     {"C-n", cmdInsertLine},       {"C-r", cmdPageUp},
      {"C-s", cmdLeft},           {"C-t", cmdDeleteWord},       {"C-v", cmdToggleInsert},
      {"C-w", cmdScrollUp},       {"C-x", cmdDown},             {"C-y", cmdDeleteLine},
      {"C-z", cmdScrollDown},     {"C-k><C-g", cmdReformatAll}, {"C-o><C-i", cmdToggleIndent},
      {"C-o><C-w", cmdToggleWrap}, {"C-q><C-c", cmdTextEnd},    {"C-q><C-d", cmdEnd},
      {"C-q><C-e", cmdWindowTop}, {"C-q><C-l", cmdRestoreLine}, {"C-q><C-r", cmdTextStart},
      {"C-q><C-s", cmdHome},      {"C-q><C-x", cmdWindowBottom}, {"C-q><C-y", cmdDeleteToLineEnd},
  };
  std::vector<ScriptKey> out;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '<' && i + 1 < script.size() && script[i + 1] == '<') {
      out.push_back({cmdChar, '<'});
      ++i;
      continue;
    }
    // Only with utf8 set are bytes from 0x80 up decoded as UTF-8; otherwise each byte is typed as
    // it stands.
    if (c != '<' && utf8 && static_cast<unsigned char>(c) >= 0x80) {
      const text::Utf8Step step = text::DecodeUtf8(script.substr(i));
      if (step.kind != text::Utf8Step::Kind::Char) throw std::invalid_argument("no UTF-8 in script");
      out.push_back({cmdChar, console::GlyphKey(text::GlyphOf(step.c))});
      // The loop's own ++i adds the last step, so this lands on the next character.
      i += step.length - 1;
      continue;
    }
    if (c != '<') {
      out.push_back({cmdChar, static_cast<std::uint8_t>(c)});
      continue;
    }
    // The longest name that matches (two-key names contain "><").
    std::size_t best = 0;
    Command cmd = cmdNone;
    // A name counts only if the script has a '>' right after it; the longest such name wins.
    for (const auto& [name, command] : names) {
      if (script.substr(i + 1, name.size()) == name && i + 1 + name.size() < script.size() &&
          script[i + 1 + name.size()] == '>' && name.size() > best) {
        best = name.size();
        cmd = command;
      }
    }
    // An unknown name, or one with no closing '>', throws with the rest of the script.
    if (best == 0) throw std::invalid_argument("unknown key in script: " + std::string(script.substr(i)));
    out.push_back({cmd, 0});
    // Skips the '<', the name and, with the loop's ++i, the '>': in "<BS>x", i goes from 0 to 3,
    // then to 4 at 'x'.
    i += best + 1;
  }
  return out;
}

int CountPairs(std::string_view t) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    // A pair's LF is skipped, so "\r\n\r\n" counts 2, while a lone CR or LF is not counted.
    if (t[i] == '\r' && t[i + 1] == '\n') {
      ++n;
      ++i;
    }
  }
  return n;
}

std::string Essence(std::string_view t) {
  std::string noPairs;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Pairs go first and blanks after, so a lone CR or LF stays: "a \r\nb" gives "ab".
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      ++i;
      continue;
    }
    noPairs += t[i];
  }
  std::string out;
  for (char c : noPairs) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace memo_test

// The message catalogues (po/LANG.po) against the texts of the programs as the build
// extracts them (torva.pot): every text translated, none left fuzzy, none for a text the
// programs no longer have; every line of a text with a fixed place within its room (the
// "[room N; {k} w]" of its comment for the translators, in screen columns); the same
// placeholders as the English; a blank at the end kept where the English has one; the
// letters of "[Y/N]" those of yes and no.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/messages.h"
#include "text/program_text.h"
#include "text/width.h"

namespace {

// One entry, built by ReadPo from consecutive lines of a .po file up to a blank line.
struct Entry {
  std::string comments;  // the extracted comments (#.), joined
  std::string flags;     // #,
  std::string context, id, plural;
  std::vector<std::string> strings;  // msgstr, or msgstr[0..]
  bool obsolete = false;

  // Context and id are joined with byte 004, as gettext does, so the same id under two contexts
  // gives two keys.
  std::string Key() const { return context + '\004' + id; }
  // Used in failure messages; the id is cut to its first 60 bytes.
  std::string Name() const { return (context.empty() ? "" : context + "|") + id.substr(0, 60); }
};

// Keeps what lies between the first and last quote. \n and \t become their characters and any
// other escaped character becomes itself, so \" gives a quote; a backslash just before the closing
// quote is kept as it is.
std::string Unquoted(const std::string& s) {
  std::string out;
  const std::size_t first = s.find('"'), last = s.rfind('"');
  for (std::size_t i = first + 1; i < last; ++i) {
    if (s[i] != '\\' || i + 1 >= last) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
  }
  return out;
}

// last points at the field that a following string-only line extends. any records that the entry
// has a keyword line, so runs of comments or blank lines add no entry.
std::vector<Entry> ReadPo(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<Entry> entries;
  Entry e;
  std::string* last = nullptr;
  bool any = false;
  const auto finish = [&] {
    if (any) entries.push_back(e);
    e = Entry{};
    last = nullptr;
    any = false;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      finish();
      continue;
    }
    // Every line of an obsolete entry starts with "#~", so such an entry keeps an empty id and
    // only this flag marks it.
    if (line.starts_with("#~")) {
      e.obsolete = true;
      continue;
    }
    if (line.starts_with("#.")) {
      e.comments += line.substr(2) + " ";
      continue;
    }
    if (line.starts_with("#,")) {
      e.flags += line.substr(2);
      continue;
    }
    // Placed after the "#." and "#," checks because it catches every other comment, such as
    // references.
    if (line.starts_with("#")) continue;
    if (line.starts_with("\"")) {
      if (last) *last += Unquoted(line);
      continue;
    }
    any = true;
    if (line.starts_with("msgctxt ")) {
      last = &e.context;
    } else if (line.starts_with("msgid_plural ")) {
      last = &e.plural;
    } else if (line.starts_with("msgid ")) {
      last = &e.id;
    } else if (line.starts_with("msgstr")) {
      // Each msgstr, or msgstr[n], adds one string, in the file's order.
      e.strings.emplace_back();
      last = &e.strings.back();
    } else {
      ADD_FAILURE() << path << ": a line this reader does not know: " << line;
      continue;
    }
    *last = Unquoted(line);
  }
  // Keeps the last entry when the file does not end with a blank line.
  finish();
  return entries;
}

// A set, so a repeated placeholder counts once and the order does not matter. Only {1} to {9}
// match.
std::set<std::string> Placeholders(const std::string& s) {
  std::set<std::string> found;
  static const std::regex kPlaceholder(R"(\{[1-9]\})");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), kPlaceholder); it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

// The room of a text: "[room 34; {1} 6]" in its comment; 0 when it has none.
struct Room {
  std::size_t columns = 0;
  std::map<std::string, std::size_t> placeholders;
};

// "[room 34; {1} 6]" gives 34 columns, with {1} as 6 columns wide. Only the first room in the
// comments is read.
Room RoomOf(const Entry& e) {
  Room room;
  static const std::regex kRoom(R"(\[room (\d+)((?:; \{[1-9]\} \d+)*)\])");
  std::smatch m;
  if (!std::regex_search(e.comments, m, kRoom)) return room;
  room.columns = std::stoul(m[1]);
  const std::string rest = m[2];
  static const std::regex kPlaceholder(R"(\{([1-9])\} (\d+))");
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), kPlaceholder); it != std::sregex_iterator(); ++it) {
    room.placeholders["{" + (*it)[1].str() + "}"] = std::stoul((*it)[2]);
  }
  return room;
}

// The lines of a text wider than its room, each with its width.
std::vector<std::string> TooWide(const std::string& s, const Room& room) {
  std::vector<std::string> wide;
  std::istringstream lines(s);
  for (std::string line; std::getline(lines, line);) {
    std::size_t columns = 0;
    std::string rest = line;
    // Each occurrence of a placeholder is removed and counted at its stated width, and the rest is
    // measured. "Score: {1}" with {1} at 6 gives 6 + 7 = 13.
    for (const auto& [name, width] : room.placeholders) {
      for (std::size_t at = rest.find(name); at != std::string::npos; at = rest.find(name)) {
        rest.erase(at, name.size());
        columns += width;
      }
    }
    // As the screen shows it: a wide character takes two columns.
    columns += text::ProgramText::Columns(rest);
    // A line exactly as wide as its room still fits.
    if (columns > room.columns) wide.push_back("\"" + line + "\" (" + std::to_string(columns) + " columns)");
  }
  return wide;
}

const std::vector<Entry>& Template() {
  // Read once and shared by every test in this file.
  static const std::vector<Entry> entries = ReadPo(TORVA_CATALOGUE_TEMPLATE);
  return entries;
}

std::vector<std::string> Languages() {
  std::vector<std::string> languages;
  // One language per line, with blank lines and lines starting with # skipped. Each language
  // becomes one instance of the Catalogue test.
  std::ifstream in(std::string(TORVA_SOURCE_DIR) + "/po/LINGUAS");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') languages.push_back(line);
  }
  return languages;
}

TEST(CatalogueTemplate, EveryTextWithARoomFitsItAndNamesTheWidthOfItsPlaceholders) {
  // Catches a template that was missing or unread, which would otherwise leave nothing to check.
  ASSERT_GT(Template().size(), 100u);
  int rooms = 0;
  for (const Entry& e : Template()) {
    if (e.id.empty()) continue;
    const Room room = RoomOf(e);
    if (room.columns == 0) {
      // A comment that mentions a room in a form the pattern does not match fails here, rather
      // than being taken as having no room.
      EXPECT_EQ(e.comments.find("[room"), std::string::npos) << "a room this test cannot read: " << e.comments;
      continue;
    }
    ++rooms;
    // Every placeholder in the English, singular or plural, must have its width stated in the
    // room.
    for (const std::string& p : Placeholders(e.id + e.plural)) {
      EXPECT_TRUE(room.placeholders.contains(p)) << e.Name() << ": the room does not say how wide " << p << " is";
    }
    for (const std::string& english : {e.id, e.plural}) {
      for (const std::string& line : TooWide(english, room)) ADD_FAILURE() << "the English " << line << " > " << room.columns;
    }
  }
  EXPECT_GT(rooms, 50);
}

class Catalogue : public ::testing::TestWithParam<std::string> {};

TEST_P(Catalogue, EveryTextTranslatedWithinItsRoom) {
  const std::string path = std::string(TORVA_SOURCE_DIR) + "/po/" + GetParam() + ".po";
  std::map<std::string, Entry> translated;
  for (Entry& e : ReadPo(path)) {
    // Skips the header entry, whose id is empty, and obsolete entries.
    if (e.id.empty() || e.obsolete) continue;
    translated[e.Key()] = std::move(e);
  }
  std::set<std::string> wanted;
  // The letters that answer yes and no, for the questions that offer them.
  std::string yes = "Y", no = "N";
  for (const auto& [key, e] : translated) {
    if (e.context == "the letter for yes" && !e.strings.empty()) yes = e.strings[0];
    if (e.context == "the letter for no" && !e.strings.empty()) no = e.strings[0];
  }
  for (const Entry& english : Template()) {
    if (english.id.empty()) continue;
    wanted.insert(english.Key());
    const auto found = translated.find(english.Key());
    if (found == translated.end()) {
      ADD_FAILURE() << "not in the catalogue: " << english.Name();
      continue;
    }
    const Entry& e = found->second;
    EXPECT_EQ(e.flags.find("fuzzy"), std::string::npos) << "fuzzy: " << e.Name();
    const Room room = RoomOf(english);
    // Compared against the plural when there is one, so every msgstr[n] must carry the plural's
    // placeholders.
    const std::set<std::string> placeholders = Placeholders(english.plural.empty() ? english.id : english.plural);
    // An ASSERT: the first entry with no msgstr at all ends the whole test for this language.
    ASSERT_FALSE(e.strings.empty()) << e.Name();
    for (const std::string& s : e.strings) {
      if (s.empty()) {
        ADD_FAILURE() << "not translated: " << e.Name();
        continue;
      }
      EXPECT_EQ(Placeholders(s), placeholders) << e.Name() << " -> " << s;
      if (room.columns > 0) {
        for (const std::string& line : TooWide(s, room)) ADD_FAILURE() << e.Name() << ": " << line << " > " << room.columns;
      }
      if (english.id.ends_with(' ')) {
        EXPECT_TRUE(s.ends_with(' ')) << "the blank at the end went: " << e.Name();
      }
      if (english.id.ends_with('\n')) {
        EXPECT_TRUE(s.ends_with('\n')) << "the line end at the end went: " << e.Name();
      }
      // With yes as "J" and no as "N", the translation must contain "[J/N]".
      if (english.id.find("[Y/N]") != std::string::npos) {
        EXPECT_NE(s.find("[" + yes + "/" + no + "]"), std::string::npos) << e.Name() << " -> " << s;
      }
    }
  }
  // The reverse check: every translated key must still be in the template.
  for (const auto& [key, e] : translated) {
    EXPECT_TRUE(wanted.contains(key)) << "a translation of a text the programs no longer have: " << e.Name();
  }
}

// Each test is named after its language code.
INSTANTIATE_TEST_SUITE_P(Po, Catalogue, ::testing::ValuesIn(Languages()),
                         [](const auto& p) { return p.param; });

}  // namespace

// Text in the locale's character set: what each code page 437 character is sent as, how
// typed bytes are read, the terminal descriptions that say how frames are drawn, and the
// encoding the terminal backend builds from them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/charset.h"
#include "console/terminal/terminfo.h"
#include "console/terminal/text_encoding.h"

namespace {

using console::Charset;
using console::Utf8Step;
using console::terminal::Family;
using console::terminal::LoadTermInfo;
using console::terminal::ParseTermInfo;
using console::terminal::TermInfo;
using console::terminal::TermInfoFolders;
using console::terminal::TextEncoding;

// ---- the sets -------------------------------------------------------------------------

struct CharCase {
  const char* name;
  std::uint8_t cp437;
  std::uint8_t latin1, ascii;  // the byte sent in each set
};

const CharCase kChars[] = {
    {"Letter", 'A', 'A', 'A'},
    {"EAcute", 0x82, 0xE9, 'e'},           // the set's own, or the C library's transliteration
    {"UUmlautCapital", 0x9A, 0xDC, 'U'},
    {"SharpS", 0xE1, 0xDF, 's'},
    {"Pound", 0x9C, 0xA3, 'L'},
    {"Half", 0xAB, 0xBD, '?'},             // transliterated to three characters: no stand-in
    {"DoubleCorner", 0xC9, '+', '+'},      // frames: stand-ins where no line-drawing set is used
    {"DoubleHorizontal", 0xCD, '-', '-'},
    {"SingleVertical", 0xB3, '|', '|'},
    {"LightShade", 0xB0, '.', '.'},
    {"MediumShade", 0xB1, ':', ':'},
    {"DarkShade", 0xB2, '#', '#'},
    {"FullBlock", 0xDB, '@', '@'},
    {"LowerHalf", 0xDC, ',', ','},
    {"UpperHalf", 0xDF, '"', '"'},
    {"SmallSquare", 0xFE, 'o', 'o'},
    {"Diamond", 0x04, '*', '*'},
    {"Alpha", 0xE0, 'a', 'a'},
    {"Degree", 0xF8, 0xB0, 'o'},
    {"NoBreakSpace", 0xFF, 0xA0, ' '},
};

class CharsetBytes : public testing::TestWithParam<CharCase> {};

TEST_P(CharsetBytes, EachCharacterIsOneByteOfTheSet) {
  // Static, so each set is looked up once and shared by every parameter of the suite.
  static const auto latin1 = Charset::Named("ISO-8859-1");
  static const auto ascii = Charset::Named("ANSI_X3.4-1968");
  const CharCase& c = GetParam();
  EXPECT_EQ(latin1->Byte(c.cp437), c.latin1);
  EXPECT_EQ(ascii->Byte(c.cp437), c.ascii);
}

// Each instance is named after its row's name field, so a failure reads as, for example,
// Table/CharsetBytes.EAcute.
INSTANTIATE_TEST_SUITE_P(Table, CharsetBytes, testing::ValuesIn(kChars),
                         [](const auto& tc) { return std::string(tc.param.name); });

// No byte that an 8-bit terminal takes as a control, in any single-byte set; nothing past
// ASCII in ASCII; one byte a character, so every row keeps its columns.
TEST(Charset, NoCharacterBecomesAControl) {
  // EUC-JP is a multi-byte set, yet Byte must still give a single byte below 0x80 for it.
  for (const char* name : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "ANSI_X3.4-1968", "EUC-JP"}) {
    const auto set = Charset::Named(name);
    // Name gives back the set's canonical name, which here equals the name asked for.
    EXPECT_EQ(set->Name(), name);
    for (int b = 0; b < 256; ++b) {
      const std::uint8_t out = set->Byte(static_cast<std::uint8_t>(b));
      // Allowed are printable ASCII and 0xA0 upward, so C0 controls, DEL and the 0x80–0x9F range
      // are all ruled out, even for code page 437 bytes below 0x20 such as 0x04.
      EXPECT_TRUE((out >= 0x20 && out < 0x7F) || out >= 0xA0) << name << " byte " << b << " gives " << int(out);
      if (std::string(name) == "ANSI_X3.4-1968" || std::string(name) == "EUC-JP") {
        EXPECT_LT(out, 0x80) << name << b;
      }
    }
  }
}

TEST(Charset, TextKeepsControlsAndUtf8IsUnchanged) {
  const auto latin1 = Charset::Named("ISO-8859-1");
  EXPECT_EQ(latin1->Text("Caf\x82\r\n\x07\xC9"), "Caf\xE9\r\n\x07+");
  // The lowercase, hyphenless "utf8" still resolves to the canonical name checked just below.
  const auto utf8 = Charset::Named("utf8");
  EXPECT_TRUE(utf8->IsUtf8());
  EXPECT_EQ(utf8->Name(), "UTF-8");
  // In UTF-8 the e-acute becomes two bytes and the double corner its own three-byte form, since
  // UTF-8 has the real frame character.
  EXPECT_EQ(utf8->Text("Caf\x82\r\n\xC9"), "Caf\xC3\xA9\r\n\xE2\x95\x94");
  // An unknown name falls back to ASCII.
  EXPECT_EQ(Charset::Named("no such set")->Name(), "ANSI_X3.4-1968");
}

TEST(Charset, TypedBytesAreReadInTheSet) {
  const auto latin1 = Charset::Named("ISO-8859-1");
  EXPECT_FALSE(latin1->ReadsUtf8());
  // Decode reads one character from the front: Latin-1 takes the single byte 0xE9 as U+00E9 with
  // length 1, leaving the 'x' for the next call.
  const Utf8Step e = latin1->Decode("\xE9x");
  EXPECT_EQ(e.kind, Utf8Step::Kind::Char);
  EXPECT_EQ(e.c, U'\u00E9');
  EXPECT_EQ(e.length, 1u);
  // 0xE9 and 0xC9 map to code page 437's 0x82 and 0x90, and the currency sign 0xA4 is dropped, so
  // the result ends at the space.
  EXPECT_EQ(latin1->ToCp437("caf\xE9 \xC9t\xE9 \xA4"), "caf\x82 \x90t\x82 ");  // the currency sign: none
  // ASCII means nothing past 127: such bytes are read as UTF-8.
  const auto ascii = Charset::Named("ANSI_X3.4-1968");
  EXPECT_TRUE(ascii->ReadsUtf8());
  EXPECT_EQ(ascii->ToCp437("caf\xC3\xA9"), "caf\x82");
  // A multi-byte set: a character cut short waits for its other byte.
  const auto eucjp = Charset::Named("EUC-JP");
  // 0xA4 alone starts a two-byte character, so Decode reports Cut instead of guessing.
  EXPECT_EQ(eucjp->Decode("\xA4").kind, Utf8Step::Kind::Cut);
  // With both bytes present the step is one character of length 2, and the trailing 'z' is not
  // consumed.
  const Utf8Step a = eucjp->Decode("\xA4\xA2z");
  EXPECT_EQ(a.kind, Utf8Step::Kind::Char);
  EXPECT_EQ(a.c, U'\u3042');
  EXPECT_EQ(a.length, 2u);
  // A pair that is no EUC-JP character is Invalid, not Cut.
  EXPECT_EQ(eucjp->Decode("\xFF\xFF").kind, Utf8Step::Kind::Invalid);
}

// Characters code page 437 lacks: one byte a cell, as for code page 437's.
struct UnicodeCase {
  const char* name;
  char32_t c;
  std::uint8_t latin1, latin2, ascii;
};

// ByteFor maps a Unicode character to one byte per set: Latin-2 has ł at 0xB3, and controls, the
// bidi override and the byte order mark all become '?'.
const UnicodeCase kUnicodeChars[] = {
    {"LatinLetterTheSetHas", U'ł', 'l', 0xB3, 'l'},
    {"Cyrillic", U'Ж', '?', '?', '?'},
    {"Euro", U'€', '?', '?', '?'},  // three letters by transliteration: no stand-in
    {"Arrow", U'→', '>', '>', '>'},
    {"SoftHyphen", U'\u00AD', '-', '-', '-'},
    {"C1Control", U'\u0085', '?', '?', '?'},
    {"BidiOverride", U'\u202E', '?', '?', '?'},
    {"ByteOrderMark", U'\uFEFF', '?', '?', '?'},
};

class UnicodeBytes : public testing::TestWithParam<UnicodeCase> {};

TEST_P(UnicodeBytes, EachCharacterIsOneByteOfTheSet) {
  static const auto latin1 = Charset::Named("ISO-8859-1");
  static const auto latin2 = Charset::Named("ISO-8859-2");
  static const auto ascii = Charset::Named("ANSI_X3.4-1968");
  const UnicodeCase& c = GetParam();
  // The second pass checks that the remembered answer matches the first one worked out.
  for (int twice = 0; twice < 2; ++twice) {  // worked out, then remembered
    EXPECT_EQ(latin1->ByteFor(c.c), c.latin1);
    EXPECT_EQ(latin2->ByteFor(c.c), c.latin2);
    EXPECT_EQ(ascii->ByteFor(c.c), c.ascii);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UnicodeBytes, testing::ValuesIn(kUnicodeChars),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Charset, PlainOutputFromUtf8) {
  const auto latin1 = Charset::Named("ISO-8859-1");
  // Its own letters, transliterations and stand-ins, controls kept, never a C1 control; a
  // byte that is no UTF-8 stays itself where the set has a letter there.
  EXPECT_EQ(latin1->FromUtf8("Caf\u00E9 \u0142\u0436\u20AC\r\n\x07\u0085 \xE9\x81"), "Caf\xE9 l??\r\n\x07? \xE9?");
  const auto eucjp = Charset::Named("EUC-JP");
  // A character the set has keeps its multi-byte form: あ takes two bytes and é three.
  EXPECT_EQ(eucjp->FromUtf8("a\u3042\u00E9"), "a\xA4\xA2\x8F\xAB\xB1");  // a multi-byte set's own forms
  const auto utf8 = Charset::Named("UTF-8");
  // For UTF-8 FromUtf8 passes everything through, even the invalid 0xFF.
  EXPECT_EQ(utf8->FromUtf8("\u3042\xFF"), "\u3042\xFF");
}

TEST(Charset, TextInTheSetAsUtf8) {
  EXPECT_EQ(Charset::Named("ISO-8859-5")->ToUtf8("\xBC\xD8\xE0 \x85!"), "\u041C\u0438\u0440 \u0085!");
  // An invalid EUC-JP pair is dropped, and the text on both sides of it is kept.
  EXPECT_EQ(Charset::Named("EUC-JP")->ToUtf8("a\xA4\xA2\xFF\xFFz"), "a\u3042z");
  EXPECT_EQ(Charset::Named("UTF-8")->ToUtf8("\u3042\xFFz"), "\u3042z");
}

TEST(Charset, TheSetComesFromTheFirstVariableSet) {
  struct Case {
    const char *all, *ctype, *lang, *set;
  };
  // Each row gives three locale strings in order and the codeset expected: the first one neither
  // null nor empty wins, its codeset is what follows the dot up to any '@', and "C", "POSIX" or
  // nothing at all give ASCII.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "ANSI_X3.4-1968"},
      {"", "", "C", "ANSI_X3.4-1968"},
      {nullptr, nullptr, "en_US.ISO-8859-1", "ISO-8859-1"},
      {nullptr, "de_DE.UTF-8@euro", "en_US.ISO-8859-1", "UTF-8"},
      {"fr_FR.ISO-8859-15@euro", "de_DE.UTF-8", nullptr, "ISO-8859-15"},
      {"", nullptr, "POSIX", "ANSI_X3.4-1968"},
  };
  for (const Case& c : cases) EXPECT_EQ(Charset::CodesetOf(c.all, c.ctype, c.lang), c.set) << c.set;
}

// ---- terminal descriptions ----------------------------------------------------------------

// A compiled entry: names, no booleans, one number, and the string capabilities given
// (index, value; nullptr: absent), in the legacy or the 32-bit format.
std::string Entry(const std::vector<std::pair<int, const char*>>& strings, bool wide = false) {
  // count ends as the highest index given plus one, so lower indices not listed are absent too.
  int count = 0;
  for (const auto& [i, v] : strings) count = std::max(count, i + 1);
  std::string table;
  // An offset of -1 marks a capability as absent and is written as 0xFFFF.
  std::vector<int> offsets(static_cast<std::size_t>(count), -1);
  for (const auto& [i, v] : strings) {
    // A nullptr value keeps its slot at -1 but still widens count, as {10, nullptr} does below.
    if (!v) continue;
    offsets[static_cast<std::size_t>(i)] = static_cast<int>(table.size());
    table += v;
    table += '\0';
  }
  const std::string names = "test|a test terminal";
  std::string b;
  // Writes the low 16 bits of v little-endian, the order of the compiled format.
  auto put = [&](int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  };
  // The first word is the magic number that picks the format: 0432 for legacy and 01036 for 32-bit
  // numbers.
  put(wide ? 01036 : 0432);
  put(static_cast<int>(names.size()) + 1);
  put(0);  // booleans
  put(1);  // numbers
  put(count);
  put(static_cast<int>(table.size()));
  b += names;
  b += '\0';
  // Pads so the numbers section starts on an even offset; with this 20-letter name plus its NUL
  // the header and names come to 33 bytes, so one pad byte is added.
  if (b.size() % 2) b += '\0';
  // The one number is 80; in the 32-bit format it takes two words, hence the extra zero.
  put(80);
  if (wide) put(0);
  for (int o : offsets) put(o);
  // For {{10, "x"}}: 12 header bytes, 21 name bytes, 1 pad, 2 for the number, 11 offsets of 2
  // bytes and the 2-byte table give 60 bytes in all.
  return b + table;
}

TEST(TermInfo, ReadsCursorAddressingAndTheLineDrawingSet) {
  for (const bool wide : {false, true}) {
    // Indices follow the standard string order: 10 is cup, 25 smacs, 38 rmacs, 146 acsc and 155
    // enacs, which are the fields checked below.
    const auto info = ParseTermInfo(Entry({{10, "\x1b[%i%p1%d;%p2%dH"},
                                           {25, "\x0e"},
                                           {38, "\x0f"},
                                           {146, "jjkkllmmqqxx"},
                                           {155, "\x1b)0"}},
                                          wide));
    ASSERT_TRUE(info.has_value()) << wide;
    EXPECT_TRUE(info->cursorAddress);
    EXPECT_EQ(info->smacs, "\x0e");
    EXPECT_EQ(info->rmacs, "\x0f");
    EXPECT_EQ(info->acsc, "jjkkllmmqqxx");
    EXPECT_EQ(info->enacs, "\x1b)0");
  }
  // Only a carriage return at index 2, with cup explicitly absent.
  const auto plain = ParseTermInfo(Entry({{2, "\r"}, {10, nullptr}}));
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->cursorAddress) << "a teletype's description has no cup";
  EXPECT_TRUE(plain->acsc.empty());
}

TEST(TermInfo, AnythingElseIsNoEntry) {
  const std::string good = Entry({{10, "x"}});
  EXPECT_FALSE(ParseTermInfo("").has_value());
  // Cutting three bytes removes the table and the high byte of cup's offset, so the entry is
  // truncated.
  EXPECT_FALSE(ParseTermInfo(good.substr(0, good.size() - 3)).has_value());
  std::string badMagic = good;
  badMagic[0] = 'x';
  EXPECT_FALSE(ParseTermInfo(badMagic).has_value());
  std::string offsetOutside = Entry({{10, "x"}});
  // In the 60-byte entry above, size - 4 is the low byte of cup's offset, just before the 2-byte
  // table; 0x7F points past it, so cup is treated as absent while the entry still parses.
  offsetOutside[offsetOutside.size() - 4] = 0x7F;  // cup's offset past the table
  const auto info = ParseTermInfo(offsetOutside);
  ASSERT_TRUE(info.has_value());
  EXPECT_FALSE(info->cursorAddress);
}

// The extended part after an entry: booleans and numbers named, and string capabilities
// (name, value; a value of nullptr is cancelled), in the layout of the format.
std::string Extended(const std::vector<const char*>& booleans, const std::vector<std::pair<const char*, const char*>>& strings,
                     bool wide = false) {
  // Layout: five counts, one byte per boolean padded to even, the single number 7, value offsets,
  // then name offsets relative to the name table, then the values and the names.
  std::string b;
  auto put = [&](int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  };
  std::string values, names;
  std::vector<int> valueOffsets, nameOffsets;
  for (const auto& [name, value] : strings) {
    // A cancelled string keeps its slot with offset -1 and adds nothing to the values.
    valueOffsets.push_back(value ? static_cast<int>(values.size()) : -1);
    if (value) values += std::string(value) + '\0';
  }
  for (const char* n : booleans) {
    nameOffsets.push_back(static_cast<int>(names.size()));
    names += std::string(n) + '\0';
  }
  nameOffsets.push_back(static_cast<int>(names.size()));  // the one number
  names += std::string("Nn") + '\0';
  for (const auto& [name, value] : strings) {
    nameOffsets.push_back(static_cast<int>(names.size()));
    names += std::string(name) + '\0';
  }
  put(static_cast<int>(booleans.size()));
  put(1);
  put(static_cast<int>(strings.size()));
  // The offset count covers the value offsets and the name offsets together: one name for each
  // boolean, one for the number and one for each string.
  put(static_cast<int>(valueOffsets.size() + nameOffsets.size()));
  put(static_cast<int>(values.size() + names.size()));
  for (std::size_t i = 0; i < booleans.size(); ++i) b += '\1';
  if (b.size() % 2) b += '\0';
  put(7);
  if (wide) put(0);
  for (int o : valueOffsets) put(o);
  for (int o : nameOffsets) put(o);
  return b + values + names;
}

TEST(TermInfo, ReadsHowTheCursorGetsItsOwnShapeBack) {
  for (const bool wide : {false, true}) {
    const std::string entry = Entry({{10, "x"}}, wide);
    // Se is the string read as resetCursorStyle; Ss and Ms sit beside it to check that it is found
    // by name, not by position.
    const auto info = ParseTermInfo(entry + (entry.size() % 2 ? "\0" : "") +
                                    Extended({"AX", "XT"}, {{"Ms", "\x1b]52"}, {"Se", "\x1b[2 q"}, {"Ss", "\x1b[%p1%d q"}}, wide));
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->cursorAddress);
    EXPECT_EQ(info->resetCursorStyle, "\x1b[2 q") << wide;
  }
  // None, cancelled, cut short: nothing.
  EXPECT_EQ(ParseTermInfo(Entry({{10, "x"}}))->resetCursorStyle, "");
  // Se cancelled gives nothing, even though Ss is present.
  EXPECT_EQ(ParseTermInfo(Entry({{10, "x"}}) + Extended({}, {{"Se", nullptr}, {"Ss", "y"}}))->resetCursorStyle, "");
  const std::string cut = Entry({{10, "x"}}) + Extended({}, {{"Se", "\x1b[2 q"}});
  // Dropping four bytes cuts into the name table, so Se can no longer be matched.
  EXPECT_EQ(ParseTermInfo(cut.substr(0, cut.size() - 4))->resetCursorStyle, "");
}

TEST(TermInfo, FoundInTheFirstFolderThatHasItUnderItsLetterOrItsHex) {
  // The process id keeps parallel runs of the test apart.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("torva-terminfo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "a" / "t");
  // "74" is the hexadecimal of the name's first letter 't'; both layouts are searched.
  std::filesystem::create_directories(root / "b" / "74");
  std::ofstream(root / "a" / "t" / "tty-one", std::ios::binary) << Entry({{2, "\r"}});
  std::ofstream(root / "b" / "74" / "tty-two", std::ios::binary) << Entry({{10, "x"}});
  // This copy has cup but lies in the second folder, so the first folder's tty-one must win, as
  // checked below.
  std::ofstream(root / "b" / "t" / "tty-one", std::ios::binary) << Entry({{10, "x"}});
  const std::vector<std::string> folders = {(root / "a").string(), (root / "b").string()};
  const auto one = LoadTermInfo("tty-one", folders);
  ASSERT_TRUE(one.has_value());
  EXPECT_FALSE(one->cursorAddress);
  const auto two = LoadTermInfo("tty-two", folders);
  ASSERT_TRUE(two.has_value());
  EXPECT_TRUE(two->cursorAddress);
  EXPECT_FALSE(LoadTermInfo("tty-three", folders).has_value());
  // A name that climbs out of the folder is not found.
  EXPECT_FALSE(LoadTermInfo("../a/t/tty-one", folders).has_value());
  std::filesystem::remove_all(root);
}

TEST(TermInfo, FoldersInTheirOrder) {
  // The first argument comes first, the second gets "/.terminfo", and the third is split on ':'
  // with its empty entry replaced by the three default folders, in place.
  EXPECT_EQ(TermInfoFolders("/mine", "/home/u", "/x::/y"),
            (std::vector<std::string>{"/mine", "/home/u/.terminfo", "/x", "/etc/terminfo", "/lib/terminfo",
                                      "/usr/share/terminfo", "/y"}));
  EXPECT_EQ(TermInfoFolders(nullptr, nullptr, nullptr),
            (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
}

// ---- the terminal's encoding --------------------------------------------------------------

TEST(TextEncoding, FramesInTheLineDrawingSetTheRestInTheLocalesSet) {
  const auto latin1 = Charset::Named("ISO-8859-1");
  TermInfo xterm;
  xterm.cursorAddress = true;
  xterm.smacs = "\x1b(0";
  xterm.rmacs = "\x1b(B";
  // acsc lists pairs of line-drawing letter and terminal character; here each letter maps to
  // itself.
  xterm.acsc = "``aaffggjjkkllmmnnqqttuuvvwwxx~~";
  const auto e = console::terminal::MakeTextEncoding(*latin1, Family::XtermLike, xterm);
  const char32_t kLd = TextEncoding::kLineDrawing;
  // A glyph that is kLineDrawing ORed with a letter is drawn in the line-drawing set; double
  // frames fall back to the set's single lines.
  EXPECT_EQ(e->glyph[0xC9], kLd | 'l');  // double corner: the single one
  EXPECT_EQ(e->glyph[0xCD], kLd | 'q');
  EXPECT_EQ(e->glyph[0xB3], kLd | 'x');
  EXPECT_EQ(e->glyph[0xC5], kLd | 'n');
  EXPECT_EQ(e->glyph[0x04], kLd | '`') << "the diamond Latin-1 lacks";
  EXPECT_EQ(e->glyph[0xF8], U'\u00B0') << "the degree sign Latin-1 has";
  EXPECT_EQ(e->glyph[0x82], U'\u00E9');
  EXPECT_EQ(e->glyph[0xB2], U'#');
  EXPECT_EQ(e->smacs, "\x1b(0");

  // A description with no line-drawing set: stand-ins. None at all: the family's.
  TermInfo bare = xterm;
  // Clearing smacs alone is enough to make the description count as having no line-drawing set.
  bare.smacs.clear();
  EXPECT_EQ(console::terminal::MakeTextEncoding(*latin1, Family::XtermLike, bare)->glyph[0xC9], U'+');
  // With no description the LinuxConsole family supplies its own shift sequences and line drawing.
  const auto onConsole = console::terminal::MakeTextEncoding(*latin1, Family::LinuxConsole, std::nullopt);
  EXPECT_EQ(onConsole->smacs, "\x0e");
  EXPECT_EQ(onConsole->rmacs, "\x0f");
  EXPECT_EQ(onConsole->enacs, "\x1b)0");
  EXPECT_EQ(onConsole->glyph[0xBB], kLd | 'k');
}

}  // namespace

// The terminal input decoder, fed bytes and times alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/input_parser.h"
#include "text/glyph.h"

namespace {

using console::InputEvent;
using console::KeyWord;
using console::terminal::InputParser;
namespace key = console::key;

constexpr std::int64_t kEscTimeout = InputParser::kEscTimeoutMicros;

// The key of a character code page 437 lacks: its glyph.
KeyWord Glyph(char32_t c) { return console::GlyphKey(text::GlyphOf(c)); }

std::vector<KeyWord> Keys(InputParser& p) {
  std::vector<KeyWord> keys;
  while (auto e = p.TakeEvent()) {
    EXPECT_EQ(e->kind, InputEvent::Kind::Key) << "unexpected mouse event";
    keys.push_back(e->key);
  }
  return keys;
}

// Feeds bytes at time 0 (all at once or one at a time), then lets every timeout run out.
std::vector<KeyWord> Decode(const std::string& bytes, bool byteByByte) {
  InputParser p;
  if (byteByByte) {
    for (char c : bytes) p.Feed(std::string_view(&c, 1), 0);
  } else {
    p.Feed(bytes, 0);
  }
  p.Expire(1'000'000);
  return Keys(p);
}

// Feeds bytes in two reads with a pause of a second between them, as over a slow link.
// Where the first read ends with nothing that time decides (no Esc, no Esc and an
// introducer), the pause must change nothing. Returns false when time decides there.
bool DecodeWithPause(const std::string& bytes, std::size_t split, std::vector<KeyWord>& keys) {
  InputParser p;
  p.Feed(std::string_view(bytes).substr(0, split), 0);
  if (p.Deadline()) return false;
  p.Expire(1'000'000);
  p.Feed(std::string_view(bytes).substr(split), 1'000'000);
  p.Expire(2'000'000);
  keys = Keys(p);
  return true;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<KeyWord> keys;
};

const KeyCase kKeyCases[] = {
    // Arrows, in both encodings.
    {"CsiUp", "\x1b[A", {key::kUp}},
    {"CsiDown", "\x1b[B", {key::kDown}},
    {"CsiRight", "\x1b[C", {key::kRight}},
    {"CsiLeft", "\x1b[D", {key::kLeft}},
    {"Ss3Up", "\x1bOA", {key::kUp}},
    {"Ss3Down", "\x1bOB", {key::kDown}},
    {"Ss3Right", "\x1bOC", {key::kRight}},
    {"Ss3Left", "\x1bOD", {key::kLeft}},
    {"ShiftUpIsUp", "\x1b[1;2A", {key::kUp}},
    {"RxvtShiftLeftIsLeft", "\x1b[d", {key::kLeft}},
    // Home / End: xterm, application mode, vt220, rxvt.
    {"CsiHome", "\x1b[H", {key::kHome}},
    {"CsiEnd", "\x1b[F", {key::kEnd}},
    {"Ss3Home", "\x1bOH", {key::kHome}},
    {"Ss3End", "\x1bOF", {key::kEnd}},
    {"TildeHome1", "\x1b[1~", {key::kHome}},
    {"TildeEnd4", "\x1b[4~", {key::kEnd}},
    {"RxvtHome7", "\x1b[7~", {key::kHome}},
    {"RxvtEnd8", "\x1b[8~", {key::kEnd}},
    {"PgUp", "\x1b[5~", {key::kPgUp}},
    {"PgDn", "\x1b[6~", {key::kPgDn}},
    {"Ins", "\x1b[2~", {key::kIns}},
    {"Del", "\x1b[3~", {key::kDel}},
    // Function keys.
    {"F1Ss3", "\x1bOP", {key::kF1}},
    {"F2Ss3", "\x1bOQ", {key::kF2}},
    {"F3Ss3", "\x1bOR", {key::kF3}},
    {"F4Ss3", "\x1bOS", {key::kF4}},
    {"F1Vt220", "\x1b[11~", {key::kF1}},
    {"F4Vt220", "\x1b[14~", {key::kF4}},
    {"F1Linux", "\x1b[[A", {key::kF1}},
    {"F5Linux", "\x1b[[E", {key::kF5}},
    {"F5", "\x1b[15~", {key::kF5}},
    {"F6", "\x1b[17~", {key::kF6}},
    {"F7", "\x1b[18~", {key::kF7}},
    {"F8", "\x1b[19~", {key::kF8}},
    {"F9", "\x1b[20~", {key::kF9}},
    {"F10", "\x1b[21~", {key::kF10}},
    {"F11", "\x1b[23~", {0x8500}},
    {"F12", "\x1b[24~", {0x8600}},
    {"ShiftF1", "\x1b[1;2P", {0x5400}},
    {"CtrlF2", "\x1b[1;5Q", {0x5F00}},
    {"AltF10", "\x1b[21;3~", {0x7100}},
    // Ctrl with the grey keys.
    {"CtrlLeft", "\x1b[1;5D", {key::kCtrlLeft}},
    {"CtrlRight", "\x1b[1;5C", {key::kCtrlRight}},
    {"CtrlUp", "\x1b[1;5A", {key::kCtrlUp}},
    {"CtrlDown", "\x1b[1;5B", {key::kCtrlDown}},
    {"CtrlLeftSs3Modifier", "\x1bO5D", {key::kCtrlLeft}},
    {"CtrlRightRxvt", "\x1bOc", {key::kCtrlRight}},
    {"CtrlLeftRxvt", "\x1bOd", {key::kCtrlLeft}},
    {"CtrlHome", "\x1b[1;5H", {key::kCtrlHome}},
    {"CtrlEnd", "\x1b[1;5F", {key::kCtrlEnd}},
    {"CtrlPgUp", "\x1b[5;5~", {key::kCtrlPgUp}},
    {"CtrlPgDn", "\x1b[6;5~", {key::kCtrlPgDn}},
    {"CtrlHomeRxvt", "\x1b[7^", {key::kCtrlHome}},
    {"CtrlEndRxvt", "\x1b[8^", {key::kCtrlEnd}},
    {"CtrlPgUpRxvt", "\x1b[5^", {key::kCtrlPgUp}},
    {"CtrlPgDnRxvt", "\x1b[6^", {key::kCtrlPgDn}},
    {"CtrlShiftLeftIsCtrlLeft", "\x1b[1;6D", {key::kCtrlLeft}},
    {"RxvtShiftIns", "\x1b[2$", {key::kIns}},
    // Control keys and Ctrl-letters: flow control and signal keys arrive as keys.
    {"CtrlA", "\x01", {1}},
    {"CtrlC", "\x03", {3}},
    {"CtrlQ", "\x11", {17}},
    {"CtrlS", "\x13", {19}},
    {"CtrlZ", "\x1a", {26}},
    {"Enter", "\r", {key::kEnter}},
    {"CtrlJ", "\n", {10}},
    {"Tab", "\t", {key::kTab}},
    {"ShiftTab", "\x1b[Z", {0x0F00}},
    {"BackspaceDel", "\x7f", {key::kBackspace}},
    {"BackspaceCtrlH", "\x08", {key::kBackspace}},
    {"CtrlSpace", std::string(1, '\0'), {0x0300}},
    {"KeypadEnter", "\x1bOM", {key::kEnter}},
    {"Text", "Az 9~", {'A', 'z', ' ', '9', '~'}},
    // Esc: alone (decided at the timeout), twice, before a sequence.
    {"EscAlone", "\x1b", {key::kEsc}},
    {"EscTwice", "\x1b\x1b", {key::kEsc, key::kEsc}},
    {"EscThenUp", "\x1b\x1b[A", {key::kEsc, key::kUp}},
    // Alt: ESC and a key gives the PC's Alt key word; where there is none, Esc and the key.
    {"AltX", "\x1bx", {0x2D00}},
    {"AltShiftX", "\x1bX", {0x2D00}},
    {"AltA", "\x1b" "a", {0x1E00}},
    {"Alt1", "\x1b" "1", {0x7800}},
    {"AltBracketAlone", "\x1b[", {0x1A00}},
    {"AltOAlone", "\x1bO", {0x1800}},
    {"AltPAlone", "\x1bP", {0x1900}},
    {"AltEnter", "\x1b\r", {0x1C00}},
    {"AltBackspace", "\x1b\x7f", {0x0E00}},
    {"EscThenCtrlA", "\x1b\x01", {key::kEsc, 1}},
    {"EscThenCtrlC", "\x1b\x03", {key::kEsc, 3}},
    {"EscThenNonAscii", "\x1b\xc3\xa9" "b", {key::kEsc, 0x82, 'b'}},
    // UTF-8: a character code page 437 has as its byte, any other as its glyph.
    {"EAcute", "\xc3\xa9", {0x82}},
    {"ADiaeresis", "\xc3\x84", {0x8E}},
    {"NTilde", "\xc3\xb1", {0xA4}},
    {"SharpS", "\xc3\x9f", {0xE1}},
    {"Pound", "\xc2\xa3", {0x9C}},
    {"BoxDrawing", "\xe2\x95\x94", {0xC9}},
    {"Greek", "\xce\xb1", {0xE0}},
    {"MixedText", "a\xc3\xa9" "b", {'a', 0x82, 'b'}},
    {"Euro", "a\xe2\x82\xac" "b", {'a', Glyph(U'€'), 'b'}},
    {"Han", "\xe4\xb8\xad", {Glyph(U'中')}},
    {"Emoji", "x\xf0\x9f\x98\x80y", {'x', Glyph(U'😀'), 'y'}},
    {"Cyrillic", "\xd0\x9c\xd0\xb8\xd1\x80", {Glyph(U'М'), Glyph(U'и'), Glyph(U'р')}},
    {"CombiningMarkIsAKeyOfItsOwn", "e\xcc\x81", {'e', Glyph(U'\u0301')}},
    {"PictureOfAControlByteIsNotThatByte", "\xe2\x98\xba", {Glyph(U'☺')}},
    {"C1ControlDropped", "\xc2\x85", {}},
    {"PastedJapanese", "\x1b[200~\xe6\x97\xa5\xe6\x9c\xac\x1b[201~", {Glyph(U'日'), Glyph(U'本')}},
    // Broken UTF-8: dropped, the next character survives.
    {"LoneContinuation", "\x80\xbf" "a", {'a'}},
    {"OverlongSlash", "\xc0\xaf", {}},
    {"OverlongThreeByte", "\xe0\x80\xaf", {}},
    {"Surrogate", "\xed\xa0\x80", {}},
    {"PastUnicode", "\xf4\x90\x80\x80", {}},
    {"InvalidLeadFF", "\xff\xfe", {}},
    {"CutShort", "\xc3(", {'('}},
    {"TruncatedAtEnd", "\xe2\x95", {}},
    // Terminal replies: never keys.
    {"PrimaryDA", "\x1b[?62;4;22c", {}},
    {"SecondaryDA", "\x1b[>41;380;0c", {}},
    {"KittyReply", "\x1b_Gi=31;OK\x1b\\", {}},
    {"DcsReply", "\x1bP1$r0m\x1b\\", {}},
    {"OscReplyBel", "\x1b]11;rgb:0000/0000/0000\x07", {}},
    {"OscReplySt", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\", {}},
    {"WindowSize", "\x1b[4;600;800t", {}},
    {"CellSize", "\x1b[6;16;8t", {}},
    {"ModeReport", "\x1b[?1006;1$y", {}},
    {"KeyboardFlags", "\x1b[?0u", {}},
    {"CursorReport", "\x1b[12;40R", {}},
    {"ReplyBetweenKeys", "a\x1b[?1;2c" "b", {'a', 'b'}},
    // Unknown or malformed: dropped whole, what follows survives.
    {"UnknownTilde", "\x1b[99~z", {'z'}},
    {"UnusedTilde16", "\x1b[16~z", {'z'}},
    {"ModifierOutOfRange", "\x1b[1;99Az", {'z'}},
    {"ModifierZero", "\x1b[1;0Az", {'z'}},
    {"FirstParamNotOne", "\x1b[2;5Az", {'z'}},
    {"SubParameters", "\x1b[1:5Az", {'z'}},
    {"TooManyParams", "\x1b[1;1;1;5Az", {'z'}},
    {"UnknownFinal", "\x1b[5Jz", {'z'}},
    {"UnknownIntermediate", "\x1b[1 Az", {'z'}},
    {"FocusIn", "\x1b[Iz", {'z'}},
    {"UnknownSs3", "\x1bO~z", {'z'}},
    {"Ss3BadModifier", "\x1bO1;2;3Az", {'z'}},
    {"UnknownLinux", "\x1b[[Zz", {'z'}},
    // A control character inside a sequence acts where it stands; the sequence goes on to its final byte.
    {"ControlInsideCsi", "\x1b[1\x01z", {1}},
    {"EnterInsideCsi", "\x1b[1;\r5Az", {key::kEnter, key::kCtrlUp, 'z'}},
    {"CanAbandonsCsi", "\x1b[1;\x18" "5A", {0x18, '5', 'A'}},
    {"SubAbandonsString", "\x1bP1$r0\x1a" "c", {0x1A, 'c'}},
    {"DelInsideCsiIgnored", "\x1b[1;\x7f" "5A", {key::kCtrlUp}},
    {"CsiCutByEsc", "\x1b[1;5\x1b[B", {key::kDown}},
    {"StringCutByEsc", "\x1bP1$rabc\x1b[A", {key::kUp}},
    {"OverlongCsi", "\x1b[" + std::string(100, '1') + "Az", {'z'}},
    {"OverlongString", "\x1b_G" + std::string(5000, 'q') + "\x1b\\z", {'z'}},
    {"WheelIsNothing", "\x1b[<64;3;4Mz", {'z'}},
    // Malformed sequences as terminals parse them: whatever the parameters, to the final byte.
    {"NegativeModifier", "\x1b[1;-1Az", {'z'}},
    {"MouseNegativeColumn", "\x1b[<0;-3;45Mz", {'z'}},
    {"ManyParameters", "\x1b[1;2;3;4;5;6;7;8mz", {'z'}},
    {"ParameterAfterIntermediate", "\x1b[1 2;5Dz", {'z'}},
    {"PrivateMarkerLate", "\x1b[1?5Az", {'z'}},
    {"ColonSubParameters", "\x1b[38:2:1:2:3mz", {'z'}},
    {"EightBitInsideCsi", "\x1b[1;\xc3\xa9" "5Az", {'z'}},
    {"Ss3Intermediate", "\x1bO Az", {'z'}},
    {"OverlongParameters", "\x1b[" + std::string(5000, ';') + "4cz", {'z'}},
    {"OverlongMouse", "\x1b[<" + std::string(200, '0') + ";1;1Mz", {'z'}},
    {"OscWithBel", "\x1b]0;title\x07z", {'z'}},
    // A string no reply could be was typed: the introducer with Alt, then the keys. One a
    // reply could begin is abandoned by a control character (no reply holds one), which acts.
    {"SosFromTheKeyboard", "\x1bXab", {0x2D00, 'a', 'b'}},
    {"PmFromTheKeyboard", "\x1b^ab", {0x7D00, 'a', 'b'}},
    {"OscFromTheKeyboard", "\x1b]x\x03", {0x1B00, 'x', 3}},
    {"DcsFromTheKeyboard", "\x1bPx\x03", {0x1900, 'x', 3}},
    {"ApcFromTheKeyboard", "\x1b_x\x03", {0x8200, 'x', 3}},
    {"CtrlCRightAfterAnIntroducer", "\x1b]\x03", {0x1B00, 3}},
    {"CtrlCInsideAReplyLikeOsc", "\x1b]1\x03" "z", {3, 'z'}},
    {"ControlsAbandonAnApcString", "\x1b_Gi=1;\x01\x02\x1b\\z", {1, 2, 0x2B00, 'z'}},
    {"ControlsAbandonADcsString", "\x1bP1;2|\r\n\x03\x1b\\z", {key::kEnter, '\n', 3, 0x2B00, 'z'}},
    {"EscInsideStringStartsAnew", "\x1b]11;rgb\x1b[Bz", {key::kDown, 'z'}},
};

class TerminalKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeys, DecodeWholeAndByteByByte) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Decode(c.bytes, false), c.keys);
  EXPECT_EQ(Decode(c.bytes, true), c.keys);
}

// Split anywhere and paused between, as a slow link delivers it: the same keys, except where
// the first part ends in an Esc (or Esc and an introducer), which time alone tells from a key.
TEST_P(TerminalKeys, SlowLinkSplitsChangeNothing) {
  const KeyCase& c = GetParam();
  for (std::size_t split = 1; split < c.bytes.size(); ++split) {
    std::vector<KeyWord> keys;
    if (DecodeWithPause(c.bytes, split, keys)) {
      EXPECT_EQ(keys, c.keys) << "split after byte " << split;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---- timing of Esc -------------------------------------------------------------------

TEST(TerminalEscTimeout, LoneEscOneMillisecondBeforeAndAtTheTimeout) {
  InputParser p;
  p.Feed("\x1b", 5000);
  ASSERT_TRUE(p.Deadline().has_value());
  EXPECT_EQ(*p.Deadline(), 5000 + kEscTimeout);
  p.Expire(5000 + kEscTimeout - 1000);
  EXPECT_FALSE(p.HasEvents());
  EXPECT_TRUE(p.Pending());
  p.Expire(5000 + kEscTimeout);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{key::kEsc});
  EXPECT_FALSE(p.Pending());
  EXPECT_FALSE(p.Deadline().has_value());
}

TEST(TerminalEscTimeout, SequenceCompletedJustBeforeTheTimeoutIsOneKey) {
  InputParser p;
  p.Feed("\x1b", 0);
  p.Expire(kEscTimeout - 1000);
  p.Feed("[A", kEscTimeout - 1000);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{key::kUp});
}

TEST(TerminalEscTimeout, EscDecidedThenTheRestIsText) {
  InputParser p;
  p.Feed("\x1b", 0);
  p.Expire(kEscTimeout);
  p.Feed("x", kEscTimeout + 1);
  EXPECT_EQ(Keys(p), (std::vector<KeyWord>{key::kEsc, 'x'}));
}

TEST(TerminalEscTimeout, AltBracketOnlyAtTheTimeout) {
  InputParser p;
  p.Feed("\x1b[", 0);
  p.Expire(kEscTimeout - 1000);
  EXPECT_FALSE(p.HasEvents());
  p.Expire(kEscTimeout);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{0x1A00});
}

// The issue's case: ESC[1;2;3; and, 300 ms later, the rest. No tail is typed.
TEST(TerminalSlowLink, ASequenceStaysASequenceHoweverLateItsTailComes) {
  InputParser p;
  p.Feed("\x1b[1;2;3;", 0);
  EXPECT_FALSE(p.Deadline().has_value()) << "nothing for time to decide";
  p.Expire(300'000);
  EXPECT_TRUE(p.Pending());
  p.Feed("4;5;6;7;8m", 300'000);
  p.Feed("z", 300'001);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{'z'});
  EXPECT_FALSE(p.Pending());

  // A key's sequence cut the same way is still that key.
  p.Feed("\x1b[1;", 400'000);
  p.Expire(10'000'000);
  p.Feed("5A", 10'000'000);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{key::kCtrlUp});
}

TEST(TerminalSlowLink, AnUnfinishedUtf8CharacterWaitsForItsNextByte) {
  for (const char* lead : {"\xc3", "\xe2\x95", "\xf0\x9f"}) {
    InputParser p;
    p.Feed(std::string("ab") + lead, 0);
    p.Expire(1'000'000);
    EXPECT_TRUE(p.Pending()) << lead;
    p.Feed("c", 1'000'000);  // not a continuation: the character is dropped, c is typed
    EXPECT_FALSE(p.Pending());
    EXPECT_EQ(Keys(p), (std::vector<KeyWord>{'a', 'b', 'c'})) << lead;
  }
  InputParser p;
  p.Feed("\xe2\x95", 0);
  p.Expire(1'000'000);
  p.Feed("\x94", 1'000'000);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{0xC9});  // the box corner, whole
}

TEST(TerminalSlowLink, UnfinishedSequencesStayPendingWithBoundedBytes) {
  for (const std::string& start : {std::string("\x1b[1;5"), std::string("\x1b[") + std::string(1'000'000, '4')}) {
    InputParser p;
    p.Feed(start, 0);
    p.Expire(10'000'000);
    EXPECT_TRUE(p.Pending());
    EXPECT_FALSE(p.HasEvents());
    EXPECT_LE(p.HeldBytes(), InputParser::kMaxControlLength);
  }
}

// A string is a reply, which comes whole: one that goes quiet before its end is dropped
// once kStringTimeoutMicros pass without a byte, and nothing of it is typed.
TEST(TerminalSlowLink, UnfinishedStringsAreDroppedAfterTheirSilence) {
  constexpr std::int64_t kQuiet = InputParser::kStringTimeoutMicros;
  for (const std::string& start : {std::string("\x1bP1$r"), std::string("\x1b]11;rgb:"),
                                   std::string("\x1b_") + std::string(1'000'000, 'G')}) {
    InputParser p;
    p.Feed(start, 0);
    EXPECT_LE(p.HeldBytes(), InputParser::kMaxStringLength);
    p.Feed("0", 100);
    p.Expire(100 + kQuiet - 1);
    EXPECT_TRUE(p.Pending());
    p.Expire(100 + kQuiet);
    EXPECT_FALSE(p.Pending());
    p.Feed("k", 100 + kQuiet);
    EXPECT_EQ(Keys(p), std::vector<KeyWord>{'k'});
  }
}

TEST(TerminalEscTimeout, SkippedLongStringEndsAtItsTerminatorAcrossFeeds) {
  InputParser p;
  p.Feed("\x1bP1$r" + std::string(InputParser::kMaxStringLength + 10, 'q'), 0);
  EXPECT_TRUE(p.Pending());
  p.Feed(std::string(100, 'q') + "\x1b", 10);
  p.Feed("\\k", 20);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{'k'});
  EXPECT_FALSE(p.HasReplies());
}

// ---- paste and reads ---------------------------------------------------------------------

std::vector<InputEvent> Events(InputParser& p) {
  std::vector<InputEvent> events;
  while (auto e = p.TakeEvent()) events.push_back(*e);
  return events;
}

TEST(TerminalPaste, APasteGoneQuietEndsAndWhatComesLaterIsTyped) {
  InputParser p;
  p.Feed("\x1b[200~ab", 0);
  p.Feed("\x03", 1000 + InputParser::kPasteTimeoutMicros);  // no end marker came
  const auto events = Events(p);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[0].pasted && events[1].pasted);
  EXPECT_EQ(events[2].key, 3);
  EXPECT_FALSE(events[2].pasted) << "a Ctrl-C after the paste is the user's";
}

// The silence that ends a paste counts from its start marker when no text has come yet.
TEST(TerminalPaste, APasteBegunLateWaitsForItsTextFromItsStart) {
  InputParser p;
  p.Feed("x", 0);
  p.Feed("\x1b[200~", 5'000'000);
  p.Feed("ab\x1b[201~", 5'000'000 + InputParser::kPasteTimeoutMicros - 1);
  const auto events = Events(p);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[1].pasted && events[2].pasted);
}

TEST(TerminalPaste, APasteBeyondTheBoundIsDroppedAsItComesAndWhatFollowsIsKept) {
  InputParser p;
  const std::string text(InputParser::kMaxPastedEvents + 5000, 'x');
  p.Feed("\x1b[200~" + text.substr(0, 70000), 0);
  p.Feed(text.substr(70000) + "\x1b[201~\x03", 10);
  EXPECT_EQ(p.EventCount(), InputParser::kMaxPastedEvents + 1);
  const auto events = Events(p);
  EXPECT_EQ(events.back().key, 3);
  EXPECT_FALSE(events.back().pasted);
}

TEST(TerminalReads, KeysThatCameInOneReadShareItsNumber) {
  InputParser p;
  p.Feed("\x1b\x1b[C", 0);  // Esc held back by a multiplexer, sent with the next key
  p.Feed("x\x1b", 10);
  p.Expire(10 + kEscTimeout);
  const auto events = Events(p);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].key, key::kEsc);
  EXPECT_EQ(events[1].key, key::kRight);
  EXPECT_EQ(events[0].read, events[1].read);
  EXPECT_NE(events[2].read, events[1].read);
  EXPECT_EQ(events[3].key, key::kEsc);
  EXPECT_EQ(events[3].read, events[2].read) << "an Esc decided by time belongs to the read it came in";
}

// ---- typed text in the locale's set -------------------------------------------------------

// Typed and pasted text in a single-byte locale: each byte the character the set has
// there (a control byte 0x80 to 0x9F of a Latin set types nothing).
struct LocaleTextCase {
  const char* name;
  const char* set;
  std::string bytes;
  std::vector<KeyWord> keys;
};

class TerminalLocaleTyping : public ::testing::TestWithParam<LocaleTextCase> {};

TEST_P(TerminalLocaleTyping, TypedAndPasted) {
  const LocaleTextCase& c = GetParam();
  const auto set = console::Charset::Named(c.set);
  for (const bool pasted : {false, true}) {
    InputParser p;
    p.SetCharset(set.get());
    p.Feed(pasted ? "\x1b[200~" + c.bytes + "\x1b[201~" : c.bytes, 0);
    std::vector<KeyWord> keys;
    for (const auto& e : Events(p)) {
      keys.push_back(e.key);
      EXPECT_EQ(e.pasted, pasted);
    }
    EXPECT_EQ(keys, c.keys) << (pasted ? "pasted" : "typed");
  }
}

const LocaleTextCase kLocaleTextCases[] = {
    {"Latin1", "ISO-8859-1", "caf\xE9 \xC9\xA4!", {'c', 'a', 'f', 0x82, ' ', 0x90, Glyph(U'¤'), '!'}},
    {"Latin1C1Byte", "ISO-8859-1", "a\x85" "b", {'a', 'b'}},
    {"Latin2", "ISO-8859-2", "\xB3\xF3" "d\xBC", {Glyph(U'ł'), 0xA2, 'd', Glyph(U'ź')}},
    {"Cyrillic", "ISO-8859-5", "\xBC\xD8\xE0", {Glyph(U'М'), Glyph(U'и'), Glyph(U'р')}},
    {"Koi8", "KOI8-R", "\xED\xC9\xD2", {Glyph(U'М'), Glyph(U'и'), Glyph(U'р')}},
};

INSTANTIATE_TEST_SUITE_P(Table, TerminalLocaleTyping, ::testing::ValuesIn(kLocaleTextCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(TerminalLocaleText, AMultiByteCharacterWaitsForItsOtherByte) {
  const auto eucjp = console::Charset::Named("EUC-JP");
  InputParser p;
  p.SetCharset(eucjp.get());
  p.Feed("a\xA4", 0);
  EXPECT_TRUE(p.Pending());
  p.Feed("\xA2", 1'000'000);  // a Japanese letter (HIRAGANA A): its glyph
  p.Feed("\xA4z\x03", 1'000'001);  // cut short: dropped, what follows is typed
  EXPECT_EQ(Keys(p), (std::vector<KeyWord>{'a', Glyph(U'あ'), 'z', 3}));
  EXPECT_FALSE(p.Pending());
}

TEST(TerminalLocaleText, AnAsciiLocaleReadsUtf8) {
  const auto ascii = console::Charset::Named("ANSI_X3.4-1968");
  InputParser p;
  p.SetCharset(ascii.get());
  p.Feed("\xc3\xa9", 0);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{0x82});
}

// ---- mouse ---------------------------------------------------------------------------

struct MouseStep {
  const char* bytes;
  std::uint8_t buttons;
  int col, row;
};

TEST(TerminalMouse, SgrReportsGiveHeldButtonsAndCell) {
  const MouseStep steps[] = {
      {"\x1b[<0;10;5M", 1, 10, 5},      // left down
      {"\x1b[<2;11;6M", 3, 11, 6},      // right down too
      {"\x1b[<0;12;7m", 2, 12, 7},      // left up
      {"\x1b[<1;80;25M", 6, 80, 25},    // middle down
      {"\x1b[<2;1;1m", 4, 1, 1},        // right up
      {"\x1b[<1;1;1m", 0, 1, 1},        // middle up
      {"\x1b[<16;3;3M", 1, 3, 3},       // Ctrl + left: still the left button
      {"\x1b[<35;4;4M", 0, 4, 4},       // motion with nothing held
  };
  InputParser p;
  for (const MouseStep& s : steps) {
    p.Feed(s.bytes, 0);
    auto e = p.TakeEvent();
    ASSERT_TRUE(e.has_value()) << s.bytes + 1;
    EXPECT_EQ(e->kind, InputEvent::Kind::Mouse);
    EXPECT_EQ(e->buttons, s.buttons) << s.bytes + 1;
    EXPECT_EQ(e->col, s.col);
    EXPECT_EQ(e->row, s.row);
    EXPECT_FALSE(p.HasEvents());
  }
}

TEST(TerminalMouse, OldFormReports) {
  InputParser p;
  p.Feed("\x1b[M !!", 0);  // left down at 1,1
  auto e = p.TakeEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(e->buttons, 1);
  EXPECT_EQ(e->col, 1);
  EXPECT_EQ(e->row, 1);
  p.Feed("\x1b[M#p9", 0);  // released at 80,25
  e = p.TakeEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->buttons, 0);
  EXPECT_EQ(e->col, 80);
  EXPECT_EQ(e->row, 25);
}

TEST(TerminalMouse, MalformedReportsGiveNothing) {
  for (const char* bytes : {"\x1b[<0;5M", "\x1b[<0;0;5M", "\x1b[<;1;1M", "\x1b[<0;1;1;1M", "\x1b[<0:1;1;1M"}) {
    InputParser p;
    p.Feed(bytes, 0);
    p.Expire(1'000'000);
    EXPECT_FALSE(p.HasEvents()) << bytes + 1;
  }
}

// ---- replies -------------------------------------------------------------------------

TEST(TerminalReplies, CollectedAsSentKeysQueuedApart) {
  InputParser p;
  p.Feed("\x1b[?62;4c" "q" "\x1b_Gi=1;OK\x1b\\" "\x1b[4;600;800t", 0);
  EXPECT_EQ(p.TakeReplies(), "\x1b[?62;4c\x1b_Gi=1;OK\x1b\\\x1b[4;600;800t");
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{'q'});
  EXPECT_EQ(p.TakeReplies(), "");
}

TEST(TerminalReplies, CursorReportOrShiftF3) {
  InputParser p;
  p.Feed("\x1b[1;2R", 0);
  EXPECT_EQ(Keys(p), std::vector<KeyWord>{0x5600});
  p.SetAwaitingReply(true);
  p.Feed("\x1b[1;2R", 0);
  EXPECT_FALSE(p.HasEvents());
  EXPECT_EQ(p.TakeReplies(), "\x1b[1;2R");
}

TEST(TerminalReplies, ReplySplitAcrossReads) {
  InputParser p;
  const std::string reply = "\x1b_Gi=7;ENOENT:file not found\x1b\\";
  for (std::size_t i = 0; i < reply.size(); i += 5) p.Feed(reply.substr(i, 5), static_cast<std::int64_t>(i));
  EXPECT_EQ(p.TakeReplies(), reply);
  EXPECT_FALSE(p.HasEvents());
}

}  // namespace

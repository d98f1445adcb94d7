// The console taking in what the terminal sends: mouse clicks whose reports come split
// or joined in any way (through the real input decoder), Ctrl-C and Ctrl-\ as the way
// out, pasted keys, and the bound on keys waiting.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "console/terminal/input_parser.h"
#include "text/glyph.h"
#include "text/width.h"
#include "tests/support/headless_fixture.h"

namespace {

using console::InputEvent;
using console::KeyWord;
using console::terminal::InputParser;
using testing_support::ExitCodeOf;
using testing_support::HeadlessTest;

// A backend that hears the terminal's bytes, read by read, on a virtual clock, and decodes
// them with the real input decoder.
class ByteBackend : public console::Backend {
 public:
  void AddRead(std::string bytes, std::int64_t at) { reads_.push_back({at, std::move(bytes)}); }

  bool IsColor() const override { return true; }
  bool HasMouse() const override { return true; }
  std::int64_t NowMicros() override { return now_; }
  std::int64_t WallMicros() override { return now_; }
  void Present(const console::Frame&) override {}
  std::optional<InputEvent> PollEvent() override {
    while (!reads_.empty() && reads_.front().at <= now_) {
      parser_.Feed(reads_.front().bytes, now_);
      reads_.pop_front();
    }
    parser_.Expire(now_);
    return parser_.TakeEvent();
  }
  void WaitUntil(std::int64_t deadline, bool wakeOnInput) override {
    if (wakeOnInput && parser_.HasEvents()) return;
    std::int64_t target = deadline;
    if (!reads_.empty()) target = std::min(target, reads_.front().at);
    if (auto d = parser_.Deadline()) target = std::min(target, *d);
    if (wakeOnInput && reads_.empty() && !parser_.Deadline()) throw console::HeadlessInputExhausted();
    now_ = std::max(now_, target);
  }
  void Tone(int) override {}
  void SetTicking(bool) override {}

 private:
  struct Read {
    std::int64_t at;
    std::string bytes;
  };
  std::deque<Read> reads_;
  InputParser parser_;
  std::int64_t now_ = 0;
};

// What the combined key-or-button reader gives, as a key map reads it: a key, or a button
// code with the cell of its event.
struct Got {
  KeyWord key;
  int col = 0, row = 0;
  friend bool operator==(const Got&, const Got&) = default;
};
void PrintTo(const Got& g, std::ostream* os) {
  *os << std::hex << "0x" << g.key << std::dec;
  if (g.col != 0) *os << "@" << g.col << "," << g.row;
}

std::vector<Got> ReadAll(ByteBackend* b) {
  std::vector<Got> got;
  console::SetCommandReading(true);
  try {
    for (;;) {
      const KeyWord k = console::ReadKeyOrButton();
      Got g{k};
      if (k >= 0xE900 && (k & 0xFF) == 0) {
        g.col = console::LastMouseEvent().col;
        g.row = console::LastMouseEvent().row;
      }
      got.push_back(g);
    }
  } catch (const console::HeadlessInputExhausted&) {
  }
  console::SetCommandReading(false);
  (void)b;
  return got;
}

std::string Press(int button, int col, int row) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) + "M";
}
std::string Release(int button, int col, int row) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) + "m";
}

constexpr KeyWord kLeft = 0xEF00, kRight = 0xEE00, kMiddle = 0xEC00, kLeftAndRight = 0xED00;

struct ClickCase {
  const char* name;
  std::string bytes;
  std::vector<Got> want;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

const ClickCase kClickCases[] = {
    {"LeftClick", Press(0, 10, 5) + Release(0, 10, 5), {{kLeft, 10, 5}}},
    {"RightClick", Press(2, 80, 25) + Release(2, 80, 25), {{kRight, 80, 25}}},
    {"MiddleClick", Press(1, 1, 1) + Release(1, 1, 1), {{kMiddle, 1, 1}}},
    {"ReleasedElsewhere", Press(0, 10, 5) + Release(0, 12, 7), {{kLeft, 12, 7}}},
    {"LeftThenRightHeldTogether", Press(0, 3, 3) + Press(2, 3, 3) + Release(0, 3, 3) + Release(2, 3, 3),
     {{kLeftAndRight, 3, 3}}},
    {"TwoClicks", Press(0, 1, 1) + Release(0, 1, 1) + Press(0, 79, 24) + Release(0, 79, 24),
     {{kLeft, 1, 1}, {kLeft, 79, 24}}},
    {"KeyBeforeTheClick", "a" + Press(0, 5, 5) + Release(0, 5, 5), {{'a'}, {kLeft, 5, 5}}},
    {"KeyBetweenPressAndRelease", Press(0, 5, 5) + "b" + Release(0, 5, 5), {{kLeft, 5, 5}, {'b'}}},
    {"KeyAfterTheClick", Press(0, 5, 5) + Release(0, 5, 5) + "c", {{kLeft, 5, 5}, {'c'}}},
    {"ArrowBetweenPressAndRelease", Press(0, 5, 5) + "\x1b[A" + Release(0, 5, 5),
     {{kLeft, 5, 5}, {console::key::kUp}}},
    {"WheelBetweenPressAndRelease", Press(0, 6, 6) + "\x1b[<64;6;6M" + Release(0, 6, 6), {{kLeft, 6, 6}}},
    {"ReplyBetweenPressAndRelease", Press(0, 6, 6) + "\x1b[?62;4c" + Release(0, 6, 6), {{kLeft, 6, 6}}},
    {"OldFormClick", "\x1b[M !!\x1b[M#!!", {{kLeft, 1, 1}}},
};

class MouseClicks : public ::testing::TestWithParam<ClickCase> {
 protected:
  void TearDown() override { console::Init(nullptr); }
  // A fresh console on the reads given: (offset where each read starts).
  std::vector<Got> Run(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    auto b = std::make_unique<ByteBackend>();
    std::size_t from = 0;
    std::int64_t at = 0;
    for (std::size_t cut : cuts) {
      b->AddRead(bytes.substr(from, cut - from), at);
      from = cut;
      at += 1000;  // a millisecond between reads: nothing for the Esc timeout to decide
    }
    b->AddRead(bytes.substr(from), at);
    ByteBackend* raw = b.get();
    console::Init(std::move(b));
    return ReadAll(raw);
  }
};

// A press and its release in one read, in two reads cut at every byte, and byte by byte:
// always the same click (the Part's separate reports are the two-read case).
TEST_P(MouseClicks, JoinedSplitAnywhereOrByteByByte) {
  const ClickCase& c = GetParam();
  EXPECT_EQ(Run(c.bytes, {}), c.want) << "in one read";
  for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) EXPECT_EQ(Run(c.bytes, {cut}), c.want) << "cut at " << cut;
  std::vector<std::size_t> every;
  for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) every.push_back(cut);
  EXPECT_EQ(Run(c.bytes, every), c.want) << "byte by byte";
}

INSTANTIATE_TEST_SUITE_P(Reports, MouseClicks, ::testing::ValuesIn(kClickCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---- Ctrl-C and Ctrl-\ ------------------------------------------------------------------

struct LeaveCase {
  const char* name;
  KeyWord key;
  bool endsProgram;  // the programs' setting
  bool editorHolds;  // inside an editor that keeps them as keys
  bool pasted;
  int want;          // the exit code, or 0: the key is read
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveKeys : public HeadlessTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveKeys, EndTheProgramOrAreKeys) {
  const LeaveCase& c = GetParam();
  console::SetCtrlCEndsProgram(c.endsProgram);
  if (c.pasted) {
    hb->AddPaste(std::string(1, static_cast<char>(c.key)));
  } else {
    hb->AddKey(c.key);
  }
  KeyWord got = 0;
  const int code = ExitCodeOf([&] {
    std::optional<console::CtrlCAsKey> editor;
    if (c.editorHolds) editor.emplace();
    got = console::ReadKey();
  });
  EXPECT_EQ(code, c.want);
  if (c.want == 0) {
    EXPECT_EQ(got, c.key);
  }
  EXPECT_EQ(console::CtrlCEndsProgram(), c.endsProgram) << "the editor's guard puts the setting back";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LeaveKeys,
    ::testing::Values(LeaveCase{"CtrlCEnds", 3, true, false, false, 130},
                      LeaveCase{"CtrlBackslashEnds", 0x1C, true, false, false, 131},
                      LeaveCase{"PcCtrlCWordEnds", 0x2E03, true, false, false, 130},
                      LeaveCase{"CtrlCInTheEditorIsAKey", 3, true, true, false, 0},
                      LeaveCase{"CtrlBackslashInTheEditorIsAKey", 0x1C, true, true, false, 0},
                      LeaveCase{"PastedCtrlCIsAKey", 3, true, false, true, 0},
                      LeaveCase{"CtrlDIsAKey", 4, true, false, false, 0},
                      LeaveCase{"OffInTestsCtrlCIsAKey", 3, false, false, false, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

// What the key helpers read from a key word, whatever its width.
struct KeyWordCase {
  const char* name;
  KeyWord key;
  bool extended;
  std::uint8_t scan, cp437;
  text::Glyph glyph;
};

class KeyWords : public ::testing::TestWithParam<KeyWordCase> {};

TEST_P(KeyWords, ReadThroughTheHelpers) {
  const KeyWordCase& c = GetParam();
  EXPECT_EQ(console::IsExtendedKey(c.key), c.extended);
  EXPECT_EQ(console::ScanCode(c.key), c.scan);
  EXPECT_EQ(console::KeyCp437(c.key), c.cp437);
  EXPECT_EQ(console::KeyGlyph(c.key), c.glyph);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyWords,
    ::testing::Values(KeyWordCase{"Letter", 'a', false, 0, 'a', 'a'},
                      KeyWordCase{"CodePage437Letter", 0x82, false, 0, 0x82, 0x82},
                      KeyWordCase{"CtrlC", 3, false, 0, 3, 3},
                      KeyWordCase{"PcCtrlCWord", 0x2E03, false, 0, 3, 3},
                      KeyWordCase{"F1", console::key::kF1, true, 0x3B, 0, 0},
                      KeyWordCase{"MouseLeft", console::key::kMouseLeft, true, 0xEF, 0, 0},
                      KeyWordCase{"CtrlBreak", console::key::kCtrlBreak, true, 0, 0, 0},
                      KeyWordCase{"CyrillicEndingInCtrlBackslash", 0x20041C, false, 0, 0, 0x20041C},
                      KeyWordCase{"HanEndingInF1sWord", 0x203B00, false, 0, 0, 0x203B00}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Keys of characters code page 437 lacks are their glyphs, whose low byte may be any
// control byte: Cyrillic "М" (U+041C) ends in Ctrl-\'s 0x1C, "Ѓ" (U+0403) in Ctrl-C's 3.
// None of them ends the program, and the readers that keep to code page 437 pass them
// over: line input takes none of them for Enter, Backspace or Esc.
struct GlyphCase {
  const char* name;
  char32_t c;
};

class DangerousGlyphs : public HeadlessTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(DangerousGlyphs, NeverEndTheProgramAndLineInputTakesThemAsCharacters) {
  const KeyWord k = console::GlyphKey(text::GlyphOf(GetParam().c));
  ASSERT_GE(k, 0x10000u);
  for (const bool pasted : {false, true}) {
    console::SetCtrlCEndsProgram(true);
    KeyWord got = 0;
    if (pasted) {
      hb->AddPaste(text::Utf8Of(std::u32string(1, text::GlyphOf(GetParam().c))));
    } else {
      hb->AddKey(k);
    }
    EXPECT_EQ(ExitCodeOf([&] { got = console::ReadKey(); }), 0);
    EXPECT_EQ(got, k);
    hb->AddKey(k);
    hb->AddText("ab");
    hb->AddKey(k);
    hb->AddText("c\r");
    std::optional<std::string> line;
    EXPECT_EQ(ExitCodeOf([&] { line = console::ReadLineOrEnd(); }), 0);
    const std::string ch = text::Utf8Of(std::u32string(1, text::GlyphOf(GetParam().c)));
    EXPECT_EQ(line, ch + "ab" + ch + "c");
  }
  hb->AddKey(k);
  hb->AddText("x");
  EXPECT_EQ(console::ReadChar(), 'x');
}

INSTANTIATE_TEST_SUITE_P(Table, DangerousGlyphs,
                         ::testing::Values(GlyphCase{"LowByteCtrlC", U'Ѓ'}, GlyphCase{"LowByteCtrlBackslash", U'М'},
                                           GlyphCase{"LowByteEnter", U'Ѝ'}, GlyphCase{"LowByteBackspace", U'Ј'},
                                           GlyphCase{"LowByteEsc", U'Л'}, GlyphCase{"LowByteCtrlD", U'Є'},
                                           GlyphCase{"HanLowByteCtrlC", U'七'}, GlyphCase{"ZeroLowByte", U'Ā'}),
                         [](const auto& tc) { return std::string(tc.param.name); });

class ConsoleInput : public HeadlessTest {};

// Line input in any script: the line is UTF-8; Backspace takes a whole character (a wide
// one's two cells, a letter with its mark); a mark typed after a letter joins it; at most
// 126 cells.
struct LineCase {
  const char* name;
  std::function<void(console::HeadlessBackend&)> type;
  std::string line;
};

class Utf8LineInput : public HeadlessTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Utf8LineInput, GivesTheTypedCharacters) {
  console::GotoXY(1, 10);
  GetParam().type(*hb);
  const std::string line = console::ReadLine();
  EXPECT_EQ(line, GetParam().line);
  const std::u32string cells = text::CellsOf(GetParam().line);
  for (std::size_t i = 0; i < cells.size() && i < 80; ++i)
    EXPECT_EQ(console::CellAt(1 + static_cast<int>(i), 10).ch, cells[i]) << "echo, column " << i + 1;
  EXPECT_EQ(console::CellAt(1 + static_cast<int>(cells.size()), 10).ch, U' ') << "nothing left after it";
}

using console::key::kBackspace;

const LineCase kLineCases[] = {
    {"Cyrillic", [](console::HeadlessBackend& b) { b.AddText("Жук\r"); }, "Жук"},
    {"WideInTwoCells", [](console::HeadlessBackend& b) { b.AddText("東京\r"); }, "東京"},
    {"BackspaceTakesAWideCharacter",
     [](console::HeadlessBackend& b) {
       b.AddText("東京");
       b.AddKeys({kBackspace, kBackspace});
       b.AddText("x\r");
     },
     "x"},
    {"BackspaceTakesALetterWithItsMark",
     [](console::HeadlessBackend& b) {
       b.AddText("ae\u0301");
       b.AddKey(kBackspace);
       b.AddText("b\r");
     },
     "ab"},
    {"MarkJoinsTheLetterBefore", [](console::HeadlessBackend& b) { b.AddText("e\u0301t\u00e9\r"); }, "été"},
    {"EscClearsAll",
     [](console::HeadlessBackend& b) {
       b.AddText("日本");
       b.AddKey(console::key::kEsc);
       b.AddText("ok\r");
     },
     "ok"},
    {"At126CellsAWideCharacterNoLongerFits",
     [](console::HeadlessBackend& b) { b.AddText(std::string(125, 'a') + "日b\r"); }, std::string(125, 'a') + "b"},
};

INSTANTIATE_TEST_SUITE_P(Table, Utf8LineInput, ::testing::ValuesIn(kLineCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ConsoleInput, CtrlCEndsWithTheNoteForStandardError) {
  console::SetCtrlCEndsProgram(true);
  console::SetInterruptNote([] { return std::string("stopped\n"); });
  hb->AddText("a");
  hb->AddText("bc\x03" "d", 1000);  // typed ahead: Ctrl-C ends the program at once all the same
  EXPECT_EQ(console::ReadKey(), 'a');
  try {
    console::ReadKey();
    FAIL() << "Ctrl-C was read as a key";
  } catch (const console::ProgramExit& e) {
    EXPECT_EQ(e.code, 130);
    EXPECT_EQ(e.message, "stopped\n");
    EXPECT_TRUE(e.toStderr);
  }
}

// On the way out, windows closing as the stack unwinds neither wait nor sound: Ctrl-C
// ends the program at once, without a closing animation.
TEST_F(ConsoleInput, NothingWaitsOrSoundsWhileTheProgramIsLeaving) {
  struct ClosingWindow {
    ~ClosingWindow() {
      console::Sound(440);
      console::Delay(500);
      console::NoSound();
    }
  };
  console::SetCtrlCEndsProgram(true);
  hb->AddKey(3);
  const std::int64_t before = hb->NowMicros();
  EXPECT_EQ(ExitCodeOf([] {
              ClosingWindow w;
              console::ReadKey();
            }),
            130);
  EXPECT_EQ(hb->NowMicros(), before);
  for (const auto& t : hb->Tones()) EXPECT_EQ(t.hz, 0);
}

// ---- pasted keys and the bound on waiting keys ---------------------------------------------

TEST_F(ConsoleInput, EveryKeyReadSaysWhetherItWasPasted) {
  hb->AddText("a");
  hb->AddPaste("b\r");
  hb->AddText("c");
  std::vector<std::pair<KeyWord, bool>> got;
  for (int i = 0; i < 4; ++i) {
    const KeyWord k = console::ReadKey();
    got.emplace_back(k, console::LastKeyPasted());
  }
  EXPECT_EQ(got, (std::vector<std::pair<KeyWord, bool>>{{'a', false}, {'b', true}, {13, true}, {'c', false}}));
}

// Line input takes a paste as typed text: each line end ends a line.
TEST_F(ConsoleInput, PastedLinesGoIntoLineInputAsTyped) {
  hb->AddPaste("B \rsecond line\r");
  EXPECT_EQ(console::ReadLine(), "B ");
  EXPECT_EQ(console::ReadLine(), "second line");
}

TEST_F(ConsoleInput, AFloodOfKeysWaitsInTheBackendBeyondTheBound) {
  const std::size_t flood = console::kMaxQueuedKeys + 1000;
  for (std::size_t i = 0; i < flood; ++i) hb->AddKey('x');
  ASSERT_TRUE(console::KeyPressed());
  EXPECT_EQ(hb->PendingEvents(), 1000u) << "the console took in only up to its bound";
  for (std::size_t i = 0; i < flood; ++i) ASSERT_EQ(console::ReadKey(), 'x') << i;
  EXPECT_FALSE(console::KeyPressed());
}

TEST_F(ConsoleInput, AnEndEventFromTheBackendEndsTheProgramWithItsCode) {
  class Ending : public console::HeadlessBackend {
   public:
    std::optional<InputEvent> PollEvent() override {
      InputEvent e;
      e.kind = InputEvent::Kind::End;
      e.exitCode = 129;
      return e;
    }
  };
  console::Init(std::make_unique<Ending>());
  EXPECT_EQ(ExitCodeOf([] { console::ReadKey(); }), 129);
}

}  // namespace

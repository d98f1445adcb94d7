// What torva --check says against what torva does: every finding of every fixture
// folder is played on the quiz or the question editor (the program's own code, on the
// headless console) and must come true there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "check/checker.h"
#include "console/console.h"
#include "storage/files.h"
#include "files/quiz_rules.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "shell/editing.h"
#include "shell/graphics_setup.h"
#include "shell/quiz.h"
#include "shell/startup.h"
#include "tests/check/finding_cases.h"
#include "text/glyph.h"
#include "text/width.h"
#include "tests/support/headless_fixture.h"
#include "ui/key_map.h"

namespace check_testing {
namespace {

using check::Consequence;
using Kind = Consequence::Kind;
using testing_support::ScratchDir;

constexpr int kSirenTop = 1700;  // every siren sweep passes it

class Agreement : public testing_support::HeadlessTest, public ::testing::WithParamInterface<FindingCase> {
 protected:
  static void SetUpTestSuite() {
    shell::InstallGraphicsDrivers();
    shell::InstallVectorFonts();
  }

  // A fresh console and torva's start: the settings as it reads them.
  void Start() {
    Install(console::HeadlessBackend::Options{});
    ui::InitKeyMaps();
    shell::studySettings = {};
    files::ReadSettings(shell::studySettings);
    shell::ClearTopicFlags();
  }

  // The letter lines of the topic's questions, read as the quiz reads them.
  static std::vector<std::string> Letters(int slot, int count) {
    storage::DosFile f;
    const text::Encoding encoding = files::OpenTopicFile(f, shell::studySettings.topicNames[static_cast<std::size_t>(slot)]);
    std::vector<std::string> letters;
    files::QuestionRecord record;
    for (int i = 0; i < count; ++i) {
      files::ReadQuestionRecord(f, encoding, record);
      letters.push_back(record.correctLetter);
    }
    return letters;
  }

  // Keys that answer the questions before `question` right and go on after each.
  void AnswerUpTo(int slot, int question) {
    for (const std::string& letter : Letters(slot, question - 1)) {
      hb->AddText(letter + "\r");
      hb->AddKey(console::key::kEnter);
    }
  }

  // Runs the quiz on the topic: true when it went back to the menu.
  bool Quiz(int slot) {
    shell::topicFlags[static_cast<std::size_t>(slot)] = true;
    return RunUntilStarved([] { shell::RunQuiz(); });
  }

  bool SirenSounded() const {
    return std::any_of(hb->Tones().begin(), hb->Tones().end(), [](const auto& t) { return t.hz == kSirenTop; });
  }

  // The texts are where the finding says, with a blank (or the screen's edge) on either
  // side inside the frame.
  // (The texts are UTF-8; their cells are compared, a wide character's two included.)
  void ExpectShown(const std::vector<check::ScreenText>& shown) const {
    const auto cellAt = [&](int col, int row) { return hb->Shown().At(col, row).ch; };
    for (const check::ScreenText& s : shown) {
      std::u32string cells = text::CellsOf(s.text);
      for (char32_t& g : cells)
        if (text::IsRawByte(g)) g = text::RawByteOf(g);  // shown as its code page 437 character
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const int col = s.column + static_cast<int>(i);
        if (col >= 1 && col <= console::kColumns) {
          EXPECT_EQ(cellAt(col, s.row), cells[i]) << "row " << s.row << " column " << col;
        }
      }
      const int before = s.column - 1, after = s.column + static_cast<int>(cells.size());
      if (before >= 2) {
        EXPECT_EQ(cellAt(before, s.row), U' ') << "row " << s.row << " column " << before;
      }
      if (after <= console::kColumns - 1) {
        EXPECT_EQ(cellAt(after, s.row), U' ') << "row " << s.row << " column " << after;
      }
    }
  }

  void Play(const Consequence& c) {
    Start();
    switch (c.kind) {
      case Kind::Setting:
        EXPECT_EQ(shell::studySettings.Line(c.line), c.text) << "settings line " << c.line;
        return;
      case Kind::EmptyTopic:
        ASSERT_TRUE(Quiz(c.slot)) << "the quiz waited for a key";
        EXPECT_EQ(RowBytes(12).substr(24, 30), "THIS FILE MUST BE EDITED FIRST");
        return;
      case Kind::RunError:
        EXPECT_EQ(testing_support::ExitCodeOf([&] { Quiz(c.slot); }), c.code);
        return;
      case Kind::RightAnswer:
        AnswerUpTo(c.slot, c.question);
        hb->AddText(c.text + "\r");
        hb->AddKey(console::key::kEsc);  // after the celebration: back to the menu
        EXPECT_TRUE(Quiz(c.slot)) << "typing \"" << c.text << "\" was not right";
        EXPECT_FALSE(SirenSounded());
        EXPECT_EQ(hb->PendingEvents(), 0u);
        return;
      case Kind::NoRightAnswer: {
        // The letter line as far as it can be typed: wrong; then Esc leaves.
        std::string typed;
        for (std::string letter = Letters(c.slot, c.question).back(); char ch : letter) {
          if (console::LineInputTakes(static_cast<std::uint8_t>(ch))) typed += ch;
        }
        AnswerUpTo(c.slot, c.question);
        hb->AddText(typed + "\r");
        hb->AddKey(console::key::kEnter);  // ends the wrong-answer screen
        hb->AddKey(console::key::kEsc);    // leaves the question
        EXPECT_TRUE(Quiz(c.slot));
        EXPECT_TRUE(SirenSounded());
        EXPECT_EQ(hb->PendingEvents(), 0u);
        return;
      }
      case Kind::QuestionScreen:
        AnswerUpTo(c.slot, c.question);
        EXPECT_FALSE(Quiz(c.slot));  // waits for the answer
        ExpectShown(c.shown);
        return;
      case Kind::WrongScreen: {
        AnswerUpTo(c.slot, c.question);
        const std::string wrong = Letters(c.slot, c.question).back() == "#" ? "##" : "#";
        hb->AddText(wrong + "\r");
        hb->AddKey(console::key::kBackspace);  // stops the siren, and is not shown
        EXPECT_FALSE(Quiz(c.slot));
        ASSERT_TRUE(SirenSounded());
        ExpectShown(c.shown);
        return;
      }
      case Kind::Questions:
        AnswerUpTo(c.slot, c.count + 1);
        EXPECT_TRUE(Quiz(c.slot)) << "more than " << c.count << " questions";
        EXPECT_EQ(hb->PendingEvents(), 0u) << "fewer than " << c.count << " questions";
        return;
      case Kind::EditorRefuses:
        shell::topicFlags[static_cast<std::size_t>(c.slot)] = true;
        EXPECT_FALSE(RunUntilStarved([] { shell::RunEditing(); }));
        EXPECT_EQ(ShownRowBytes(1).substr(0, c.text.size() + 18), c.text + ". Press any key...");
        return;
      case Kind::EditorLine: {
        shell::topicFlags[static_cast<std::size_t>(c.slot)] = true;
        EXPECT_FALSE(RunUntilStarved([] { shell::RunEditing(); }));
        // The text area starts at row 4, column 2; control codes show as their letters.
        const int row = 3 + c.line;
        const std::string visible = c.text.substr(0, 78);
        std::string expected;
        for (char ch : visible) expected += static_cast<char>(static_cast<std::uint8_t>(ch) < 32 ? ch + 64 : ch);
        EXPECT_EQ(ShownRowBytes(row).substr(1, expected.size()), expected);
        // A control code in the control colour, apart from the text around it.
        const auto isControl = [](char ch) { return static_cast<std::uint8_t>(ch) < 32; };
        const auto control = std::find_if(visible.begin(), visible.end(), isControl);
        const auto plain = std::find_if_not(visible.begin(), visible.end(), isControl);
        if (control != visible.end() && plain != visible.end()) {
          EXPECT_NE(ShownAttrAt(2 + static_cast<int>(control - visible.begin()), row),
                    ShownAttrAt(2 + static_cast<int>(plain - visible.begin()), row));
        }
        return;
      }
    }
    ADD_FAILURE() << "a consequence nobody plays";
  }

  ScratchDir dir;
};

TEST_P(Agreement, EveryFindingComesTrue) {
  MakeFolder(dir, GetParam().files);
  std::string problem;
  const auto report = check::CheckCurrentFolder(problem);
  ASSERT_TRUE(report) << problem;
  for (const check::Finding& f : report->findings) {
    SCOPED_TRACE(f.file + ":" + std::to_string(f.line) + ": " + f.message);
    Play(f.consequence);
  }
}

INSTANTIATE_TEST_SUITE_P(Check, Agreement, ::testing::ValuesIn(FindingCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace check_testing

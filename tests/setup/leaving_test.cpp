// Leaving tvset before its end: Ctrl-C, or Ctrl-D on an empty line, at any question
// ends it with status 130 and tells which files it has written or deleted so far;
// piped answers that run out say the same, except at the very last Enter, where
// nothing is missing any more.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "setup/configuration.h"
#include "tests/setup/setup_fixture.h"

namespace {

using namespace setup_testing;

struct Ending {
  int code = -1;  // -1: still waiting for input
  std::string message;
  bool toStderr = false;
};

Ending RunToTheEnd() {
  Ending e;
  try {
    setup::RunConfiguration();
    e.code = 0;
  } catch (const console::ProgramExit& x) {
    e = {x.code, x.message, x.toStderr};
  } catch (const console::HeadlessInputExhausted&) {
  }
  return e;
}

const std::vector<std::string> kStored = {
    "MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
    "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
    "Press <ESC> to exit or <ENTER> to continue"};

struct LeaveCase {
  const char* name;
  bool settingsExist;
  std::vector<std::string> answers;  // each typed and ended with Enter
  std::string typedAtTheStop;        // typed before the key that leaves
  int key;                           // 3 Ctrl-C, 4 Ctrl-D
  std::string note;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// A Ctrl-C typed ahead ends the program as soon as it is taken in; these keys come
// once the program waits for more than the answers given.
void LeaveWhenWaiting(RecordingBackend& rb, std::string typed, int key) {
  rb.onStarved = [typed, key, sent = false](console::HeadlessBackend& b) mutable {
    if (sent) return;
    sent = true;
    b.AddText(typed);
    b.AddKey(static_cast<console::KeyWord>(key));
  };
}

class Leaving : public SetupTest, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    console::SetCtrlCEndsProgram(true);
  }
  void TearDown() override {
    console::SetCtrlCEndsProgram(false);
    SetupTest::TearDown();
  }
};

TEST_P(Leaving, StatusOneThirtyAndTheFilesSoFar) {
  const LeaveCase& c = GetParam();
  if (c.settingsExist) {
    dir.Put("TORVA.CFG", AsLines(kStored));
    for (int k = 0; k < 6; ++k) dir.Put(kStored[static_cast<std::size_t>(k)] + ".DAT", "");
  }
  for (const auto& a : c.answers) Answer({a});
  LeaveWhenWaiting(*rb, c.typedAtTheStop, c.key);
  const Ending e = RunToTheEnd();
  EXPECT_EQ(e.code, 130);
  EXPECT_TRUE(e.toStderr);
  EXPECT_EQ(e.message, c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Setup, Leaving,
    ::testing::Values(
        LeaveCase{"CtrlCAtTheFirstQuestion", false, {}, "", 3, "tvset: interrupted. No file was written or deleted.\n"},
        LeaveCase{"CtrlCAfterTwoTopics", false, {"y", "math", "hist"}, "phy", 3,
                  "tvset: interrupted.\nCreated empty: MATH.DAT, HIST.DAT\nWritten: TORVA.CFG (2 of its 16 lines)\n"},
        LeaveCase{"CtrlDOnAnEmptyLineAtTheLastQuestion", false,
                  {"y", "math", "", "", "", "", "", "N", "N", "N", "N", "N", "N", "N", "N", "N"}, "", 4,
                  "tvset: interrupted.\nCreated empty: MATH.DAT, BLANK2.DAT, BLANK3.DAT, BLANK4.DAT, BLANK5.DAT, "
                  "BLANK6.DAT\nWritten: TORVA.CFG (15 of its 16 lines)\n"},
        LeaveCase{"CtrlCInTheChangeDialogueAfterARename", true, {"Y", "N", "y", "geo", "N"}, "", 3,
                  "tvset: interrupted.\nRenamed: HIST.DAT to HIST.BAK\nCreated empty: GEO.DAT\nTORVA.CFG is unchanged: "
                  "it still names the topics as before.\n"},
        LeaveCase{"CtrlCAtTheChangeQuestion", true, {}, "", 3, "tvset: interrupted. No file was written or deleted.\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SetupTest, CtrlDAfterTypingIsNoEnd) {
  console::SetCtrlCEndsProgram(true);
  rb->AddText("ye");
  rb->AddKey(4);
  rb->AddText("s");
  rb->AddKey(13);
  // The answer goes on: the next screen asks for the first topic.
  EXPECT_EQ(RunToTheEnd().code, -1);
  EXPECT_NE(rb->transcript.find("Please enter the name of the FIRST Topic of Study."), std::string::npos);
  console::SetCtrlCEndsProgram(false);
}

// A file that exists under another case is named as it is on the disk (and one that
// was there already is kept, not created).
TEST_F(SetupTest, NoteNamesFilesAsOnTheDisk) {
  console::SetCtrlCEndsProgram(true);
  dir.Put("hist.dat", "old questions");
  Answer({"y", "math", "hist"});
  LeaveWhenWaiting(*rb, "", 3);
  EXPECT_EQ(RunToTheEnd().message,
            "tvset: interrupted.\nCreated empty: MATH.DAT\nWritten: TORVA.CFG (2 of its 16 lines)\n");
  EXPECT_EQ(dir.Get("hist.dat"), "old questions");
  console::SetCtrlCEndsProgram(false);
}

// ---- answers piped in ----

class PipedEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<LineBackend>();
    lb = b.get();
    console::Init(std::move(b));
  }
  void TearDown() override { console::Init(nullptr); }
  testing_support::ScratchDir dir;
  LineBackend* lb = nullptr;
};

std::deque<std::string> AllDefaultAnswers() {
  std::deque<std::string> a = {"y", "math", "", "", "", "", ""};
  for (int i = 0; i < 10; ++i) a.push_back("N");
  return a;
}

TEST_F(PipedEnd, OnlyTheLastEnterMissingIsANormalEnd) {
  lb->lines = AllDefaultAnswers();
  EXPECT_EQ(RunToTheEnd().code, 0);
  const std::string settings = dir.Get("TORVA.CFG");
  EXPECT_EQ(std::count(settings.begin(), settings.end(), '\n'), 16);
}

TEST_F(PipedEnd, EndingEarlierSaysWhereItStopped) {
  lb->lines = AllDefaultAnswers();
  lb->lines.pop_back();
  const Ending e = RunToTheEnd();
  EXPECT_EQ(e.code, 1);
  EXPECT_TRUE(e.toStderr);
  EXPECT_EQ(e.message,
            "The input ended before all answers were given.\nCreated empty: MATH.DAT, BLANK2.DAT, BLANK3.DAT, "
            "BLANK4.DAT, BLANK5.DAT, BLANK6.DAT\nWritten: TORVA.CFG (15 of its 16 lines)\n");
}

}  // namespace

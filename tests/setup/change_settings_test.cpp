#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include "setup/configuration.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/other_user.h"

namespace {

using namespace setup_testing;

const std::vector<std::string> kStored = {
    "MATH", "BIO", "HIST", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
    "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
    "Press <ESC> to exit or <ENTER> to continue"};

class ChangeSettings : public SetupTest {
 protected:
  // How the run ended: its code and the report it ends with.
  static console::ProgramExit EndOfTvset() {
    console::ProgramExit end;
    try {
      setup::RunConfiguration();
    } catch (const console::ProgramExit& e) {
      end = e;
    }
    return end;
  }
  void SetUp() override {
    SetupTest::SetUp();
    dir.Put("TORVA.CFG", AsLines(kStored));
    for (int k = 0; k < 6; ++k) dir.Put(kStored[static_cast<std::size_t>(k)] + ".DAT", "");
    dir.Put("HIST.DAT", "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");
  }
  void NoTimes(int n) {
    for (int i = 0; i < n; ++i) Answer({"N"});
  }
};

// A UTF-8 file is written back as UTF-8 with its byte-order mark, byte for byte when
// nothing changed; a code page 437 one that is given a Cyrillic prompt becomes UTF-8.
TEST_F(ChangeSettings, TheFileKeepsTheEncodingItWasFoundIn) {
  std::vector<std::string> stored = kStored;
  stored[12] = "Вы ввели: ";
  const std::string utf8 = "\xEF\xBB\xBF" + AsLines(stored);
  dir.Put("TORVA.CFG", utf8);
  Answer({"Y"});
  NoTimes(16);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(dir.Get("TORVA.CFG"), utf8);
}

TEST_F(ChangeSettings, ACodePage437FileGivenCyrillicBecomesUtf8) {
  Answer({"Y"});
  NoTimes(12);
  Answer({"Y"});
  Answer({"Вы ввели: "});
  NoTimes(3);
  ASSERT_EQ(RunTvset(), 0);
  std::vector<std::string> expected = kStored;
  expected[12] = "Вы ввели: ";
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(expected));
}

TEST_F(ChangeSettings, NoSixteenTimesRewritesTheSameBytes) {
  const std::string before = dir.Get("TORVA.CFG");
  Answer({"Y"});
  NoTimes(16);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(rb->PendingEvents(), 0u);
  EXPECT_EQ(dir.Get("TORVA.CFG"), before);
  EXPECT_EQ(dir.Get("HIST.DAT"), "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");

  // Every text, bell and clear: the topics one below the other, then a fresh screen
  // for each of the other values, showing the stored value without quotes.
  std::string t = "\f\aTORVA.CFG already exists. Do you \r\nwish to make changes to it? [Y/N] ";
  t += "\f\f";
  for (int k = 0; k < 6; ++k) t += "\a" + kStored[static_cast<std::size_t>(k)] + "  Change this Subject? [Y/N] ";
  const char* labels[] = {"Default word is: ",           "Default word is: ", "Default word is: ",
                          "Default word is: ",           "Default command string is: ",
                          "Default word is: ",           "Default string is: ",
                          "Default command string is: ", "Default word is: ", "Default command string is: "};
  for (int line = 7; line <= 16; ++line) {
    t += "\f\a" + std::string(labels[line - 7]) + kStored[static_cast<std::size_t>(line - 1)] + "\r\n";
    t += "Do you want to change this? [Y/N]  ";
  }
  EXPECT_EQ(rb->transcript, t);
  EXPECT_EQ(Bells(), 17);
  // The program ends with the last question on the screen.
  EXPECT_EQ(ScreenRow(1), "Default command string is: Press <ESC> to exit or <ENTER> to continue");
  EXPECT_EQ(ScreenRow(2), "Do you want to change this? [Y/N]  N");
}

TEST_F(ChangeSettings, RenamingTopicThreeReplacesItsFile) {
  Answer({"Y", "N", "n", "y", "geo"});
  NoTimes(13);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_FALSE(dir.Exists("HIST.DAT"));
  EXPECT_EQ(dir.Get("HIST.BAK"), "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");  // the questions are kept
  EXPECT_TRUE(dir.Exists("GEO.DAT"));
  EXPECT_EQ(dir.Get("GEO.DAT"), "");
  std::vector<std::string> lines = kStored;
  lines[2] = "GEO";
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(lines));
  EXPECT_NE(rb->transcript.find("\aHIST  Change this Subject? [Y/N] \fCurrent Study area is: HIST\r\n"
                                "Please enter the name of the Third Topic of Study.\r\nMaximum of 6 letters..\r\n"
                                "The questions of HIST.DAT are kept in HIST.BAK.\r\n"
                                "\aBLANK4  Change this Subject? [Y/N] "),
            std::string::npos);
}

// A HIST.BAK that is no backup of HIST.DAT (the user's own notes) is never replaced: the
// old file stays as it is, and the screen says why. One that a save made of HIST.DAT is
// an older backup, and the questions take its place.
TEST_F(ChangeSettings, RenameReplacesOnlyTheOldFilesOwnBackup) {
  for (const bool ownBackup : {false, true}) {
    SCOPED_TRACE(ownBackup ? "an older backup" : "the user's own file");
    dir.Put("HIST.DAT", "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");
    dir.Put("HIST.BAK", "my own notes\r\n");
    std::filesystem::remove(dir.Path() + "/GEO.DAT");
    dir.Put("TORVA.CFG", AsLines(kStored));
    if (ownBackup && ::setxattr("HIST.BAK", "user.torva.backup", "HIST.DAT", 8, 0) != 0) {
      GTEST_SKIP() << "this file system keeps no extended attributes";
    }
    rb->transcript.clear();
    Answer({"Y", "N", "n", "y", "geo"});
    NoTimes(13);
    ASSERT_EQ(RunTvset(), 0);
    EXPECT_EQ(dir.Get("GEO.DAT"), "");
    if (ownBackup) {
      EXPECT_FALSE(dir.Exists("HIST.DAT"));
      EXPECT_EQ(dir.Get("HIST.BAK"), "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");
      EXPECT_NE(rb->transcript.find("The questions of HIST.DAT are kept in HIST.BAK.\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(dir.Get("HIST.DAT"), "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");
      EXPECT_EQ(dir.Get("HIST.BAK"), "my own notes\r\n");
      EXPECT_NE(rb->transcript.find(
                    "HIST.DAT is kept as it is (HIST.BAK: Not a backup made by a save of HIST.DAT).\r\n"),
                std::string::npos)
          << rb->transcript;
    }
  }
}

// The old file of a renamed topic may already be gone (deleted by the user, or the
// name was empty): the dialogue goes on as if it had deleted it.
TEST_F(ChangeSettings, MissingOldTopicFileIsAlreadyGone) {
  std::filesystem::remove(dir.Path() + "/BIO.DAT");
  dir.Put("TORVA.CFG", AsLines({"MATH", "BIO"}));  // a short file: topics 3 to 6 are empty
  Answer({"Y", "N", "y", "chem", "y", "new"});
  NoTimes(13);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_TRUE(dir.Exists("CHEM.DAT"));
  EXPECT_TRUE(dir.Exists("NEW.DAT"));
  std::vector<std::string> lines(16);
  lines[0] = "MATH";
  lines[1] = "CHEM";
  lines[2] = "NEW";
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(lines));
}

// An old topic "file" that is a folder cannot be kept as a backup: the report names it.
TEST_F(ChangeSettings, OtherFailureToDeleteStopsWithTheReport) {
  std::filesystem::remove(dir.Path() + "/BIO.DAT");
  std::filesystem::create_directory(dir.Path() + "/BIO.DAT");
  Answer({"Y", "y", "mat", "y", "chem"});
  const console::ProgramExit end = EndOfTvset();
  EXPECT_EQ(end.code, 5);
  EXPECT_TRUE(end.message.ends_with(std::string(program_invocation_short_name) + ": BIO.DAT: Is a directory\n"))
      << end.message;
  // Topic files replaced before the failure stay replaced, their questions kept.
  EXPECT_FALSE(dir.Exists("MATH.DAT"));
  EXPECT_TRUE(dir.Exists("MATH.BAK"));
  EXPECT_TRUE(dir.Exists("MAT.DAT"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/BIO.DAT"));
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(kStored));  // the settings file keeps the old values
}

TEST_F(ChangeSettings, EmptyNewNameIsStoredEmpty) {
  Answer({"Y", "y", ""});
  NoTimes(15);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_TRUE(dir.Exists(".DAT"));
  std::vector<std::string> lines = kStored;
  lines[0] = "";
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(lines));
}

TEST_F(ChangeSettings, SlashInANameIsRefusedAndAnOldOneHasNoFileHere) {
  std::vector<std::string> stored = kStored;
  stored[0] = "../ESC";
  dir.Put("TORVA.CFG", AsLines(stored));
  dir.Put("../ESC.DAT", "outside");
  Answer({"Y", "y", "up/x", "math"});
  NoTimes(15);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(dir.Get("../ESC.DAT"), "outside");
  std::filesystem::remove(dir.Path() + "/../ESC.DAT");
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(kStored));
  EXPECT_NE(rb->transcript.find("\aThe character \"/\" cannot be part of a name. Please enter the name again:\r\n"),
            std::string::npos);
}

TEST_F(ChangeSettings, NewValuesAndTheirEntryScreens) {
  Answer({"Y"});
  NoTimes(6);
  Answer({"y", "bearb", "y", "ende"});
  NoTimes(2);
  Answer({"y", "antwort: ", "y", "falsch", "y", "du: "});
  NoTimes(3);
  ASSERT_EQ(RunTvset(), 0);
  std::vector<std::string> lines = kStored;
  lines[6] = "BEARB";
  lines[7] = "ENDE";
  lines[10] = "antwort: ";
  lines[11] = "FALSCH";
  lines[12] = "du: ";
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(lines));
  const std::string& t = rb->transcript;
  EXPECT_NE(t.find("\fDefault word is: EDIT\r\nEnter your new word and press <ENTER> when finished:\r\n"
                   "Maximum of 6 letters..\r\n\f"),
            std::string::npos);
  EXPECT_NE(t.find("\fDefault word is: QUIT\r\nEnter your new word and press <ENTER> when finished:\r\n"
                   "Maximum of 6 letters.\r\n\f"),
            std::string::npos);
  EXPECT_NE(t.find("\fDefault command string is: Please Enter the Correct Answer: \r\n"
                   "Please enter your new string and press <ENTER> when finished:\r\n\f"),
            std::string::npos);
  // After a new wrong-answer word the next offer follows on the same screen.
  EXPECT_NE(t.find("\fDefault word is: WRONG\r\nPlease enter your new word and press <ENTER> when finished:\r\n"
                   "\aDefault string is: You Typed: \r\n"),
            std::string::npos);
}

TEST_F(ChangeSettings, KeptWrongWordGivesTheNextOfferAFreshScreen) {
  Answer({"Y"});
  NoTimes(16);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_NE(rb->transcript.find("Do you want to change this? [Y/N]  \f\aDefault string is: You Typed: \r\n"),
            std::string::npos);
}

TEST_F(ChangeSettings, OverlongValuesOfAHandEditedFileAreCut) {
  std::vector<std::string> stored = kStored;
  stored[6] = "EDITWORD";
  stored[8] = std::string(300, 'Q');
  dir.Put("TORVA.CFG", AsLines(stored));
  Answer({"Y"});
  NoTimes(16);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_NE(rb->transcript.find("Default word is: EDITWO\r\n"), std::string::npos);
  stored[6] = "EDITWO";
  stored[8] = std::string(255, 'Q');
  EXPECT_EQ(dir.Get("TORVA.CFG"), AsLines(stored));
}

struct ExistsCase {
  const char* name;
  std::string answer;
};

class AnythingButYes : public ChangeSettings, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(AnythingButYes, EndsAtOnceAndLeavesTheFile) {
  const std::string before = dir.Get("TORVA.CFG");
  Answer({GetParam().answer});
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(rb->PendingEvents(), 0u);
  EXPECT_EQ(dir.Get("TORVA.CFG"), before);
  EXPECT_EQ(ScreenRow(1), "TORVA.CFG already exists. Do you");
  EXPECT_EQ(ScreenRow(2), "wish to make changes to it? [Y/N] " + GetParam().answer);
  EXPECT_EQ(Bells(), 1);
}

INSTANTIATE_TEST_SUITE_P(Setup, AnythingButYes,
                         ::testing::Values(ExistsCase{"LowerN", "n"}, ExistsCase{"UpperN", "N"},
                                           ExistsCase{"X", "x"}, ExistsCase{"BlankThenY", " y"}),
                         [](const auto& p) { return p.param.name; });

TEST_F(ChangeSettings, LowerCaseSettingsFileIsChangedInPlace) {
  std::filesystem::rename(dir.Path() + "/TORVA.CFG", dir.Path() + "/torva.cfg");
  Answer({"yes"});
  NoTimes(16);
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_FALSE(dir.Exists("TORVA.CFG"));
  EXPECT_EQ(dir.Get("torva.cfg"), AsLines(kStored));
}

// A settings file that is there but cannot be read: the question comes, and either
// answer stops with the run-time error report.
TEST_F(ChangeSettings, UnreadableSettingsFile) {
  std::filesystem::remove(dir.Path() + "/TORVA.CFG");
  std::filesystem::create_directory(dir.Path() + "/TORVA.CFG");
  Answer({"n"});
  EXPECT_EQ(RunTvset(), 103);
  EXPECT_EQ(ScreenRow(1), "TORVA.CFG already exists. Do you");
  Answer({"y"});
  EXPECT_EQ(RunTvset(), 5);
}

// ---- a topic renamed: nothing is lost ----------------------------------------------------

struct RenameCase {
  const char* name;
  std::vector<std::string> answers;  // after "Y" to the first question
  std::function<void(const testing_support::ScratchDir&)> make;
  int code;
  std::map<std::string, std::optional<std::string>> files;  // afterwards; nothing: not there
  std::string settingsName = "HIST";                        // line 3 of TORVA.CFG afterwards
  std::string said;                                         // in the transcript or the report
};
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

const std::string kHist = "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n";

class Renaming : public ChangeSettings, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Renaming, KeepsEveryQuestion) {
  const RenameCase& c = GetParam();
  if (c.make) c.make(dir);
  Answer({"Y", "N", "N", "y"});
  for (const std::string& a : c.answers) Answer({a});
  NoTimes(13);
  const console::ProgramExit end = EndOfTvset();
  EXPECT_EQ(end.code, c.code) << end.message;
  for (const auto& [name, bytes] : c.files) {
    if (bytes) {
      EXPECT_EQ(dir.Get(name), *bytes) << name;
    } else {
      EXPECT_FALSE(dir.Exists(name)) << name;
    }
  }
  if (c.code == 0) {
    std::string settings = dir.Get("TORVA.CFG");
    for (int line = 0; line < 2; ++line) settings.erase(0, settings.find("\r\n") + 2);
    EXPECT_EQ(settings.substr(0, settings.find("\r\n")), c.settingsName);
  }
  EXPECT_NE((rb->transcript + end.message).find(c.said), std::string::npos) << rb->transcript << end.message;
}

INSTANTIATE_TEST_SUITE_P(
    Setup, Renaming,
    ::testing::Values(
        RenameCase{"ToANewName", {"geo"}, nullptr, 0, {{"HIST.DAT", {}}, {"HIST.BAK", kHist}, {"GEO.DAT", ""}}, "GEO",
                   "Maximum of 6 letters..\r\n"},
        // The same name, as typed in lower case: no file changes at all.
        RenameCase{"ToTheSameName", {"hist"}, nullptr, 0, {{"HIST.DAT", kHist}, {"HIST.BAK", {}}}, "HIST",
                   "Maximum of 6 letters..\r\n"},
        RenameCase{"ToTheSameFileInAnotherCase",
                   {"hist"},
                   [](const auto& d) {
                     std::filesystem::rename(d.Path() + "/HIST.DAT", d.Path() + "/hist.dat");
                   },
                   0, {{"hist.dat", kHist}, {"HIST.BAK", {}}, {"hist.bak", {}}}, "HIST", "Maximum of 6 letters..\r\n"},
        // A name in another script: its file is named in its letters, upper case.
        RenameCase{"ToACyrillicName", {"физика"}, nullptr, 0,
                   {{"HIST.DAT", {}}, {"HIST.BAK", kHist}, {"ФИЗИКА.DAT", ""}}, "ФИЗИКА", "Maximum of 6 letters..\r\n"},
        // A file there already is found in either case and however its letters were
        // composed (a name copied from a system that writes "é" as e and a mark).
        RenameCase{"ToAFileThereInLowerCase", {"ФИЗИКА"}, [](const auto& d) { d.Put("физика.dat", "q"); }, 0,
                   {{"физика.dat", "q"}, {"ФИЗИКА.DAT", {}}, {"HIST.BAK", kHist}}, "ФИЗИКА",
                   "физика.dat is there already: its questions are kept.\r\n"},
        RenameCase{"ToAFileThereDecomposed", {"étude"}, [](const auto& d) { d.Put("E\u0301TUDE.DAT", "q"); }, 0,
                   {{"E\u0301TUDE.DAT", "q"}, {"ÉTUDE.DAT", {}}, {"HIST.BAK", kHist}}, "\x90TUDE",
                   "is there already: its questions are kept.\r\n"},
        // A file of the new name that is there already keeps its questions.
        RenameCase{"ToANameWhoseFileIsThere", {"geo"}, [](const auto& d) { d.Put("GEO.DAT", "geo questions"); }, 0,
                   {{"GEO.DAT", "geo questions"}, {"HIST.BAK", kHist}}, "GEO",
                   "GEO.DAT is there already: its questions are kept.\r\n"},
        // Another topic still names the old file: it stays.
        RenameCase{"FromANameAnotherTopicHas", {"geo"},
                   [](const auto& d) {
                     std::vector<std::string> stored = kStored;
                     stored[0] = "HIST";
                     d.Put("TORVA.CFG", AsLines(stored));
                   },
                   0, {{"HIST.DAT", kHist}, {"HIST.BAK", {}}, {"GEO.DAT", ""}}, "GEO", ""},
        // The shared read-only settings file of a classroom: found before anything changes.
        RenameCase{"WithAReadOnlySettingsFile", {"geo"},
                   [](const auto& d) {
                     std::filesystem::create_directory(d.Path() + "/shared");
                     std::filesystem::rename(d.Path() + "/TORVA.CFG", d.Path() + "/shared/TORVA.CFG");
                     ::chmod((d.Path() + "/shared/TORVA.CFG").c_str(), 0444);
                     std::filesystem::create_symlink("shared/TORVA.CFG", d.Path() + "/TORVA.CFG");
                   },
                   5, {{"HIST.DAT", kHist}, {"HIST.BAK", {}}, {"GEO.DAT", {}}}, "HIST",
                   ": TORVA.CFG: Read-only file\n"},
        RenameCase{"WhereTheNewFileCannotBeMade", {"geo"},
                   [](const auto& d) { std::filesystem::create_directory(d.Path() + "/GEO.DAT"); }, 5,
                   {{"HIST.DAT", kHist}, {"HIST.BAK", {}}}, "HIST", ": GEO.DAT: Is a directory\n"},
        RenameCase{"OverABackupThatIsAFolder", {"geo"},
                   [](const auto& d) { std::filesystem::create_directory(d.Path() + "/HIST.BAK"); }, 5,
                   {{"HIST.DAT", kHist}}, "HIST", ": HIST.BAK: Is a directory\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// The README's classroom: the learner's TORVA.CFG is a link to the teacher's, which the
// learner may read but not write. A rename stops before the learner's file is touched.
TEST_F(ChangeSettings, ALearnerWithTheTeachersSettingsLosesNoQuestions) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to act as a teacher and a learner";
  std::filesystem::create_directory(dir.Path() + "/teacher");
  std::filesystem::rename(dir.Path() + "/TORVA.CFG", dir.Path() + "/teacher/TORVA.CFG");
  ::chmod((dir.Path() + "/teacher/TORVA.CFG").c_str(), 0644);
  std::filesystem::create_symlink("teacher/TORVA.CFG", dir.Path() + "/TORVA.CFG");
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    if (!e.is_symlink() && e.path().filename() != "teacher") testing_support::GiveToNobody(e.path());
  }
  testing_support::GiveToNobody(dir.Path());
  Answer({"Y", "N", "N", "y", "geo"});
  testing_support::ExpectAsNobody([&] {
    const console::ProgramExit end = EndOfTvset();
    return end.code == 5 && end.message.ends_with(": TORVA.CFG: Permission denied\n");
  });
  EXPECT_EQ(dir.Get("HIST.DAT"), kHist);
  EXPECT_FALSE(dir.Exists("GEO.DAT"));
  EXPECT_FALSE(dir.Exists("HIST.BAK"));
}


}  // namespace

// Every example picture and the eight menu-bar samples, cell by cell against the
// screen tables.
#include <gtest/gtest.h>

#include "setup/examples.h"
#include "setup/defaults.h"
#include "tests/setup/setup_fixture.h"
#include "text/width.h"
#include "tests/support/scoped_language.h"
#include "text/program_text.h"

namespace {

using namespace setup_testing;
using setup::MenuBarVariant;

files::StudySettings SettledNames() {
  files::StudySettings s;
  s.topicNames = {"MATH", "X", "BIOLOG", "", "HIST", "GEO"};  // every field width, and an empty name
  s.editWord = "ED";
  return s;
}

struct PictureCase {
  const char* name;
  std::function<void()> draw;
  std::function<std::vector<std::string>()> expected;
  int bells;
};

class Pictures : public SetupTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, CellByCell) {
  console::ClearScreen();
  rb->ClearTones();
  GetParam().draw();
  console::Flush();
  const std::vector<std::string> rows = GetParam().expected();
  for (int r = 1; r <= console::kRows; ++r) {
    std::string want = r <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r - 1)] : "";
    ASSERT_LE(want.size(), 80u) << "row " << r;
    want.resize(80, ' ');
    EXPECT_EQ(rb->Shown().RowBytes(r), want) << "row " << r;
    for (int c = 1; c <= console::kColumns; ++c) ASSERT_EQ(rb->Shown().At(c, r).attr, 0x07) << c << "," << r;
  }
  // Teletype output: the cursor waits at the start of the row below the picture.
  EXPECT_EQ(console::CursorCol(), 1);
  EXPECT_EQ(console::CursorRow(), static_cast<int>(rows.size()) + 1);
  EXPECT_EQ(Bells(), GetParam().bells);
}

PictureCase Bar(const char* name, MenuBarVariant v) {
  return {name, [v] { setup::MenuBarSample(v, SettledNames()); },
          [v] { return ExpectedMenuBar(static_cast<int>(v), SettledNames()); }, 0};
}

INSTANTIATE_TEST_SUITE_P(
    Setup, Pictures,
    ::testing::Values(Bar("MenuBarTopic1", MenuBarVariant::Topic1), Bar("MenuBarTopic2", MenuBarVariant::Topic2),
                      Bar("MenuBarTopic3", MenuBarVariant::Topic3), Bar("MenuBarTopic4", MenuBarVariant::Topic4),
                      Bar("MenuBarTopic5", MenuBarVariant::Topic5), Bar("MenuBarTopic6", MenuBarVariant::Topic6),
                      Bar("MenuBarEditWord", MenuBarVariant::EditWord),
                      Bar("MenuBarQuitWord", MenuBarVariant::QuitWord),
                      PictureCase{"ErrorScreen", setup::ShowErrorScreenExample, ExpectedErrorScreen, 1},
                      PictureCase{"QuestionScreen", setup::ShowQuestionScreenExample, ExpectedQuestionScreen, 1}),
    [](const auto& p) { return p.param.name; });

// The text in the cells from..from+n-1 (from 0) of a sample row (its frames are UTF-8).
std::string CellsOfRow(const std::string& row, std::size_t from, std::size_t n) {
  const std::string_view rest = std::string_view(row).substr(text::TakeColumns(row, from).size());
  return std::string(text::TakeColumns(rest, n));
}

// The carets stand under the entry being asked for: under the TOPICk placeholder, and
// one column wider than the word on each side for EDIT and QUIT.
TEST(MenuBar, CaretsStandUnderTheirEntry) {
  struct Where {
    MenuBarVariant v;
    int first;
    std::string entry;
  };
  const Where where[] = {{MenuBarVariant::Topic1, 5, "TOPIC1"}, {MenuBarVariant::Topic2, 14, "TOPIC2"},
                         {MenuBarVariant::Topic3, 23, "TOPIC3"}, {MenuBarVariant::Topic4, 32, "TOPIC4"},
                         {MenuBarVariant::Topic5, 42, "TOPIC5"}, {MenuBarVariant::Topic6, 51, "TOPIC6"},
                         {MenuBarVariant::EditWord, 58, " EDIT "}, {MenuBarVariant::QuitWord, 62, " QUIT "}};
  for (const auto& w : where) {
    const auto rows = setup::MenuBarSampleRows(w.v, SettledNames());
    const auto col = static_cast<std::size_t>(w.first - 1);
    EXPECT_EQ(rows[4].find('^'), col) << w.entry;
    EXPECT_EQ(CellsOfRow(rows[2], col, 6), w.entry);
  }
}

TEST(MenuBar, SettledNamesStandRightAligned) {
  files::StudySettings s;
  s.topicNames[0] = "MATH";
  s.topicNames[1] = "HIST";
  const std::string row3 = setup::MenuBarSampleRows(MenuBarVariant::Topic3, s)[2];
  EXPECT_EQ(CellsOfRow(row3, 0, 22), "║ │  MATH     HIST    ");
  s.topicNames[0] = "X";
  EXPECT_EQ(CellsOfRow(setup::MenuBarSampleRows(MenuBarVariant::Topic2, s)[2], 3, 6), "     X");
}

// French EDIT and QUIT fill their fields (ÉDITER, SORTIR): each picture keeps a blank
// between them and its frame where it was.
TEST(MenuBar, SixLetterMenuWordsKeepABlankBetweenThem) {
  testing_support::ScopedLanguage language("fr", testing_support::kBuiltCatalogues);
  files::StudySettings s;
  s.editWord = setup::DefaultSettingsText(7);
  const std::string quit = setup::DefaultSettingsText(8);
  ASSERT_EQ(text::ProgramText::Columns(s.editWord), 6u);
  ASSERT_EQ(text::ProgramText::Columns(quit), 6u);
  for (int v = static_cast<int>(MenuBarVariant::Topic1); v <= static_cast<int>(MenuBarVariant::QuitWord); ++v) {
    const auto rows = setup::MenuBarSampleRows(static_cast<MenuBarVariant>(v), s);
    const std::size_t edit = rows[2].find(s.editWord);
    ASSERT_NE(edit, std::string::npos) << v;
    EXPECT_NE(rows[2].find(" " + quit, edit + s.editWord.size()), std::string::npos) << rows[2];
    EXPECT_EQ(text::ProgramText::Columns(rows[2]), text::ProgramText::Columns(rows[3])) << rows[2];
  }
}

}  // namespace

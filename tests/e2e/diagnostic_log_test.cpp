// TORVA_LOG in a real terminal: the lines of a start, and a link planted at the log's
// name refused without stopping the program.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

// A line that begins so.
bool Has(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
}

class DiagnosticLogStart : public DemoAtTheMenu {
 protected:
  void SetUp() override {}
};

TEST_F(DiagnosticLogStart, SaysWhatTorvaFoundAndDecided) {
  Start({"TORVA_LOG=" + dir.Path() + "/torva.log"});
  T().SendKeys("<C-c>");
  const int status = T().WaitExit();
  const std::vector<std::string> lines = LinesOfFile(dir.Path() + "/torva.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front().starts_with("torva: start: process ")) << lines.front();
  for (const char* line : {
           "torva: terminal: xterm-like (from TERM=xterm-256color, ",
           "torva: sound: ",
           "torva: colours: 16 colours",
           "torva: mouse reports: yes",
           "torva: alternate screen: yes",
           "torva: characters: UTF-8",
           "torva: console: terminal, TERM=xterm-256color",
           "torva: size: 80 x 25 cells",
           "torva: charset: UTF-8 (from LANG=C.UTF-8)",
       })
    EXPECT_TRUE(Has(lines, line)) << line << "\n" << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.back(), "torva: end: exit status " + std::to_string(status));
}

TEST_F(DiagnosticLogStart, ALinkPlantedAtItsNameIsRefusedAndTorvaRuns) {
  dir.Put("target", "untouched\n");
  ASSERT_EQ(::symlink((dir.Path() + "/target").c_str(), (dir.Path() + "/torva.log").c_str()), 0);
  Start({"TORVA_LOG=" + dir.Path() + "/torva.log"});
  T().SendKeys("<C-c>");
  T().WaitExit();
  EXPECT_EQ(dir.Get("target"), "untouched\n");
  // Said on the terminal before torva took it, and there again when it was given back.
  std::string shown = T().ScreenText();
  std::erase(shown, '\n');
  EXPECT_NE(shown.find("torva: no diagnostic log: " + dir.Path() + "/torva.log: it is a symbolic link"),
            std::string::npos)
      << T().Dump();
}

}  // namespace
}  // namespace testing_support

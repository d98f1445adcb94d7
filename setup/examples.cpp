#include "setup/examples.h"

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "setup/input.h"
#include "text/program_text.h"

namespace setup {
namespace {

// Frame and block characters (code page 437 has them all).
constexpr char kDoubleTopLeft[] = "╔", kDoubleTopRight[] = "╗", kDoubleBottomLeft[] = "╚",
               kDoubleBottomRight[] = "╝", kDoubleHorizontal[] = "═", kDoubleVertical[] = "║";
constexpr char kMixedTopLeft[] = "╒", kMixedTopRight[] = "╕", kMixedBottomLeft[] = "╘",
               kMixedBottomRight[] = "╛", kSingleVertical[] = "│";
constexpr char kDarkShade[] = "▓", kFullBlock[] = "█", kUpperHalf[] = "▀", kLowerHalf[] = "▄",
               kSmallSquare[] = "■";

constexpr std::string_view kSampleDate = "Mon Feb 10 1992";
constexpr std::string_view kSampleTime = "03:46:32 pm";

std::string Run(std::string_view c, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += c;
  return s;
}
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A name right-aligned in a field of six columns.
std::string Field(const std::string& name) {
  const std::size_t columns = text::ProgramText::Columns(name);
  return columns >= 6 ? name : Blanks(6 - columns) + name;
}

// The top border of a frame of width w with the sample date and time in it.
std::string DateTimeBorder(std::size_t w) {
  std::string s(kDoubleTopLeft);
  s += kDoubleHorizontal;
  s += ' ';
  s += kSampleDate;
  s += ' ';
  s += Run(kDoubleHorizontal, w - 34);
  s += ' ';
  s += kSampleTime;
  s += ' ';
  s += kDoubleHorizontal;
  s += kDoubleTopRight;
  return s;
}

std::string Framed(const std::string& inside) {
  return std::string(kDoubleVertical) + inside + std::string(kDoubleVertical);
}

void WriteRows(const std::vector<std::string>& rows) {
  for (const auto& row : rows) console::WriteLine(row);
}

}  // namespace

std::vector<std::string> MenuBarSampleRows(MenuBarVariant variant, const files::StudySettings& settled) {
  std::string n[6];
  for (int k = 0; k < 6; ++k) n[k] = Field(settled.topicNames[static_cast<std::size_t>(k)]);
  const std::string e = Field(settled.editWord);

  // The bar and the column where the carets start differ from variant to variant;
  // each is drawn exactly as the study program's bar looks at that point.
  std::string bar;
  std::size_t caretBlanks = 0;
  std::size_t width = 77;
  switch (variant) {
    case MenuBarVariant::Topic1:
      bar = " TOPIC1   TOPIC2   TOPIC3    TOPIC4   TOPIC5   TOPIC6   EDIT    QUIT" + Blanks(3);
      caretBlanks = 4;
      break;
    case MenuBarVariant::Topic2:
      bar = n[0] + Blanks(4) + "TOPIC2   TOPIC3    TOPIC4   TOPIC5   TOPIC6   EDIT  QUIT" + Blanks(5);
      caretBlanks = 13;
      break;
    case MenuBarVariant::Topic3:
      bar = n[0] + Blanks(3) + n[1] + Blanks(4) + "TOPIC3    TOPIC4   TOPIC5   TOPIC6   EDIT  QUIT" + Blanks(5);
      caretBlanks = 22;
      break;
    case MenuBarVariant::Topic4:
      bar = n[0] + Blanks(3) + n[1] + Blanks(3) + n[2] + Blanks(4) + "TOPIC4    TOPIC5   TOPIC6    EDIT   QUIT" +
            Blanks(3);
      caretBlanks = 31;
      break;
    case MenuBarVariant::Topic5:
      bar = n[0] + Blanks(3) + n[1] + Blanks(4) + n[2] + Blanks(4) + n[3] + Blanks(3) +
            "TOPIC5   TOPIC6   EDIT  QUIT" + Blanks(5);
      caretBlanks = 41;
      break;
    case MenuBarVariant::Topic6:
      bar = n[0] + Blanks(3) + n[1] + Blanks(3) + n[2] + Blanks(3) + n[3] + Blanks(4) + n[4] + Blanks(4) +
            "TOPIC6   EDIT  QUIT" + Blanks(5);
      caretBlanks = 50;
      break;
    case MenuBarVariant::EditWord:
      bar = n[0];
      for (int k = 1; k < 6; ++k) bar += Blanks(3) + n[k];
      bar += Blanks(4) + "EDIT    QUIT" + Blanks(2);
      caretBlanks = 57;
      width = 75;
      break;
    case MenuBarVariant::QuitWord:
      bar = n[0] + Blanks(2) + n[1] + Blanks(2) + n[2] + Blanks(2) + n[3] + Blanks(2) + n[4] + Blanks(3) + n[5] +
            Blanks(3) + e + Blanks(3) + "QUIT" + Blanks(4);
      caretBlanks = 61;
      width = 73;
      break;
  }
  const std::size_t a = (width - 19) / 2;  // 29, 28, 27 for the widths 77, 75, 73

  std::vector<std::string> rows;
  rows.push_back(DateTimeBorder(width));
  rows.push_back(Framed(std::string(" ") + kMixedTopLeft + Run(kDoubleHorizontal, a) + " TORVA 2.1  " +
                        Run(kDoubleHorizontal, a + 1) + kMixedTopRight + " "));
  rows.push_back(Framed(std::string(" ") + kSingleVertical + bar + kSingleVertical + " "));
  rows.push_back(Framed(std::string(" ") + kMixedBottomLeft + Run(kDoubleHorizontal, width - 6) + kMixedBottomRight +
                        " "));
  rows.push_back(Blanks(caretBlanks) + "^^^^^^ ");
  return rows;
}

void MenuBarSample(MenuBarVariant variant, const files::StudySettings& settled) {
  WriteRows(MenuBarSampleRows(variant, settled));
}

std::vector<std::string> ErrorScreenExampleRows() {
  // One row of the face: the shade ring with an optional middle part, inside the frame.
  auto face = [](std::size_t left, std::string middle, std::size_t right) {
    return Framed(Blanks(left) + middle + Blanks(right));
  };
  const std::string empty = Framed(Blanks(71));
  const std::string row6 = face(17, Run(kDarkShade, 40), 14);
  const std::string row7 = face(16, Run(kDarkShade, 42), 13);
  const std::string eyesTop =
      Run(kDarkShade, 13) + Run(kUpperHalf, 5) + Run(kDarkShade, 10) + Run(kUpperHalf, 5) + Run(kDarkShade, 13);
  const std::string eyesBottom =
      Run(kDarkShade, 13) + Run(kLowerHalf, 5) + Run(kDarkShade, 10) + Run(kLowerHalf, 5) + Run(kDarkShade, 13);
  const std::string nose = Run(kDarkShade, 19) + std::string(kSmallSquare) + Run(kDarkShade, 3) + std::string(kSmallSquare) + Run(kDarkShade, 20);
  return {
      "The following is an example of the ERROR SCREEN showing placement of",
      "the prompts you will be asked to change." + Blanks(31),
      DateTimeBorder(73),
      empty,
      face(18, Run(kDarkShade, 38), 15),
      row6,
      row7,
      face(15, Run(kDarkShade, 44), 12),
      face(14, eyesTop, 11),
      face(14, eyesBottom, 11),
      face(14, Run(kDarkShade, 46), 11),
      face(15, nose, 12),
      row7,
      row6,
      face(19, Run(kDarkShade, 6) + Run(kFullBlock, 24) + Run(kDarkShade, 6), 16),
      face(20, Run(kDarkShade, 4) + Blanks(10) + "WRONG" + Blanks(11) + Run(kDarkShade, 4), 17),
      face(21, Run(kDarkShade, 4) + Run(kFullBlock, 24) + Run(kDarkShade, 4), 18),
      face(22, Run(kDarkShade, 30), 19),
      empty,
      Framed(Blanks(32) + "You Typed:" + Blanks(29)),
      empty,
      std::string(kDoubleBottomLeft) + Run(kDoubleHorizontal, 71) + std::string(kDoubleBottomRight),
      Blanks(26) + "Press <ENTER> to try again" + Blanks(21),
  };
}

std::vector<std::string> QuestionScreenExampleRows() {
  const std::string empty = Framed(Blanks(71));
  auto answer = [](char letter) {
    return Framed(Blanks(25) + letter + ": (An Answer goes here)" + Blanks(22));
  };
  return {
      "The following is an example of the QUESTION SCREEN showing placement of",
      "the prompts you will be asked to change." + Blanks(31),
      "",
      DateTimeBorder(73),
      empty,
      Framed(Blanks(31) + "QUESTION" + Blanks(32)),
      empty,
      Framed(Blanks(19) + "(Your question will be on this line)" + Blanks(16)),
      empty,
      Framed(Blanks(32) + "ANSWERS" + Blanks(32)),
      empty,
      answer('A'),
      answer('B'),
      answer('C'),
      answer('D'),
      empty,
      Framed(Blanks(19) + "Please Enter the Correct Answer:" + Blanks(20)),
      empty,
      empty,
      empty,
      "",
  };
}

void ShowErrorScreenExample() {
  console::ClearScreen();
  Bell();
  WriteRows(ErrorScreenExampleRows());
}

void ShowQuestionScreenExample() {
  console::ClearScreen();
  Bell();
  WriteRows(QuestionScreenExampleRows());
}

}  // namespace setup

#include "setup/examples.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/clock.h"
#include "console/console.h"
#include "console/text_lines.h"
#include "setup/defaults.h"
#include "setup/input.h"
#include "text/messages.h"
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

std::string Run(std::string_view c, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += c;
  return s;
}
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
std::size_t Columns(std::string_view s) { return text::ProgramText::Columns(s); }

// A name right-aligned in a field of six columns.
std::string Field(const std::string& name) {
  const std::size_t columns = Columns(name);
  return columns >= 6 ? name : Blanks(6 - columns) + name;
}

// A text in a room of `room` columns: where the English of its place stood (`left`
// blanks before a text of `english` columns), a longer or shorter one about the same
// middle, never past the room.
std::string Placed(std::string_view s, std::size_t left, std::size_t english, std::size_t room) {
  const long width = static_cast<long>(Columns(s));
  const long at = static_cast<long>(left) + (static_cast<long>(english) - width) / 2;
  const long most = std::max(0L, static_cast<long>(room) - width);
  return console::PlacedIn(s, static_cast<std::size_t>(std::clamp(at, 0L, most)), room);
}

// The sample date and time of the pictures' top borders, in the study program's
// pictures (the names of the day and the month in the learner's language).
std::string SampleDate() { return console::FormatPicture("www nnn dd yyyy", {1992, 2, 10, 1, 15, 46, 32}); }
std::string SampleTime() { return console::FormatPicture("hh:mm:ss te", {1992, 2, 10, 1, 15, 46, 32}); }

// The top border of a frame of width w with the sample date and time in it.
std::string DateTimeBorder(std::size_t w) {
  std::string s(kDoubleTopLeft);
  s += kDoubleHorizontal;
  s += ' ';
  s += SampleDate();
  s += ' ';
  s += Run(kDoubleHorizontal, w - 34);
  s += ' ';
  s += SampleTime();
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

// The lines that introduce a picture: the first as it is, the others filled out to
// the picture's 71 columns.
void AddIntroduction(std::vector<std::string>& rows, const std::string& lines) {
  const std::vector<std::string> split = console::LinesWithin(lines, 79);
  for (std::size_t i = 0; i < split.size(); ++i) rows.push_back(i == 0 ? split[i] : console::PlacedIn(split[i], 0, 71));
}

// A settings text as the pictures show it: without the blanks at its end.
std::string Shown(int line) {
  std::string s = DefaultSettingsText(line);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One entry of the sample menu bar: a field of six columns after `gap` blanks.
struct BarEntry {
  int gap;
  std::string name;
};

}  // namespace

std::vector<std::string> MenuBarSampleRows(MenuBarVariant variant, const files::StudySettings& settled) {
  // The names settled so far, then the placeholders of the rest, as the study program's
  // bar looks at that point; which one is asked for, and each variant's own spacing
  // and width.
  const auto named = [&](int k) { return settled.topicNames[static_cast<std::size_t>(k - 1)]; };
  const std::string edit = DefaultSettingsText(7), quit = DefaultSettingsText(8);
  std::vector<BarEntry> entries;
  std::size_t asked = 0, lead = 0, trail = 5, width = 77;
  const auto topics = [&](std::initializer_list<int> gaps, int first) {
    int k = 1;
    for (int gap : gaps) {
      entries.push_back({gap, k < first ? named(k) : SampleTopicName(k)});
      ++k;
    }
  };
  switch (variant) {
    case MenuBarVariant::Topic1:
      topics({0, 3, 3, 4, 3, 3}, 1);
      entries.push_back({1, edit});
      entries.push_back({2, quit});
      lead = 1;
      trail = 3;
      asked = 0;
      break;
    case MenuBarVariant::Topic2:
      topics({0, 4, 3, 4, 3, 3}, 2);
      entries.push_back({1, edit});
      entries.push_back({0, quit});
      asked = 1;
      break;
    case MenuBarVariant::Topic3:
      topics({0, 3, 4, 4, 3, 3}, 3);
      entries.push_back({1, edit});
      entries.push_back({0, quit});
      asked = 2;
      break;
    case MenuBarVariant::Topic4:
      topics({0, 3, 3, 4, 4, 3}, 4);
      entries.push_back({2, edit});
      entries.push_back({1, quit});
      trail = 3;
      asked = 3;
      break;
    case MenuBarVariant::Topic5:
      topics({0, 3, 4, 4, 3, 3}, 5);
      entries.push_back({1, edit});
      entries.push_back({0, quit});
      asked = 4;
      break;
    case MenuBarVariant::Topic6:
      topics({0, 3, 3, 3, 4, 4}, 6);
      entries.push_back({1, edit});
      entries.push_back({0, quit});
      asked = 5;
      break;
    case MenuBarVariant::EditWord:
      topics({0, 3, 3, 3, 3, 3}, 7);
      entries.push_back({2, edit});
      entries.push_back({2, quit});
      trail = 2;
      width = 75;
      asked = 6;
      break;
    case MenuBarVariant::QuitWord:
      topics({0, 2, 2, 2, 2, 3}, 7);
      entries.push_back({3, settled.editWord});
      entries.push_back({1, quit});
      trail = 4;
      width = 73;
      asked = 7;
      break;
  }
  std::string bar = Blanks(lead);
  // Where the carets start: under the entry asked for, as wide as its field, about its
  // name's middle (one column wider than a four-letter word on either side).
  std::size_t caret = 0;
  std::size_t borrowed = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::size_t gap = static_cast<std::size_t>(entries[i].gap);
    // A word that fills its field right after another (a six-letter EDIT and QUIT, as
    // some languages have them) keeps a blank from it, taken from the bar's end.
    if (gap == 0 && i > 0 && Columns(entries[i].name) >= 6) {
      gap = 1;
      ++borrowed;
    }
    bar += Blanks(gap);
    if (i == asked) {
      const std::size_t spare = 6 - std::min<std::size_t>(6, Columns(entries[i].name));
      caret = 3 + Columns(bar) + spare - spare / 2;
    }
    bar += Field(entries[i].name);
  }
  bar += Blanks(trail > borrowed ? trail - borrowed : 0);
  const std::size_t a = (width - 19) / 2;  // 29, 28, 27 for the widths 77, 75, 73

  std::vector<std::string> rows;
  rows.push_back(DateTimeBorder(width));
  rows.push_back(Framed(std::string(" ") + kMixedTopLeft + Run(kDoubleHorizontal, a) + " TORVA 2.1  " +
                        Run(kDoubleHorizontal, a + 1) + kMixedTopRight + " "));
  rows.push_back(Framed(std::string(" ") + kSingleVertical + bar + kSingleVertical + " "));
  rows.push_back(Framed(std::string(" ") + kMixedBottomLeft + Run(kDoubleHorizontal, width - 6) + kMixedBottomRight +
                        " "));
  rows.push_back(Blanks(caret) + "^^^^^^ ");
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
  std::vector<std::string> rows;
  // TRANSLATORS: Above tvset's picture of the wrong-answer screen. [room 79]
  AddIntroduction(rows, _("The following is an example of the ERROR SCREEN showing placement of\n"
                          "the prompts you will be asked to change."));
  const std::vector<std::string> picture = {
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
      face(20, Run(kDarkShade, 4) + Placed(Shown(12), 10, 5, 26) + Run(kDarkShade, 4), 17),
      face(21, Run(kDarkShade, 4) + Run(kFullBlock, 24) + Run(kDarkShade, 4), 18),
      face(22, Run(kDarkShade, 30), 19),
      empty,
      Framed(Placed(Shown(13), 32, 10, 71)),
      empty,
      std::string(kDoubleBottomLeft) + Run(kDoubleHorizontal, 71) + std::string(kDoubleBottomRight),
      Placed(Shown(14), 26, 26, 73),
  };
  rows.insert(rows.end(), picture.begin(), picture.end());
  return rows;
}

std::vector<std::string> QuestionScreenExampleRows() {
  const std::string empty = Framed(Blanks(71));
  // TRANSLATORS: In tvset's picture of the quiz screen, in place of each answer, after
  // its letter ("A: "). [room 45]
  const std::string sampleAnswer = _("(An Answer goes here)");
  auto answer = [&](char letter) { return Framed(Placed(std::string(1, letter) + ": " + sampleAnswer, 25, 24, 71)); };
  std::vector<std::string> rows;
  // TRANSLATORS: Above tvset's picture of the quiz screen. [room 79]
  AddIntroduction(rows, _("The following is an example of the QUESTION SCREEN showing placement of\n"
                          "the prompts you will be asked to change."));
  // TRANSLATORS: In tvset's picture of the quiz screen, where the question will stand.
  // [room 71]
  const std::string sampleQuestion = _("(Your question will be on this line)");
  const std::vector<std::string> picture = {
      "",
      DateTimeBorder(73),
      empty,
      Framed(Placed(Shown(9), 31, 8, 71)),
      empty,
      Framed(Placed(sampleQuestion, 19, 36, 71)),
      empty,
      Framed(Placed(Shown(10), 32, 7, 71)),
      empty,
      answer('A'),
      answer('B'),
      answer('C'),
      answer('D'),
      empty,
      Framed(Placed(Shown(11), 19, 32, 71)),
      empty,
      empty,
      empty,
      "",
  };
  rows.insert(rows.end(), picture.begin(), picture.end());
  return rows;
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

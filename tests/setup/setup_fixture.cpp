#include "tests/setup/setup_fixture.h"

#include <stdexcept>

#include "setup/configuration.h"

namespace setup_testing {
namespace {

std::string Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

std::string Field(const std::string& name) { return std::string(6 - std::min<std::size_t>(6, name.size()), ' ') + name; }

std::string Token(const std::string& t, const files::StudySettings* names) {
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
  if (t.size() == 2 && t[0] == 'N' && t[1] >= '1' && t[1] <= '6') {
    if (!names) throw std::invalid_argument("names needed for " + t);
    return Field(names->topicNames[static_cast<std::size_t>(t[1] - '1')]);
  }
  if (t == "E") {
    if (!names) throw std::invalid_argument("names needed for E");
    return Field(names->editWord);
  }
  std::size_t used = 0;
  const int number = std::stoi(t, &used);
  const std::string rest = Trim(t.substr(used));
  if (rest == "blank" || rest == "blanks") return std::string(static_cast<std::size_t>(number), ' ');
  if (rest.empty()) return std::string(1, static_cast<char>(number));
  for (std::string_view times : {"×", "x"}) {
    if (rest.rfind(times, 0) == 0) {
      return std::string(static_cast<std::size_t>(std::stoi(rest.substr(times.size()))), static_cast<char>(number));
    }
  }
  throw std::invalid_argument("bad token: " + t);
}

}  // namespace

std::string Notation(std::string_view row, const files::StudySettings* names) {
  std::string out, token;
  bool quoted = false;
  for (std::size_t i = 0; i <= row.size(); ++i) {
    if (i == row.size() || (!quoted && row[i] == ',')) {
      const std::string t = Trim(token);
      if (!t.empty()) out += Token(t, names);
      token.clear();
      continue;
    }
    if (row[i] == '"') quoted = !quoted;
    token += row[i];
  }
  return out;
}

std::vector<std::string> ExpectedMenuBar(int variant, const files::StudySettings& names) {
  struct Bar {
    int width;
    const char* content;
    int caretBlanks;
  };
  static const Bar kBars[8] = {
      {77, R"(1 blank, "TOPIC1   TOPIC2   TOPIC3    TOPIC4   TOPIC5   TOPIC6   EDIT    QUIT", 3 blanks)", 4},
      {77, R"(N1, 4 blanks, "TOPIC2   TOPIC3    TOPIC4   TOPIC5   TOPIC6   EDIT  QUIT", 5 blanks)", 13},
      {77, R"(N1, 3 blanks, N2, 4 blanks, "TOPIC3    TOPIC4   TOPIC5   TOPIC6   EDIT  QUIT", 5 blanks)", 22},
      {77, R"(N1, 3 blanks, N2, 3 blanks, N3, 4 blanks, "TOPIC4    TOPIC5   TOPIC6    EDIT   QUIT", 3 blanks)", 31},
      {77, R"(N1, 3 blanks, N2, 4 blanks, N3, 4 blanks, N4, 3 blanks, "TOPIC5   TOPIC6   EDIT  QUIT", 5 blanks)", 41},
      {77, R"(N1, 3 blanks, N2, 3 blanks, N3, 3 blanks, N4, 4 blanks, N5, 4 blanks, "TOPIC6   EDIT  QUIT", 5 blanks)",
       50},
      {75, R"(N1, 3 blanks, N2, 3 blanks, N3, 3 blanks, N4, 3 blanks, N5, 3 blanks, N6, 4 blanks, "EDIT    QUIT", 2 blanks)",
       57},
      {73, R"(N1, 2 blanks, N2, 2 blanks, N3, 2 blanks, N4, 2 blanks, N5, 3 blanks, N6, 3 blanks, E, 3 blanks, "QUIT", 4 blanks)",
       61},
  };
  const Bar& bar = kBars[variant];
  const int w = bar.width;
  const int a = w == 77 ? 29 : w == 75 ? 28 : 27;
  auto n = [](int v) { return std::to_string(v); };
  return {
      Notation("201, 205, 1 blank, \"Mon Feb 10 1992\", 1 blank, 205 × " + n(w - 34) +
               ", 1 blank, \"03:46:32 pm\", 1 blank, 205, 187"),
      Notation("186, 1 blank, 213, 205 × " + n(a) + ", 1 blank, \"TORVA 2.1\", 2 blanks, 205 × " + n(a + 1) +
               ", 184, 1 blank, 186"),
      Notation("186, 1 blank, 179, " + std::string(bar.content) + ", 179, 1 blank, 186", &names),
      Notation("186, 1 blank, 212, 205 × " + n(w - 6) + ", 190, 1 blank, 186"),
      Notation(n(bar.caretBlanks) + " blanks, \"^^^^^^\", 1 blank"),
  };
}

std::vector<std::string> ExpectedErrorScreen() {
  std::vector<std::string> r = {
      "",  // rows are 1-based below
      Notation("\"The following is an example of the ERROR SCREEN showing placement of\""),
      Notation("\"the prompts you will be asked to change.\", 31 blanks"),
      Notation("201, 205, 1 blank, \"Mon Feb 10 1992\", 1 blank, 205 × 39, 1 blank, \"03:46:32 pm\", 1 blank, 205, 187"),
      Notation("186, 71 blanks, 186"),
      Notation("186, 18 blanks, 178 × 38, 15 blanks, 186"),
      Notation("186, 17 blanks, 178 × 40, 14 blanks, 186"),
      Notation("186, 16 blanks, 178 × 42, 13 blanks, 186"),
      Notation("186, 15 blanks, 178 × 44, 12 blanks, 186"),
      Notation("186, 14 blanks, 178 × 13, 223 × 5, 178 × 10, 223 × 5, 178 × 13, 11 blanks, 186"),
      Notation("186, 14 blanks, 178 × 13, 220 × 5, 178 × 10, 220 × 5, 178 × 13, 11 blanks, 186"),
      Notation("186, 14 blanks, 178 × 46, 11 blanks, 186"),
      Notation("186, 15 blanks, 178 × 19, 254, 178 × 3, 254, 178 × 20, 12 blanks, 186"),
  };
  r.push_back(r[7]);  // row 13 as row 7
  r.push_back(r[6]);  // row 14 as row 6
  r.push_back(Notation("186, 19 blanks, 178 × 6, 219 × 24, 178 × 6, 16 blanks, 186"));
  r.push_back(Notation("186, 20 blanks, 178 × 4, 10 blanks, \"WRONG\", 11 blanks, 178 × 4, 17 blanks, 186"));
  r.push_back(Notation("186, 21 blanks, 178 × 4, 219 × 24, 178 × 4, 18 blanks, 186"));
  r.push_back(Notation("186, 22 blanks, 178 × 30, 19 blanks, 186"));
  r.push_back(r[4]);  // row 19 as row 4
  r.push_back(Notation("186, 32 blanks, \"You Typed:\", 29 blanks, 186"));
  r.push_back(r[4]);  // row 21 as row 4
  r.push_back(Notation("200, 205 × 71, 188"));
  r.push_back(Notation("26 blanks, \"Press <ENTER> to try again\", 21 blanks"));
  r.erase(r.begin());
  return r;
}

std::vector<std::string> ExpectedQuestionScreen() {
  const std::string side = Notation("186, 71 blanks, 186");
  auto answer = [](char letter) {
    return Notation(std::string("186, 25 blanks, \"") + letter + ": (An Answer goes here)\", 22 blanks, 186");
  };
  return {
      Notation("\"The following is an example of the QUESTION SCREEN showing placement of\""),
      Notation("\"the prompts you will be asked to change.\", 31 blanks"),
      "",
      Notation("201, 205, 1 blank, \"Mon Feb 10 1992\", 1 blank, 205 × 39, 1 blank, \"03:46:32 pm\", 1 blank, 205, 187"),
      side,
      Notation("186, 31 blanks, \"QUESTION\", 32 blanks, 186"),
      side,
      Notation("186, 19 blanks, \"(Your question will be on this line)\", 16 blanks, 186"),
      side,
      Notation("186, 32 blanks, \"ANSWERS\", 32 blanks, 186"),
      side,
      answer('A'),
      answer('B'),
      answer('C'),
      answer('D'),
      side,
      Notation("186, 19 blanks, \"Please Enter the Correct Answer:\", 20 blanks, 186"),
      side,
      side,
      side,
      "",
  };
}

std::string AsLines(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& r : rows) out += r + "\r\n";
  return out;
}

int SetupTest::RunBody(const std::function<void()>& body) {
  try {
    body();
  } catch (const console::HeadlessInputExhausted&) {
    console::Flush();
    return -1;
  } catch (const console::ProgramExit& e) {
    return e.code;
  }
  return 0;
}

int SetupTest::RunTvset() { return RunBody([] { setup::RunConfiguration(); }); }

std::string SetupTest::ScreenRow(int r) {
  std::string s = console::GetScreen().RowBytes(r);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

int SetupTest::Bells() const {
  int n = 0;
  for (const auto& t : rb->Tones()) n += t.hz == 800;
  return n;
}

}  // namespace setup_testing

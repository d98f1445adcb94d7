/*
 * Reads Aiken-format quiz text line by line through a three-state machine: a question line, then
 * options lettered in order, then an ANSWER line naming the right letters. Each complete question
 * goes to the sink. Each question that cannot be taken is reported as skipped, at the line of its
 * first fault, and reading goes on with the next question.
 */
#include "check/exchange/aiken_reader.h"

#include <optional>

#include "check/exchange/text_lines.h"
#include "text/messages.h"

namespace check::exchange {
namespace {

// The option's letter, for a line "A) text", "A. text" or "A)".
std::optional<char> OptionLabel(std::string_view line) {
  // Only an uppercase letter followed by "." or ")" counts, and a third character must be a blank,
  // so "A.B" or "Ax)" is ordinary text.
  if (line.size() < 2 || line[0] < 'A' || line[0] > 'Z' || (line[1] != '.' && line[1] != ')')) return std::nullopt;
  if (line.size() > 2 && line[2] != ' ' && line[2] != '\t') return std::nullopt;
  return line[0];
}

// Compares the first seven characters case-insensitively, so "answer: b" also counts.
bool IsAnswerLine(std::string_view line) { return AsciiUpper(line.substr(0, 7)) == "ANSWER:"; }

std::string Label(char letter) { return std::string(1, letter) + ")"; }

class AikenReader {
 public:
  explicit AikenReader(ReadSink& sink) : sink_(sink) {}

  void Read(std::string_view text) {
    LineReader lines(text);
    for (NumberedLine l; lines.Next(l);) Take(l.number, Trimmed(l.text));
    // A question still open when the text ends is skipped like any other question without an
    // answer.
    if (state_ != State::Idle) EndWithout(question_.line);
  }

 private:
  enum class State { Idle, Question, Options };

  void Take(int number, std::string_view line) {
    if (line.empty()) {
      // A blank line between questions changes nothing; only inside a question does it decide
      // whether the next text line starts a new one.
      blankBefore_ = state_ != State::Idle;
      return;
    }
    const bool afterBlank = blankBefore_;
    blankBefore_ = false;
    if (state_ == State::Idle) {
      if (IsAnswerLine(line)) return Skip(number, U_("an \"ANSWER:\" line with no question before it"));
      return Start(number, line);
    }

    const std::optional<char> label = OptionLabel(line);
    if (IsAnswerLine(line)) return Answer(number, line.substr(7));
    if (label) return Option(number, *label, line.substr(2));
    // Text that is neither: after a blank line the next question; else the question
    // goes on, or (among the options) the question breaks.
    if (afterBlank) {
      EndWithout(question_.line);
      return Start(number, line);
    }
    if (state_ == State::Question) {
      question_.question += ' ';
      question_.question += line;
    } else {
      Break(number, U_("line is neither an option (\"A) ...\") nor the \"ANSWER:\" line"));
    }
  }

  void Start(int number, std::string_view line) {
    question_ = ReadQuestion{};
    question_.line = number;
    question_.question = std::string(line);
    // Without this reset, a fault in an earlier question would be charged to this one.
    broken_.reset();
    state_ = State::Question;
  }

  void Option(int number, char label, std::string_view text) {
    // Options must run A, B, C in order; an out-of-place label is still added, so with A) then C)
    // the fault reads "C)" where "B)" was expected.
    const char expected = static_cast<char>('A' + question_.answers.size());
    if (label != expected) {
      // TRANSLATORS: {1} and {2} are options' labels ("C)").
      Break(number, text::Fill(U_("option \"{1}\" where \"{2}\" was expected"), {Label(label), Label(expected)}));
    }
    question_.AddAnswer(std::string(Trimmed(text)), false);
    state_ = State::Options;
  }

  void Answer(int number, std::string_view rest) {
    // Set first, so that whatever happens below, the next non-blank line starts a new question.
    state_ = State::Idle;
    if (broken_) return Skip(broken_->line, broken_->message);
    if (question_.answerCount == 0) {
      return Skip(number, U_("no options (\"A) ...\" lines) before the \"ANSWER:\" line"));
    }
    const std::string letters = AsciiUpper(Trimmed(rest));
    // One letter, maybe as "B)" or "B."; several letters separated by blanks, commas
    // or "and" name several right answers.
    std::vector<int> right;
    // count includes every letter named, right keeps at most kAnswersKept, and beyond holds the
    // first letter past the last option.
    int count = 0, beyond = -1;
    std::size_t i = 0;
    bool named = !letters.empty();
    while (i < letters.size() && named) {
      // "AND" is skipped only as a whole word, so "B AND D" gives right {1, 3} and count 2.
      if (letters.compare(i, 3, "AND") == 0 && (i + 3 == letters.size() || letters[i + 3] == ' ')) {
        i += 3;
      } else if (letters[i] >= 'A' && letters[i] <= 'Z' &&
                 (i + 1 == letters.size() || letters.find_first_of(" ,;.)", i + 1) == i + 1)) {
        const int r = letters[i] - 'A';
        // With three options, "ANSWER: D" sets beyond to 3 and the question is skipped.
        if (r >= question_.answerCount && beyond < 0) beyond = r;
        if (right.size() < kAnswersKept) right.push_back(r);
        ++count;
        ++i;
      } else if (letters[i] == ' ' || letters[i] == ',' || letters[i] == ';' || letters[i] == '.' || letters[i] == ')') {
        ++i;
      } else {
        named = false;
      }
    }
    if (!named || count == 0) {
      // TRANSLATORS: {1} is the rest of the line ("ANSWER: Paris").
      return Skip(number, text::Fill(U_("\"ANSWER:{1}\" names no option letter"), {Shortened(rest)}));
    }
    if (beyond >= 0) {
      // TRANSLATORS: {1} is a letter.
      return Skip(number, text::Fill(U_("\"ANSWER: {1}\" names no option of this question"),
                                     {std::string(1, static_cast<char>('A' + beyond))}));
    }
    question_.right = std::move(right);
    // rightCount can exceed the size of right when more letters were named than are kept.
    question_.rightCount = count;
    sink_.Question(std::move(question_));
  }

  // The question under way ended without its ANSWER line.
  void EndWithout(int line) {
    if (broken_) {
      Skip(broken_->line, broken_->message);
    } else if (state_ == State::Question) {
      Skip(line, U_("no options (\"A) ...\" lines) and no \"ANSWER:\" line"));
    } else {
      Skip(line, U_("no \"ANSWER:\" line after the options"));
    }
    state_ = State::Idle;
  }

  void Break(int number, std::string message) {
    // Only the first fault of a question is kept; later ones are dropped.
    if (!broken_) broken_ = ReadReport{number, std::move(message)};
  }

  // TRANSLATORS: {1} says why a question of a file imported is skipped.
  void Skip(int line, const std::string& message) { sink_.Report({line, text::Fill(U_("{1}: skipped"), {message})}); }

  ReadSink& sink_;
  State state_ = State::Idle;
  ReadQuestion question_;
  std::optional<ReadReport> broken_;
  bool blankBefore_ = false;
};

}  // namespace

void ReadAiken(std::string_view text, ReadSink& sink) { AikenReader(sink).Read(text); }

// Collects the questions and reports that the sink overload gives into one result.
ReadResult ReadAiken(std::string_view text) {
  return Collected([&](ReadSink& sink) { ReadAiken(text, sink); });
}

}  // namespace check::exchange

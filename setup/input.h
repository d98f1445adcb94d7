// TVSET's keyboard input: a stream of characters that the console fills a line at a
// time. The user types a line with echo and simple editing and ends it with Enter;
// the stream then holds the typed characters followed by CR LF. The dialogue reads
// from it one character or one bounded text at a time and discards the rest of a
// line explicitly, so whatever a question does not take never reaches the next one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace setup {

// Thrown when input piped in ends while the dialogue still waits for an answer.
struct InputEnded {};

class KeyboardStream {
 public:
  // The next character; waits for the user to enter a line when none is left.
  char ReadChar();
  // The same for a whole character of the program texts (program_text.h): its bytes.
  std::string ReadCharacter();
  // The next character without taking it (waits like ReadChar).
  char PeekChar();
  // Takes characters up to and including the next CR, and one LF right after it.
  void DiscardLine();
  // The same for the dialogue's very last Enter. Piped answers that end here instead
  // have given everything the dialogue asks for, so their end is no failure.
  void DiscardLastLine();

 private:
  void Fill();
  std::string buffer_;
  std::size_t pos_ = 0;
};

// Writes question at the cursor (no line end), reads one answer character and
// discards the rest of the line. Enter alone answers with the CR itself; the
// discarding then also takes the next line the user enters.
std::string AskYesNo(KeyboardStream& in, std::string_view question);

// Reads the start of the next line that takes at most max columns, in whole characters
// (stopping at its CR), then discards the rest of the line. The text may be empty.
std::string ReadTextLine(KeyboardStream& in, std::size_t max);

// The text in upper case in place, by the rule the quiz compares typed answers with
// (files/quiz_rules.h: composed, then Unicode's simple mapping: "étude" becomes "ÉTUDE",
// "физика" "ФИЗИКА", e and U+0301 one "É").
void UpperCase(std::string& text);

// The answer is yes: the letter of the learner's language, or Y, in either case
// (text/messages.h).
bool IsYes(std::string_view answer);

// Sounds the bell: the BEL character written to the console.
void Bell();

}  // namespace setup

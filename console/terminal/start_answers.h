// What the terminal says of itself when a full-screen or teletype program starts: asked
// once, before the program draws anything, in one write answered in one round trip:
//   CSI > c             secondary device attributes: the innermost multiplexer answers
//                       them itself (GNU screen with 83, tmux with 84), whatever the
//                       environment variables say (GNU screen started inside tmux has
//                       both TMUX and STY, and only the terminal that answers knows
//                       which is inside)
//   DCS $ q SP q ST     the cursor's shape now (DECRQSS of DECSCUSR), to give it back
//                       exactly as it was found (not asked where a multiplexer may answer)
//   CSI c               primary device attributes: every terminal answers them, so
//                       their answer ends the question
// The replies come as the input parser hands them over (each whole, one after the
// other); StartAnswers reads them, and anything else among them is not its business.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console::terminal {

// The question: who answers (for a full-screen program: a teletype program has no mouse
// to switch off for GNU screen), and the cursor's shape (not where a multiplexer may be
// the one that answers: GNU screen passes a control string on to the terminal outside
// it as text).
std::string StartQuestion(bool whoAnswers, bool cursorShape);

class StartAnswers {
 public:
  // Replies as the input parser gives them, in any number of calls.
  void Read(std::string_view replies);
  // The primary device attributes came: nothing more is coming.
  bool Complete() const { return complete_; }
  // The secondary device attributes' first number (the terminal's type), if they came.
  std::optional<int> TerminalType() const { return type_; }
  bool IsGnuScreen() const { return type_ == kGnuScreen; }
  // The cursor's shape as the terminal reported it (0..6), if it did.
  std::optional<int> CursorStyle() const { return cursorStyle_; }

  static constexpr int kGnuScreen = 83;  // 'S'

 private:
  void One(std::string_view reply);
  bool complete_ = false;
  std::optional<int> type_, cursorStyle_;
};

}  // namespace console::terminal

// The commands of the memo editor that change the text or move the cursor.
#include <algorithm>
#include <optional>

#include "memo/memo_text.h"
#include "text/normalize.h"

namespace memo {

void MemoText::InsertBlanks(int at, int count) {
  lineBuf_.insert(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count), ' ');
}

bool MemoText::IndentLine(int indent) {
  if (tail_ || Len() + indent > kMaxLineBuf || !HasRoom(indent)) return false;
  InsertBlanks(1, indent);
  return true;
}

void MemoText::EraseChars(int at, int count) {
  lineBuf_.erase(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count));
}

void MemoText::ReplaceChars(int at, int count, Unit ch) {
  const Unit units[] = {ch, text::RightHalf(ch)};
  lineBuf_.replace(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count), units,
                   static_cast<std::size_t>(UnitsOf(ch)));
}

int MemoText::CharAt(int c) const {
  return c < Len() && text::IsRightHalf(Ch(c + 1)) ? 2 : 1;
}

bool MemoText::BreaksAfter(int c) const {
  if (c >= Len()) return true;
  return Ch(c) == ' ' || Ch(c + 1) == ' ' || text::IsRightHalf(Ch(c)) || CharAt(c + 1) == 2;
}

void MemoText::SnapColumn() {
  if (col_ >= 2 && col_ <= Len() && text::IsRightHalf(Ch(col_))) col_ -= 1;
}

void MemoText::DoEditCommand(Command command, console::KeyWord key, KeySource source) {
  source_ = source;
  switch (command) {
    case cmdChar:
      InsertChar(UnitOfKey(key));
      break;
    case cmdSelect: NewLine(true); break;
    case cmdInsertLine: NewLine(false); break;
    case cmdRestoreLine: RestoreLine(); break;
    case cmdHome: col_ = 1; break;
    case cmdEnd: col_ = std::min(Len() + 1, kMaxColumn); break;
    case cmdLeft:
      if (col_ > 1) col_ -= 1;
      break;
    case cmdRight:
      if (col_ < kMaxColumn) col_ = std::min(col_ + CharAt(col_), kMaxColumn);
      break;
    case cmdUp:
      if (curLine_ > 1) GoToLine(curLine_ - 1, true);
      break;
    case cmdDown:
      if (curLine_ < lineCount_) GoToLine(curLine_ + 1, true);
      break;
    case cmdScrollUp: ScrollUpOne(); break;
    case cmdScrollDown: ScrollDownOne(); break;
    case cmdWordLeft: WordLeft(); break;
    case cmdWordRight: WordRight(); break;
    case cmdPageUp: PageUp(); break;
    case cmdPageDown: PageDown(); break;
    case cmdWindowTop: GoToLine(topLine_, true); break;
    case cmdWindowBottom: GoToLine(std::min(topLine_ + H(), lineCount_), true); break;
    case cmdTextStart: TextStart(); break;
    case cmdTextEnd: TextEnd(); break;
    case cmdBackspace: Backspace(); break;
    case cmdDeleteChar: DeleteChar(); break;
    case cmdDeleteToLineEnd: DeleteToLineEnd(); break;
    case cmdDeleteLine: DeleteLine(); break;
    case cmdDeleteWord: DeleteWord(); break;
    case cmdToggleInsert: ToggleInsert(); break;
    case cmdTab: Tab(); break;
    case cmdToggleIndent: options_ ^= kAutoIndent; break;
    case cmdToggleWrap: options_ ^= kWordWrap; break;
    case cmdReformatParagraph:
      if (WordWrapMode()) {
        StoreLine(true);
        ReformatParagraph(true);
        CheckLineLimit();
      }
      break;
    case cmdReformatAll:
      if (WordWrapMode()) {
        ReformatAll();
        CheckLineLimit();
      }
      break;
    default:
      if (EndsEditLoop(command)) StoreLine(true);
      break;
  }
  source_ = KeySource::kTyped;
  SnapColumn();
  // A deletion may have brought a lone CR and a lone LF together: they are a line
  // break from now on, so the line is stored and ends there.
  if (LineHoldsBreak()) StoreLine(false);
}

// ---- typing -----------------------------------------------------------------------------

void MemoText::InsertChar(Unit ch) {
  if (!text::IsCp437(ch) && AttachToPrevious(ch)) return;
  const int len = Len();
  const int c = col_;
  const int w = UnitsOf(ch);  // a wide character takes its cell and the next
  const bool insert = InsertMode();
  const bool wrap = WordWrapMode();
  const bool wrapAllowed = ch != ' ' || (len == kMaxLineLength && insert);
  if (c + w - 1 >= kMaxColumn) return;
  if (ch == kCtrlZ) return;  // it would end the text when the file is read again
  if (!insert) {
    if (c <= len) {
      // One character replaces one character, whatever cells either takes.
      const int n = CharAt(c);
      if (w > n && (len + w - n > kMaxLineBuf || !HasRoom(w - n))) return;
      ReplaceChars(c, n, ch);
    } else if (ch != ' ' && HasRoom(c - len - 1 + w)) {
      lineBuf_.resize(static_cast<std::size_t>(c - 1), ' ');
      ReplaceChars(c, 0, ch);
    }
    col_ = c + w;
  } else {
    if (len + w > kMaxLineLength && !wrap) return;
    if (c > len) {
      if (ch == ' ') {
        col_ = c + 1;
      } else if (HasRoom(c - len - 1 + w)) {
        lineBuf_.resize(static_cast<std::size_t>(c - 1), ' ');
        ReplaceChars(c, 0, ch);
        col_ = c + w;
      }
    } else {
      // A line already at the most the current line holds would have to drop its
      // last character to take one more: refuse instead.
      if (len + w > kMaxLineBuf) return;
      if (HasRoom(w)) {
        ReplaceChars(c, 0, ch);
        col_ = c + w;
      }
    }
  }
  if (wrap && col_ > wrapMargin_ && Len() > wrapMargin_ && wrapAllowed) WrapLine(true);
}

bool MemoText::AttachToPrevious(Unit ch) {
  if (col_ < 2 || col_ - 1 > Len()) return false;
  int at = col_ - 1;
  if (text::IsRightHalf(Ch(at))) at -= 1;
  const std::optional<text::Glyph> joined = text::Attach(Ch(at), text::CodePointOf(ch));
  if (!joined) return false;
  // The mark is taken; a character that grows wide with it needs the room for its half.
  const int n = CharAt(at);
  const int w = UnitsOf(*joined);
  if (w > n && (Len() + w - n > kMaxLineBuf || at + w > kMaxColumn || !HasRoom(w - n))) return true;
  ReplaceChars(at, n, *joined);
  col_ += w - n;
  return true;
}

// The column the wrapped part starts at (0: nothing to wrap). The line keeps its words up
// to the margin; a word that crosses it goes whole, and a word longer than the margin is
// cut there. Text in a script without blanks breaks on either side of a wide character.
int MemoText::FindWrapPoint() const {
  const int len = Len();
  const int m = wrapMargin_;
  if (len <= m) return 0;
  // p: the last column of the word at the margin (of the one before it, at a blank).
  int p = m;
  if (Ch(p) == ' ') {
    while (p >= 1 && Ch(p) == ' ') --p;
  } else {
    while (p < len && !BreaksAfter(p)) ++p;
  }
  if (p > m) {
    int s = p;  // where that word starts
    while (s > 1 && !BreaksAfter(s - 1)) --s;
    if (s == 1) {
      p = text::IsRightHalf(Ch(m + 1)) ? m - 1 : m;  // one word longer than the margin: cut it there
    } else {
      p = s - 1;
      while (p >= 1 && Ch(p) == ' ') --p;
    }
  }
  int q = p + 1;
  while (q <= len && Ch(q) == ' ') ++q;
  return q > len ? 0 : q;
}

// Word wrap of the current line: what follows the wrap point goes to a new line below,
// with the line's indentation when auto-indent is on, and the cursor goes with its
// character. kMade, or what loading the new line needed: a line that was already long
// may still be too long to edit.
MemoText::Break MemoText::WrapLine(bool limited) {
  StoreLine(true);
  const int w = FindWrapPoint();
  if (w == 0) return Break::kNone;
  int indent = 0;
  if (IndentsNewLines()) {
    while (indent < Len() && Ch(indent + 1) == ' ') ++indent;
    if (indent == Len()) indent = 0;
  }
  if (!SplitLine(curLine_, w)) return Break::kRefused;
  const Break next = LoadLine(curLine_ + 1, limited);
  if (indent > 0 && w > indent + 1 && IndentLine(indent)) {
    StoreLine(true);
  } else {
    indent = 0;
  }
  col_ = col_ < w ? 1 : col_ - (w - 1);
  col_ = std::min(col_ + indent, kMaxColumn);
  savedCol_ = col_;
  hScroll_ = 0;
  redrawAll_ = true;
  return next == Break::kNone ? Break::kMade : next;
}

void MemoText::NewLine(bool down) {
  int indent = 0;
  while (indent < Len() && Ch(indent + 1) == ' ') ++indent;
  if (indent == Len()) indent = 0;  // a line of blanks has no indentation
  if (col_ <= indent) indent = 0;
  const int c0 = col_;
  const bool insert = InsertMode();
  bool indentNewLine = false;
  if (insert || !down) {
    StoreLine(true);
    indentNewLine = IndentsNewLines() && indent > 0 && col_ <= Len();
    if (col_ > Len()) col_ = Len() + 1;
    // The indentation goes into the new line only after the split was made: a split
    // refused for lack of room leaves the line exactly as it was.
    const bool split = SplitLine(curLine_, col_);
    redrawAll_ = true;
    if (!split) return;
  }
  if (!down) {
    col_ = c0;
    if (indentNewLine) {
      const int line = curLine_;
      LoadLine(line + 1, true);
      IndentLine(indent);
      StoreLine(true);
      LoadLine(line, true);
    } else {
      LoadLine(curLine_, true);
    }
  } else {
    GoToLine(curLine_ + 1, true);
    if (indentNewLine) IndentLine(indent);
    col_ = (insert && IndentsNewLines()) ? indent + 1 : 1;
  }
  savedCol_ = col_;
}

// ---- deleting ----------------------------------------------------------------------------

void MemoText::Backspace() {
  if (col_ >= 2) {
    col_ -= 1;
    SnapColumn();
    if (col_ <= Len()) EraseChars(col_, CharAt(col_));
  } else if (curLine_ > 1) {
    GoToLine(curLine_ - 1, true);
    col_ = std::min(Len() + 1, kMaxColumn);
    JoinLines(curLine_ + 1);
    LoadLine(curLine_, true);
    redrawAll_ = true;
    savedCol_ = col_;
  }
}

void MemoText::DeleteChar() {
  if (col_ <= Len()) EraseChars(col_, CharAt(col_));
}

void MemoText::DeleteToLineEnd() {
  if (col_ <= Len()) lineBuf_.resize(static_cast<std::size_t>(col_ - 1));
}

void MemoText::DeleteLine() {
  if (curLine_ >= lineCount_) {
    lineBuf_.clear();
    col_ = 1;
    StoreLine(true);
    // A line edited in its first part only (no room to break it) shows the rest now.
    if (tail_) LoadLine(curLine_, true);
  } else {
    RemoveLine(curLine_);
    col_ = 1;
    LoadLine(curLine_, true);
    redrawAll_ = true;
  }
}

void MemoText::DeleteWord() {
  if (col_ <= Len()) {
    int i = col_;
    const Unit first = Ch(col_);
    if (first != ' ') {
      const bool word = IsWordChar(first);
      while (i <= Len() && Ch(i) != ' ' && IsWordChar(Ch(i)) == word) ++i;
    }
    while (i <= Len() && Ch(i) == ' ') ++i;
    EraseChars(col_, i - col_);
  } else if (curLine_ < lineCount_) {
    // Beyond the end of the line: the next line joins it at the cursor. The line never
    // passes 254 units here, since the cursor stops at column 255.
    if (col_ > Len() + 1) {
      const int pad = col_ - Len() - 1;
      if (!HasRoom(pad)) return;
      lineBuf_.append(static_cast<std::size_t>(pad), ' ');
    }
    StoreLine(false);
    JoinLines(curLine_ + 1);
    LoadLine(curLine_, true);
    redrawAll_ = true;
  }
}

// ---- tab, restore, modes ----------------------------------------------------------------------

void MemoText::Tab() {
  const int target = kTabSize * ((col_ - 1) / kTabSize + 1) + 1;
  if (InsertMode() && col_ <= Len()) {
    const int n = target - col_;
    if (target <= wrapMargin_ && kMaxLineLength - Len() > n && HasRoom(n)) {
      InsertBlanks(col_, n);
      col_ = target;
    }
  } else {
    col_ = std::min(target, kMaxColumn);
  }
}

void MemoText::RestoreLine() {
  lineBuf_ = lineCopy_;
  col_ = savedCol_;
}

void MemoText::ToggleInsert() {
  options_ ^= kInsert;
  view_->ApplyInsertMode();
}

// ---- movement -------------------------------------------------------------------------------

void MemoText::WordLeft() {
  if (col_ > 1) {
    int i = std::min(col_, Len() + 1) - 1;
    while (i >= 1 && !IsWordChar(Ch(i))) --i;
    while (i >= 1 && IsWordChar(Ch(i))) --i;
    col_ = i + 1;
  } else if (curLine_ > 1) {
    GoToLine(curLine_ - 1, true);
    col_ = std::min(Len() + 1, kMaxColumn);
    savedCol_ = col_;
  }
}

void MemoText::WordRight() {
  if (col_ <= Len()) {
    int i = col_;
    while (i <= Len() && IsWordChar(Ch(i))) ++i;
    while (i <= Len() && !IsWordChar(Ch(i))) ++i;
    col_ = std::min(i, kMaxColumn);
  } else if (curLine_ < lineCount_) {
    GoToLine(curLine_ + 1, true);
    col_ = 1;
    savedCol_ = 1;
  }
}

MemoText::Break MemoText::TextStart() {
  SetTopLine(1, true);
  const Break b = GoToLine(1, true);
  col_ = 1;
  savedCol_ = 1;
  return b;
}

void MemoText::TextEnd() {
  if (curLine_ < lineCount_ - H()) SetTopLine(lineCount_ - H(), true);
  GoToLine(lineCount_, true);
  col_ = std::min(Len() + 1, kMaxColumn);
  savedCol_ = col_;
}

void MemoText::PageUp() {
  if (topLine_ > 1) {
    if (curLine_ < H()) {
      SetTopLine(1, true);
      GoToLine(1, true);
    } else {
      const int d = curLine_ - topLine_;
      SetTopLine(topLine_ - H(), true);
      GoToLine(topLine_ + d, true);
    }
  } else {
    GoToLine(1, true);
  }
}

void MemoText::PageDown() {
  if (topLine_ >= lineCount_) return;
  if (lineCount_ <= H() + 1) {
    SetTopLine(lineCount_, true);
    GoToLine(lineCount_, true);
  } else {
    const int d = curLine_ - topLine_;
    SetTopLine(topLine_ + H(), true);
    GoToLine(topLine_ + d, true);
  }
}

void MemoText::ScrollUpOne() {
  if (topLine_ < 2) return;
  StoreLine(true);
  ScrollBy(-1);
  if (curLine_ > topLine_ + H()) GoToLine(topLine_ + H(), true);
}

void MemoText::ScrollDownOne() {
  if (topLine_ >= lineCount_) return;
  StoreLine(true);
  ScrollBy(1);
  if (curLine_ < topLine_) GoToLine(topLine_, true);
}

// ---- reformatting -------------------------------------------------------------------------------
//
// A reformat joins the lines of a paragraph and wraps them at the margin. It goes on
// from line to line while the line breaks it needs are made; a break refused (no room
// in the buffer, or too many lines), a line it cannot wrap, or the paragraph's end
// stops it. A stop that comes from a break or a wrap carries over to the next
// paragraph of a whole-text reformat, which then wraps its first line only: joining
// more lines would only make more breaks to refuse.

void MemoText::ReformatProgress(bool wasSuspended) {
  if (wasSuspended && curLine_ % 16 == 0) view_->UpdateStatus();
}

// Wraps the current line until it fits the margin. progress: a long reformat that
// updates the status line.
bool MemoText::WrapLongLine(bool goOn, bool progress) {
  while (Len() > wrapMargin_ && goOn) {
    ReformatProgress(progress);
    const int before = lineCount_;
    goOn = GoesOn(WrapLine(false), goOn);
    // A line that offers no wrap point (only possible for a line that could not be
    // broken for lack of room) ends the paragraph instead of looping.
    if (lineCount_ == before && Len() > wrapMargin_) goOn = false;
  }
  return goOn;
}

// The next line joins the current one when it is part of the paragraph (not empty,
// not only blanks) and either is indented or its first word fits the margin; else the
// reformat moves on to it, or ends at it.
bool MemoText::JoinNextLine(bool goOn, bool progress) {
  const int next = curLine_ + 1;
  const int start = LineStart(next);
  const int len = LineLength(next);
  int s = 0;
  while (s < len && At(start + s) == ' ') ++s;
  if (len == 0 || s == len) return false;  // the paragraph's end
  // A wide character on either side of the join needs no blank between the two lines
  // (a script without blanks); elsewhere one blank keeps the words apart.
  const auto wideAt = [&](int p) { return p < start + len - 1 && text::IsRightHalf(At(p + 1)); };
  const int gap = s == 0 && !(Len() > 0 && text::IsRightHalf(Ch(Len()))) && !wideAt(start) ? 1 : 0;
  bool canJoin = true;
  if (s == 0) {
    int word = 0;
    while (word < len && CodeOf(At(start + word)) > ' ' &&
           !(word > 0 && (text::IsRightHalf(At(start + word - 1)) || wideAt(start + word)))) {
      ++word;
    }
    canJoin = Len() + word <= wrapMargin_;
  }
  // A joined line longer than the current line can hold would be broken again at once
  // when loaded, and joined again, for ever: such a line is taken on its own.
  const int joined = s == 0 ? Len() + gap + len : Len() + len - (s - 1);
  if (joined > kMaxLineBuf) canJoin = false;
  if (!canJoin) {
    ReformatProgress(progress);
    col_ = 1;
    return GoesOn(GoToLine(next, false), goOn);
  }
  if (s == 0) {
    if (gap == 1) lineBuf_.push_back(' ');
    StoreLine(false);
  } else if (s > 1) {
    MoveText(start, -(s - 1));  // one blank stays between the two
  }
  JoinLines(next);
  const Break b = LoadLine(curLine_, false);
  TrimLine();
  return GoesOn(b, goOn);
}

// Reformats the paragraph from the current line on; the cursor ends at the start of the
// line after it. goOn: false when the reformat before it stopped (see above); the
// result says the same of this one.
bool MemoText::ReformatParagraph(bool goOn) {
  if (lineBuf_.empty()) return GoesOn(GoToLine(curLine_ + 1, true), goOn);
  const bool wasSuspended = suspended_;
  suspended_ = true;
  while (curLine_ < lineCount_ && goOn) {
    goOn = WrapLongLine(goOn, wasSuspended);
    if (curLine_ >= lineCount_) break;
    goOn = JoinNextLine(goOn, wasSuspended);
  }
  goOn = WrapLongLine(true, wasSuspended);
  ReformatProgress(wasSuspended);
  if (curLine_ < lineCount_) {
    goOn = GoesOn(GoToLine(curLine_ + 1, true), goOn);
    TrimLine();
    if (LineEdited()) options_ |= kModified;
  }
  col_ = std::min(Len() + 1, kMaxColumn);
  savedCol_ = col_;
  hScroll_ = 0;
  redrawAll_ = true;
  suspended_ = wasSuspended;
  return goOn;
}

void MemoText::ReformatAll() {
  StoreLine(true);
  if (textLength_ == 1) return;
  suspended_ = true;
  bool goOn = GoesOn(TextStart(), true);
  while (curLine_ < lineCount_) goOn = ReformatParagraph(goOn);
  // A last paragraph of one line would otherwise keep a line longer than the margin.
  if (Len() > wrapMargin_) ReformatParagraph(goOn);
  col_ = std::min(Len() + 1, kMaxColumn);
  savedCol_ = col_;
  suspended_ = false;
  Redraw();
}

}  // namespace memo

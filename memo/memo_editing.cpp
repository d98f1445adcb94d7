// The commands of the memo editor that change the text or move the cursor.
#include <algorithm>

#include "memo/memo_text.h"

namespace memo {

void MemoText::InsertBlanks(int at, int count) {
  lineBuf.insert(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count), ' ');
}

bool MemoText::IndentLine(int indent) {
  if (tail_ || Len() + indent > kMaxLineBuf || !HasRoom(indent)) return false;
  InsertBlanks(1, indent);
  view_->CharsChanged(curLine, 1, indent);
  return true;
}

void MemoText::EraseChars(int at, int count) {
  lineBuf.erase(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count));
}

void MemoText::DoEditCommand(Command command, std::uint16_t key) {
  ok = true;
  switch (command) {
    case cmdChar: InsertChar(static_cast<std::uint8_t>(key & 0xFF)); break;
    case cmdSelect: NewLine(true); break;
    case cmdInsertLine: NewLine(false); break;
    case cmdRestoreLine: RestoreLine(); break;
    case cmdHome: col = 1; break;
    case cmdEnd: col = std::min(Len() + 1, kMaxColumn); break;
    case cmdLeft:
      if (col > 1) col -= 1;
      break;
    case cmdRight:
      if (col < kMaxColumn) col += 1;
      break;
    case cmdUp:
      if (curLine > 1) GoToLine(curLine - 1, true);
      break;
    case cmdDown:
      if (curLine < lineCount) GoToLine(curLine + 1, true);
      break;
    case cmdScrollUp: ScrollUpOne(); break;
    case cmdScrollDown: ScrollDownOne(); break;
    case cmdWordLeft: WordLeft(); break;
    case cmdWordRight: WordRight(); break;
    case cmdPageUp: PageUp(); break;
    case cmdPageDown: PageDown(); break;
    case cmdWindowTop: GoToLine(topLine, true); break;
    case cmdWindowBottom: GoToLine(std::min(topLine + H(), lineCount), true); break;
    case cmdTextStart: TextStart(); break;
    case cmdTextEnd: TextEnd(); break;
    case cmdBackspace: Backspace(); break;
    case cmdDeleteChar: DeleteChar(); break;
    case cmdDeleteToLineEnd: DeleteToLineEnd(); break;
    case cmdDeleteLine: DeleteLine(); break;
    case cmdDeleteWord: DeleteWord(); break;
    case cmdToggleInsert: ToggleInsert(); break;
    case cmdTab: Tab(); break;
    case cmdToggleIndent: options ^= moAutoIndent; break;
    case cmdToggleWrap: options ^= moWordWrap; break;
    case cmdReformatParagraph:
      if (options & moWordWrap) {
        StoreLine(true);
        ReformatParagraph();
        CheckLineLimit();
      }
      break;
    case cmdReformatAll:
      if (options & moWordWrap) {
        ReformatAll();
        CheckLineLimit();
      }
      break;
    default:
      if (EndsEditLoop(command)) StoreLine(true);
      break;
  }
  // A deletion may have brought a lone CR and a lone LF together: they are a line
  // break from now on, so the line is stored and ends there.
  if (lineBuf.find("\r\n") != std::string::npos) StoreLine(false);
}

// ---- typing -----------------------------------------------------------------------------

void MemoText::InsertChar(std::uint8_t ch) {
  const int len = Len();
  const int c = col;
  const bool insert = (options & moInsert) != 0;
  const bool wrap = (options & moWordWrap) != 0;
  const bool wrapAllowed = ch != ' ' || (len == kMaxLineLength && insert);
  if (c >= kMaxColumn) return;
  if (ch == kCtrlZ) return;  // it would end the text when the file is read again
  const char chr = static_cast<char>(ch);
  if (!insert) {
    if (c <= len) {
      lineBuf[static_cast<std::size_t>(c - 1)] = chr;
    } else if (ch != ' ' && HasRoom(c - len)) {
      lineBuf.resize(static_cast<std::size_t>(c - 1), ' ');
      lineBuf.push_back(chr);
    }
    col = c + 1;
  } else {
    if (len >= kMaxLineLength && !wrap) return;
    if (c > len) {
      if (ch == ' ') {
        col = c + 1;
      } else if (HasRoom(c - len)) {
        lineBuf.resize(static_cast<std::size_t>(c - 1), ' ');
        lineBuf.push_back(chr);
        col = c + 1;
      }
    } else {
      // A line already at the most lineBuf holds would have to drop its last
      // character to take one more: refuse instead.
      if (len >= kMaxLineBuf) return;
      if (HasRoom(1)) {
        lineBuf.insert(static_cast<std::size_t>(c - 1), 1, chr);
        view_->CharsChanged(curLine, c, 1);
        col = c + 1;
      }
    }
  }
  if (wrap && col > wrapMargin && Len() > wrapMargin && wrapAllowed) WordWrap(true);
}

int MemoText::FindWrapPoint() const {
  const int len = Len();
  const int m = wrapMargin;
  if (len <= m) return 0;
  int p = m;
  while (p <= len && Ch(p) != ' ') ++p;
  if (p > len) p = len;
  while (p >= 1 && Ch(p) == ' ') --p;
  if (p > m) {
    while (p >= 1 && Ch(p) != ' ') --p;
    if (p == 0) {
      p = m;  // one word longer than the margin: cut it there
    } else {
      while (p >= 1 && Ch(p) == ' ') --p;
    }
  }
  int q = p + 1;
  while (q <= len && Ch(q) == ' ') ++q;
  return q > len ? 0 : q;
}

void MemoText::WordWrap(bool limited) {
  StoreLine(true);
  const int w = FindWrapPoint();
  if (w == 0) return;
  int indent = 0;
  if (options & moAutoIndent) {
    while (indent < Len() && Ch(indent + 1) == ' ') ++indent;
    if (indent == Len()) indent = 0;
  }
  SplitLine(curLine, w);
  if (!ok) return;
  LoadLine(curLine + 1, limited);
  if (indent > 0 && w > indent + 1 && IndentLine(indent)) {
    StoreLine(true);
  } else {
    indent = 0;
  }
  col = col < w ? 1 : col - (w - 1);
  col = std::min(col + indent, kMaxColumn);
  savedCol = col;
  hScroll = 0;
  redrawAll = true;
}

void MemoText::NewLine(bool down) {
  int indent = 0;
  while (indent < Len() && Ch(indent + 1) == ' ') ++indent;
  if (indent == Len()) indent = 0;  // a line of blanks has no indentation
  if (col <= indent) indent = 0;
  const int c0 = col;
  const bool insert = (options & moInsert) != 0;
  bool indentNewLine = false;
  if (insert || !down) {
    StoreLine(true);
    indentNewLine = (options & moAutoIndent) && indent > 0 && col <= Len();
    if (col > Len()) col = Len() + 1;
    // The indentation goes into the new line only after the split was made: a split
    // refused for lack of room leaves the line exactly as it was.
    SplitLine(curLine, col);
    redrawAll = true;
  }
  if (!ok) return;
  if (!down) {
    col = c0;
    if (indentNewLine) {
      const int line = curLine;
      LoadLine(line + 1, true);
      IndentLine(indent);
      StoreLine(true);
      LoadLine(line, true);
    } else {
      LoadLine(curLine, true);
    }
  } else {
    GoToLine(curLine + 1, true);
    if (indentNewLine) IndentLine(indent);
    col = (insert && (options & moAutoIndent)) ? indent + 1 : 1;
  }
  savedCol = col;
}

// ---- deleting ----------------------------------------------------------------------------

void MemoText::Backspace() {
  if (col >= 2) {
    col -= 1;
    if (col <= Len()) {
      EraseChars(col, 1);
      view_->CharsChanged(curLine, col, -1);
    }
  } else if (curLine > 1) {
    GoToLine(curLine - 1, true);
    col = std::min(Len() + 1, kMaxColumn);
    JoinLines(curLine + 1);
    LoadLine(curLine, true);
    redrawAll = true;
    savedCol = col;
  }
}

void MemoText::DeleteChar() {
  if (col <= Len()) {
    EraseChars(col, 1);
    view_->CharsChanged(curLine, col, -1);
  }
}

void MemoText::DeleteToLineEnd() {
  if (col <= Len()) {
    const int n = Len() - (col - 1);
    lineBuf.resize(static_cast<std::size_t>(col - 1));
    view_->CharsChanged(curLine, col, -n);
  }
}

void MemoText::DeleteLine() {
  if (curLine >= lineCount) {
    const int n = Len();
    lineBuf.clear();
    view_->CharsChanged(curLine, 1, -n);
    col = 1;
    StoreLine(true);
    // A line edited in its first part only (no room to break it) shows the rest now.
    if (tail_) LoadLine(curLine, true);
  } else {
    RemoveLine(curLine);
    col = 1;
    LoadLine(curLine, true);
    redrawAll = true;
  }
}

void MemoText::DeleteWord() {
  if (col <= Len()) {
    int i = col;
    const std::uint8_t first = Ch(col);
    if (first != ' ') {
      const bool word = IsWordChar(first);
      while (i <= Len() && Ch(i) != ' ' && IsWordChar(Ch(i)) == word) ++i;
    }
    while (i <= Len() && Ch(i) == ' ') ++i;
    const int n = i - col;
    EraseChars(col, n);
    view_->CharsChanged(curLine, col, -n);
  } else if (curLine < lineCount) {
    if (col > Len() + 1) {
      const int pad = col - Len() - 1;
      if (col - 1 > kMaxLineLength) {
        view_->ReportMemoError(kErrBufferFull, kMsgBufferFull);
        return;
      }
      if (!HasRoom(pad)) return;
      lineBuf.append(static_cast<std::size_t>(pad), ' ');
    }
    StoreLine(false);
    JoinLines(curLine + 1);
    LoadLine(curLine, true);
    redrawAll = true;
  }
}

// ---- tab, restore, modes ----------------------------------------------------------------------

void MemoText::Tab() {
  const int target = tabSize * ((col - 1) / tabSize + 1) + 1;
  if ((options & moInsert) && col <= Len()) {
    const int n = target - col;
    if (target <= wrapMargin && kMaxLineLength - Len() > n && HasRoom(n)) {
      InsertBlanks(col, n);
      view_->CharsChanged(curLine, col, n);
      col = target;
    }
  } else {
    col = std::min(target, kMaxColumn);
  }
}

void MemoText::RestoreLine() {
  lineBuf = lineCopy;
  col = savedCol;
}

void MemoText::ToggleInsert() {
  options ^= moInsert;
  view_->ApplyInsertMode();
}

// ---- movement -------------------------------------------------------------------------------

void MemoText::WordLeft() {
  if (col > 1) {
    int i = std::min(col, Len() + 1) - 1;
    while (i >= 1 && !IsWordChar(Ch(i))) --i;
    while (i >= 1 && IsWordChar(Ch(i))) --i;
    col = i + 1;
  } else if (curLine > 1) {
    GoToLine(curLine - 1, true);
    col = std::min(Len() + 1, kMaxColumn);
    savedCol = col;
  }
}

void MemoText::WordRight() {
  if (col <= Len()) {
    int i = col;
    while (i <= Len() && IsWordChar(Ch(i))) ++i;
    while (i <= Len() && !IsWordChar(Ch(i))) ++i;
    col = std::min(i, kMaxColumn);
  } else if (curLine < lineCount) {
    GoToLine(curLine + 1, true);
    col = 1;
    savedCol = 1;
  }
}

void MemoText::TextStart() {
  SetTopLine(1, true);
  GoToLine(1, true);
  col = 1;
  savedCol = 1;
}

void MemoText::TextEnd() {
  if (curLine < lineCount - H()) SetTopLine(lineCount - H(), true);
  GoToLine(lineCount, true);
  col = std::min(Len() + 1, kMaxColumn);
  savedCol = col;
}

void MemoText::PageUp() {
  if (topLine > 1) {
    if (curLine < H()) {
      SetTopLine(1, true);
      GoToLine(1, true);
    } else {
      const int d = curLine - topLine;
      SetTopLine(topLine - H(), true);
      GoToLine(topLine + d, true);
    }
  } else {
    GoToLine(1, true);
  }
}

void MemoText::PageDown() {
  if (topLine >= lineCount) return;
  if (lineCount <= H() + 1) {
    SetTopLine(lineCount, true);
    GoToLine(lineCount, true);
  } else {
    const int d = curLine - topLine;
    SetTopLine(topLine + H(), true);
    GoToLine(topLine + d, true);
  }
}

void MemoText::ScrollUpOne() {
  if (topLine < 2) return;
  StoreLine(true);
  ScrollBy(-1);
  if (curLine > topLine + H()) GoToLine(topLine + H(), true);
}

void MemoText::ScrollDownOne() {
  if (topLine >= lineCount) return;
  StoreLine(true);
  ScrollBy(1);
  if (curLine < topLine) GoToLine(topLine, true);
}

// ---- reformatting -------------------------------------------------------------------------------

void MemoText::ReformatProgress(bool wasSuspended) {
  if (wasSuspended && curLine % 16 == 0) view_->UpdateStatus();
}

void MemoText::ReformatParagraph() {
  if (lineBuf.empty()) {
    GoToLine(curLine + 1, true);
    return;
  }
  const bool wasSuspended = (options & moSuspendDisplay) != 0;
  options |= moSuspendDisplay;
  const int savedLimit = lineLimit;
  lineLimit = kDefaultLineLimit;

  const auto wrapLongLine = [&] {
    while (Len() > wrapMargin && ok) {
      ReformatProgress(wasSuspended);
      const int before = lineCount;
      WordWrap(false);
      // A line that offers no wrap point (only possible for a line that could not
      // be broken for lack of room) ends the paragraph instead of looping.
      if (lineCount == before && Len() > wrapMargin) ok = false;
    }
  };

  while (curLine < lineCount && ok) {
    wrapLongLine();
    if (curLine >= lineCount) break;
    const int next = curLine + 1;
    const int start = LineStart(next);
    const int len = LineLength(next);
    int s = 0;
    while (s < len && At(start + s) == ' ') ++s;
    bool canJoin = false;
    bool moreText = false;
    if (len > 0 && s < len) {
      moreText = true;
      if (s >= 1) {
        canJoin = true;
      } else {
        int word = 0;
        while (word < len && At(start + word) > ' ') ++word;
        canJoin = Len() + word <= wrapMargin;
      }
      // A joined line longer than the line buffer would be broken again at once
      // when loaded, and joined again, for ever: such a line is taken on its own.
      const int joined = s == 0 ? Len() + 1 + len : Len() + len - (s - 1);
      if (joined > kMaxLineBuf) canJoin = false;
    }
    if (canJoin) {
      if (s == 0) {
        lineBuf.push_back(' ');
        StoreLine(false);
      } else if (s > 1) {
        view_->CharsChanged(next, 1, -(s - 1));
        MoveText(start, -(s - 1));
      }
      JoinLines(next);
      LoadLine(curLine, false);
      TrimLine();
    } else if (moreText) {
      ReformatProgress(wasSuspended);
      col = 1;
      GoToLine(next, false);
    } else {
      ok = false;
    }
  }
  ok = true;
  wrapLongLine();
  ReformatProgress(wasSuspended);
  if (curLine < lineCount) {
    GoToLine(curLine + 1, true);
    TrimLine();
    if (lineBuf != lineCopy) options |= moModified;
  }
  col = std::min(Len() + 1, kMaxColumn);
  savedCol = col;
  hScroll = 0;
  redrawAll = true;
  lineLimit = savedLimit;
  if (!wasSuspended) options &= ~moSuspendDisplay;
}

void MemoText::ReformatAll() {
  StoreLine(true);
  if (textLength == 1) return;
  options |= moSuspendDisplay;
  TextStart();
  while (curLine < lineCount) ReformatParagraph();
  // A last paragraph of one line would otherwise keep a line longer than the margin.
  if (Len() > wrapMargin) ReformatParagraph();
  col = std::min(Len() + 1, kMaxColumn);
  savedCol = col;
  options &= ~moSuspendDisplay;
  DrawTextArea();
}

}  // namespace memo

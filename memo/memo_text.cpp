#include "memo/memo_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace memo {

bool IsWordDelimiter(std::uint8_t c) {
  switch (c) {
    case 9: case 32: case 33: case 34: case 35: case 36:
    case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
    case 58: case 59: case 60: case 61: case 62: case 63:
    case 91: case 92: case 93: case 94:
    case 123: case 125:
      return true;
    default:
      return false;
  }
}

MemoView& MemoText::NoView() {
  class Silent final : public MemoView {};
  static Silent none;
  return none;
}

void MemoText::SetView(MemoView* view) { view_ = view != nullptr ? view : &NoView(); }

void MemoText::Attach(std::unique_ptr<std::uint8_t[]> buf, int size, int areaWidth, int areaHeight) {
  owned_ = std::move(buf);
  Attach(owned_.get(), size, areaWidth, areaHeight);
  options |= moOwnsBuffer;
}

void MemoText::ReleaseBuffer() {
  if (!(options & moOwnsBuffer)) return;
  owned_.reset();
  buffer = nullptr;
  options &= ~moOwnsBuffer;
}

void MemoText::Attach(std::uint8_t* buf, int size, int areaWidth, int areaHeight) {
  if (buf != owned_.get()) owned_.reset();
  buffer = buf;
  bufferSize = size;
  width = areaWidth;
  height = areaHeight;
  wrapMargin = areaWidth - 1;
  options = kInitialMemoOptions;
  lineLimit = kDefaultLineLimit;
  maxLineLength = kMaxLineLength;
  tabSize = 8;
  NewText();
}

// ---- the text ----------------------------------------------------------------------

void MemoText::CountText() {
  cacheLine = 1;
  cacheOffset = 1;
  const void* z = std::memchr(buffer, kCtrlZ, static_cast<std::size_t>(bufferSize));
  int pos = z ? static_cast<int>(static_cast<const std::uint8_t*>(z) - buffer) + 1 : 0;
  // A text that leaves no room for its own line break would break the buffer
  // invariant; it can only come from a caller that ignored the size limit, and is
  // cut there rather than trusted.
  if (pos > bufferSize - 2) {
    pos = std::max(1, bufferSize - 2);
    buffer[pos - 1] = kCtrlZ;
  }
  if (pos <= 1) {
    textLength = 1;
    lineCount = 1;
    buffer[0] = kCtrlZ;
    return;
  }
  textLength = pos;
  lineCount = 1 + CountPairs(1, textLength);
}

int MemoText::CountPairs(int from, int to) const {
  int n = 0;
  to = std::min(to, textLength - 1);  // a pair needs its LF before the terminator
  for (int p = std::max(from, 1); p < to; ++p) {
    if (buffer[p - 1] == kCR && buffer[p] == kLF) {
      ++n;
      ++p;
    }
  }
  return n;
}

void MemoText::NewText() {
  options &= ~moModified;
  modifiedByte = false;
  topLine = topOffset = curLine = curOffset = col = 1;
  savedCol = 1;
  hScroll = 0;
  redrawAll = true;
  lineBuf.clear();
  lineCopy.clear();
  tail_ = false;
  CountText();
  const Options before = options & moSuspendDisplay;
  options |= moSuspendDisplay;
  LoadLine(1, true);
  options = (options & ~moSuspendDisplay) | before;
}

std::string_view MemoText::LineText(int n) {
  if (n < 1 || n > lineCount) return {};
  const int start = LineStart(n);
  const int len = std::min(LineLength(n), kMaxLineLength);
  return {reinterpret_cast<const char*>(buffer + start - 1), static_cast<std::size_t>(len)};
}

// ---- line operations -------------------------------------------------------------------

int MemoText::LineStart(int n) {
  n = std::clamp(n, 1, lineCount);
  if (n == 1 || n < cacheLine / 2) {
    cacheLine = 1;
    cacheOffset = 1;
    if (n == 1) return 1;
  }
  // Forward: each LF preceded by CR ends a line.
  while (cacheLine < n) {
    const void* lf = std::memchr(buffer + cacheOffset - 1, kLF, static_cast<std::size_t>(textLength - cacheOffset));
    if (!lf) break;  // cannot happen while lineCount is right; stay inside the text
    const int pos = static_cast<int>(static_cast<const std::uint8_t*>(lf) - buffer) + 1;
    cacheOffset = pos + 1;
    if (pos >= 2 && buffer[pos - 2] == kCR) ++cacheLine;
  }
  // Backward: step over the CR LF that ends the previous line, then look for the
  // LF of the pair before it.
  while (cacheLine > n) {
    int p = cacheOffset - 3;  // the byte before the CR of the pair ending line cacheLine - 1
    for (;;) {
      while (p >= 1 && buffer[p - 1] != kLF) --p;
      if (p < 1) {
        cacheLine -= 1;
        cacheOffset = 1;
        break;
      }
      if (p >= 2 && buffer[p - 2] == kCR) {
        cacheLine -= 1;
        cacheOffset = p + 1;
        break;
      }
      --p;  // a lone LF: part of the line
    }
  }
  return cacheOffset;
}

int MemoText::LineLength(int n) {
  if (n > lineCount || n < 1) return 0;
  const int start = LineStart(n);
  if (n == lineCount) return textLength - start;
  int p = start;
  for (;;) {
    const void* lf = std::memchr(buffer + p - 1, kLF, static_cast<std::size_t>(textLength - p));
    if (!lf) return textLength - start;
    const int pos = static_cast<int>(static_cast<const std::uint8_t*>(lf) - buffer) + 1;
    if (pos > start && buffer[pos - 2] == kCR) return pos - 1 - start;
    p = pos + 1;
  }
}

void MemoText::MoveText(int pos, int delta) {
  if (delta > 0) {
    std::memmove(buffer + pos - 1 + delta, buffer + pos - 1, static_cast<std::size_t>(textLength - pos + 1));
  } else if (delta < 0) {
    std::memmove(buffer + pos - 1, buffer + pos - 1 - delta, static_cast<std::size_t>(textLength - pos + 1 + delta));
  }
  textLength += delta;
}

bool MemoText::HasRoom(int n) {
  if (EffectiveTextLength() + 2 + n <= bufferSize) return true;
  view_->ReportMemoError(kErrBufferFull, kMsgBufferFull);
  return false;
}

void MemoText::LoadLine(int n, bool limited) {
  n = std::clamp(n, 1, lineCount);
  curOffset = LineStart(n);
  curLine = n;
  int len = LineLength(n);
  const int limit = limited ? kMaxLineLength : kMaxLineBuf;
  tail_ = false;
  if (len > limit) {
    // Break at the last blank at or before the limit (not one in column 1); the
    // blank begins the new line.
    int k = limit;
    for (int c = limit; c >= 2; --c) {
      if (buffer[curOffset + c - 2] == ' ') {
        k = c;
        break;
      }
    }
    lineLimit += 1;
    SplitLine(n, k);
    lineLimit -= 1;
    if (ok) {
      if (!(options & moSuspendDisplay)) view_->ReportMemoError(kErrLineTooLong, kMsgLineTooLong);
      redrawAll = true;
      curOffset = LineStart(n);
      len = LineLength(n);
    } else {
      // No room for the line break: the line is edited in its first limit bytes and
      // the rest stays in the text untouched behind them, so no byte is lost. The
      // break is tried again whenever the line is loaded.
      len = limit;
      tail_ = true;
    }
  }
  lineBuf.assign(reinterpret_cast<const char*>(buffer + curOffset - 1), static_cast<std::size_t>(len));
  lineCopy = lineBuf;
  savedCol = col;
  if (modifiedByte) {
    options |= moModified;
  } else {
    options &= ~moModified;
  }
}

void MemoText::StoreLine(bool trim) {
  cacheLine = curLine;
  cacheOffset = curOffset;
  if (trim) TrimLine();
  if (lineBuf == lineCopy) return;
  const int d = Len() - static_cast<int>(lineCopy.size());
  MoveText(curOffset, d);
  std::memcpy(buffer + curOffset - 1, lineBuf.data(), lineBuf.size());
  lineCopy = lineBuf;
  options |= moModified;
  modifiedByte = true;
  SettleLineBreaks();
}

// Deleting the characters between a lone CR and a lone LF makes them a CR LF pair,
// which is a line break in the text. The line count follows the bytes, and the
// current line becomes the part before the first such break.
void MemoText::SettleLineBreaks() {
  const int pairs = CountPairs(curOffset, curOffset + Len());
  if (pairs == 0) return;
  lineCount += pairs;
  cacheLine = curLine;
  cacheOffset = curOffset;
  lineBuf.resize(static_cast<std::size_t>(LineLength(curLine)));
  lineCopy = lineBuf;
  redrawAll = true;
}

void MemoText::TrimLine() {
  if (tail_) return;  // the blanks are inside the line, not at its end
  std::size_t n = lineBuf.size();
  while (n > 0 && lineBuf[n - 1] == ' ') --n;
  const int removed = static_cast<int>(lineBuf.size() - n);
  if (removed > 0) {
    lineBuf.resize(n);
    view_->CharsChanged(curLine, static_cast<int>(n) + 1, -removed);
  }
}

void MemoText::SplitLine(int n, int c) {
  if (lineCount >= lineLimit) {
    view_->ReportMemoError(kErrLineLimitReached, kMsgLineLimitReached);
    ok = false;
    return;
  }
  const int start = LineStart(n);
  c = std::clamp(c, 1, LineLength(n) + 1);
  const int p = start + c - 1;
  int b = 0;
  while (p - b - 1 >= start && buffer[p - b - 2] == ' ') ++b;
  ok = HasRoom(2 - b);
  if (!ok) return;
  view_->LineSplit(n, c);
  view_->CharsChanged(n, c - b, -b);
  MoveText(p - b, 2 - b);
  buffer[p - b - 1] = kCR;
  buffer[p - b] = kLF;
  lineCount += 1;
  options |= moModified;
  modifiedByte = true;
  cacheLine = n;
  cacheOffset = start;
}

void MemoText::JoinLines(int n) {
  if (n < 2 || n > lineCount) return;
  view_->LinesJoined(n);
  const int prev = LineStart(n - 1);
  const int pos = LineStart(n) - 2;
  MoveText(pos, -2);
  lineCount -= 1;
  // A lone CR at the end of the first line meeting a lone LF at the start of the
  // second make a new pair: the line break stays, only the two lone bytes remain.
  if (pos >= 2 && pos < textLength && buffer[pos - 2] == kCR && buffer[pos - 1] == kLF) lineCount += 1;
  options |= moModified;
  modifiedByte = true;
  cacheLine = n - 1;
  cacheOffset = prev;
}

void MemoText::RemoveLine(int n) {
  if (n >= lineCount || n < 1) return;
  const int start = LineStart(n);
  const int next = LineStart(n + 1);
  MoveText(start, -(next - start));
  lineCount -= 1;
  view_->LineDeleted(n, 1);
  options |= moModified;
  modifiedByte = true;
  cacheLine = n;
  cacheOffset = start;
}

void MemoText::GoToLine(int n, bool flag) {
  n = std::clamp(n, 1, lineCount);
  StoreLine(flag);
  n = std::min(n, lineCount);
  LoadLine(n, flag);
  n = curLine;
  if (n < topLine) ScrollBy(n - topLine);
  if (n > topLine + H()) ScrollBy(n - topLine - H());
}

void MemoText::SetTopLine(int n, bool redraw) {
  n = std::clamp(n, 1, lineCount);
  StoreLine(redraw);
  n = std::min(n, lineCount);
  topOffset = LineStart(n);
  topLine = n;
  if (redraw) DrawTextArea();
}

void MemoText::ScrollBy(int n) {
  const int target = std::clamp(topLine + n, 1, lineCount);
  n = target - topLine;
  if (n == 0) return;
  topLine = target;
  topOffset = LineStart(topLine);
  if (col > hScroll + width) {
    hScroll = col - width;
    redrawAll = true;
  } else if (col <= hScroll) {
    hScroll = col - 1;
    redrawAll = true;
  }
  view_->ScrollTextArea(n);
}

void MemoText::KeepCursorVisible() {
  if (col > hScroll + width) {
    hScroll = col - width;
    redrawAll = true;
  } else if (col <= hScroll) {
    hScroll = col - 1;
    redrawAll = true;
  }
  if (curLine > topLine + H()) {
    SetTopLine(curLine - H(), false);
    redrawAll = true;
  } else if (curLine < topLine) {
    SetTopLine(curLine, false);
    redrawAll = true;
  }
  topOffset = LineStart(topLine);
}

void MemoText::PrepareStep() {
  ok = true;
  KeepCursorVisible();
  TrimLine();
  if (modifiedByte || lineBuf != lineCopy) {
    options |= moModified;
  } else {
    options &= ~moModified;
  }
}

void MemoText::CheckLineLimit() {
  if (lineCount > lineLimit) view_->ReportMemoError(kErrLineLimitExceeded, kMsgLineLimitExceeded);
}

}  // namespace memo

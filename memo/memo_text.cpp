#include "memo/memo_text.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <sstream>
#include <utility>

#include "text/unicode.h"
#include "text/width.h"

namespace memo {

namespace {

using Traits = std::char_traits<Unit>;

// CR LF pairs, counted left to right.
int PairsIn(UnitsView t) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] == kCR && t[i + 1] == kLF) {
      ++n;
      ++i;
    }
  }
  return n;
}

}  // namespace

int UnitsOf(Unit u) { return text::IsCp437(u) || text::IsRightHalf(u) ? 1 : std::max(1, text::Width(u)); }

bool IsWordDelimiter(Unit u) {
  if (text::IsRightHalf(u)) u = text::LeadOf(u);
  if (!text::IsCp437(u)) {
    if (text::IsRawByte(u)) return false;
    const text::CharClass c = text::ClassOf(text::CodePointOf(u));
    return c == text::CharClass::Punctuation || c == text::CharClass::Separator;
  }
  switch (CodeOf(u)) {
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

bool MemoText::Attach(int size, int areaWidth, int areaHeight) {
  if (size < 3) return false;
  std::unique_ptr<Unit[]> buffer(new (std::nothrow) Unit[static_cast<std::size_t>(size)]);
  if (!buffer) return false;
  buffer_ = std::move(buffer);
  bufferSize_ = size;
  width_ = areaWidth;
  height_ = areaHeight;
  wrapMargin_ = areaWidth - 1;
  options_ = kInitialOptions;
  suspended_ = false;
  SetText({});
  return true;
}

void MemoText::ReleaseBuffer() {
  buffer_.reset();
  bufferSize_ = 0;
  textLength_ = lineCount_ = 1;
  topLine_ = curLine_ = curOffset_ = col_ = 1;
  cacheLine_ = cacheOffset_ = 1;
  lineBuf_.clear();
  lineCopy_.clear();
}

void MemoText::SetText(UnitsView text) {
  std::size_t length = std::min({text.find(kCtrlZ), text.size(), static_cast<std::size_t>(bufferSize_ - 3)});
  // A wide character the cut would halve goes whole.
  if (length > 0 && length < text.size() && text::IsRightHalf(text[length])) --length;
  Traits::copy(buffer_.get(), text.data(), length);
  textLength_ = static_cast<int>(length) + 1;
  Put(textLength_, kCtrlZ);
  NewText();
}

// ---- the text ----------------------------------------------------------------------

void MemoText::NewText() {
  options_ &= ~kModified;
  textChanged_ = false;
  topLine_ = curLine_ = curOffset_ = col_ = 1;
  savedCol_ = 1;
  hScroll_ = 0;
  redrawAll_ = true;
  lineBuf_.clear();
  lineCopy_.clear();
  tail_ = false;
  CountText();
  const bool before = suspended_;
  suspended_ = true;
  LoadLine(1, true);
  suspended_ = before;
}

void MemoText::CountText() {
  cacheLine_ = 1;
  cacheOffset_ = 1;
  lineCount_ = 1 + CountPairs(1, textLength_);
}

int MemoText::CountPairs(int from, int to) const {
  int n = 0;
  to = std::min(to, textLength_ - 1);  // a pair needs its LF before the terminator
  for (int p = std::max(from, 1); p < to; ++p) {
    if (At(p) == kCR && At(p + 1) == kLF) {
      ++n;
      ++p;
    }
  }
  return n;
}

static_assert(sizeof(wchar_t) == sizeof(Unit), "units are searched as wide characters");

const Unit* MemoText::FindUnit(const Unit* at, std::size_t n, Unit u) {
  // The library's wmemchr compares 32-bit words many at a time; the traits' find one by one.
  const wchar_t* w = std::wmemchr(reinterpret_cast<const wchar_t*>(at), static_cast<wchar_t>(u), n);
  return w == nullptr ? nullptr : at + (w - reinterpret_cast<const wchar_t*>(at));
}

int MemoText::Find(int from, int to, Unit u) const {
  if (to <= from) return 0;
  const Unit* found = FindUnit(buffer_.get() + from - 1, static_cast<std::size_t>(to - from), u);
  return found ? static_cast<int>(found - buffer_.get()) + 1 : 0;
}

bool MemoText::LineEdited() const {
  return lineBuf_.size() != lineCopy_.size() ||
         std::memcmp(lineBuf_.data(), lineCopy_.data(), lineBuf_.size() * sizeof(Unit)) != 0;
}

bool MemoText::LineHoldsBreak() const {
  const Unit* end = lineBuf_.data() + lineBuf_.size();
  for (const Unit* p = lineBuf_.data(); (p = FindUnit(p, static_cast<std::size_t>(end - p), kCR)) != nullptr; ++p) {
    if (p + 1 < end && p[1] == kLF) return true;
  }
  return false;
}

Units MemoText::EffectiveText() const {
  Units t(StoredText());
  t.replace(static_cast<std::size_t>(curOffset_ - 1), lineCopy_.size(), lineBuf_);
  return t;
}

UnitsView MemoText::LineText(int n) const {
  if (n < 1 || n > lineCount_) return {};
  const int start = LineStart(n);
  const int len = std::min(LineLength(n), kMaxLineLength);
  return {buffer_.get() + start - 1, static_cast<std::size_t>(len)};
}

// ---- line operations -------------------------------------------------------------------

int MemoText::LineStart(int n) const {
  n = std::clamp(n, 1, lineCount_);
  if (n == 1 || n < cacheLine_ / 2) {
    cacheLine_ = 1;
    cacheOffset_ = 1;
    if (n == 1) return 1;
  }
  // Forward: each LF preceded by CR ends a line.
  while (cacheLine_ < n) {
    const int lf = Find(cacheOffset_, textLength_, kLF);
    if (lf == 0) break;  // cannot happen while lineCount_ is right; stay inside the text
    cacheOffset_ = lf + 1;
    if (lf >= 2 && At(lf - 1) == kCR) ++cacheLine_;
  }
  // Backward: step over the CR LF that ends the previous line, then look for the
  // LF of the pair before it.
  while (cacheLine_ > n) {
    int p = cacheOffset_ - 3;  // the unit before the CR of the pair ending line cacheLine_ - 1
    for (;;) {
      while (p >= 1 && At(p) != kLF) --p;
      if (p < 1) {
        cacheLine_ -= 1;
        cacheOffset_ = 1;
        break;
      }
      if (p >= 2 && At(p - 1) == kCR) {
        cacheLine_ -= 1;
        cacheOffset_ = p + 1;
        break;
      }
      --p;  // a lone LF: part of the line
    }
  }
  return cacheOffset_;
}

int MemoText::LineLength(int n) const {
  if (n > lineCount_ || n < 1) return 0;
  const int start = LineStart(n);
  if (n == lineCount_) return textLength_ - start;
  for (int p = start;;) {
    const int lf = Find(p, textLength_, kLF);
    if (lf == 0) return textLength_ - start;
    if (lf > start && At(lf - 1) == kCR) return lf - 1 - start;
    p = lf + 1;
  }
}

void MemoText::MoveText(int pos, int delta) {
  Unit* at = buffer_.get() + pos - 1;
  if (delta > 0) {
    Traits::move(at + delta, at, static_cast<std::size_t>(textLength_ - pos + 1));
  } else if (delta < 0) {
    Traits::move(at, at - delta, static_cast<std::size_t>(textLength_ - pos + 1 + delta));
  }
  textLength_ += delta;
}

bool MemoText::HasRoom(int n) {
  if (EffectiveTextLength() + 2 + n <= bufferSize_) return true;
  view_->ReportMemoError(kErrBufferFull, kMsgBufferFull);
  return false;
}

void MemoText::MarkChanged() {
  options_ |= kModified;
  textChanged_ = true;
}

void MemoText::MarkSaved() {
  options_ &= ~kModified;
  textChanged_ = false;
}

// A line longer than the line being edited can hold (254 units when limited, else 255)
// is broken first.
MemoText::Break MemoText::LoadLine(int n, bool limited) {
  n = std::clamp(n, 1, lineCount_);
  curOffset_ = LineStart(n);
  curLine_ = n;
  int len = LineLength(n);
  const int limit = limited ? kMaxLineLength : kMaxLineBuf;
  tail_ = false;
  Break result = Break::kNone;
  if (len > limit) {
    // Break at the last blank at or before the limit (not one in column 1); the
    // blank begins the new line. The break may take the text one line past the limit.
    int k = limit;
    for (int c = limit; c >= 2; --c) {
      if (At(curOffset_ + c - 1) == ' ') {
        k = c;
        break;
      }
    }
    if (text::IsRightHalf(At(curOffset_ + k - 1))) --k;  // never between a character's halves
    if (SplitLine(n, k, kLineLimit + 1)) {
      if (!suspended_) view_->ReportMemoError(kErrLineTooLong, kMsgLineTooLong);
      redrawAll_ = true;
      curOffset_ = LineStart(n);
      len = LineLength(n);
      result = Break::kMade;
    } else {
      // No room for the line break: the line is edited in its first limit units and
      // the rest stays in the text untouched behind them, so no unit is lost. The
      // break is tried again whenever the line is loaded.
      len = text::IsRightHalf(At(curOffset_ + limit)) ? limit - 1 : limit;
      tail_ = true;
      result = Break::kRefused;
    }
  }
  lineBuf_.assign(buffer_.get() + curOffset_ - 1, static_cast<std::size_t>(len));
  lineCopy_ = lineBuf_;
  savedCol_ = col_;
  if (textChanged_) {
    options_ |= kModified;
  } else {
    options_ &= ~kModified;
  }
  return result;
}

void MemoText::StoreLine(bool trim) {
  cacheLine_ = curLine_;
  cacheOffset_ = curOffset_;
  if (trim) TrimLine();
  if (!LineEdited()) return;
  MoveText(curOffset_, Len() - static_cast<int>(lineCopy_.size()));
  Traits::copy(buffer_.get() + curOffset_ - 1, lineBuf_.data(), lineBuf_.size());
  lineCopy_ = lineBuf_;
  MarkChanged();
  SettleLineBreaks();
}

// Deleting the characters between a lone CR and a lone LF makes them a CR LF pair,
// which is a line break in the text. The line count follows the units, and the
// current line becomes the part before the first such break.
void MemoText::SettleLineBreaks() {
  const int pairs = CountPairs(curOffset_, curOffset_ + Len());
  if (pairs == 0) return;
  lineCount_ += pairs;
  cacheLine_ = curLine_;
  cacheOffset_ = curOffset_;
  lineBuf_.resize(static_cast<std::size_t>(LineLength(curLine_)));
  lineCopy_ = lineBuf_;
  redrawAll_ = true;
}

void MemoText::TrimLine() {
  if (tail_) return;  // the blanks are inside the line, not at its end
  std::size_t n = lineBuf_.size();
  while (n > 0 && lineBuf_[n - 1] == ' ') --n;
  lineBuf_.resize(n);
}

bool MemoText::SplitLine(int n, int c, int limit) {
  if (lineCount_ >= limit) {
    view_->ReportMemoError(kErrLineLimitReached, kMsgLineLimitReached);
    return false;
  }
  const int start = LineStart(n);
  c = std::clamp(c, 1, LineLength(n) + 1);
  const int p = start + c - 1;
  int b = 0;
  while (p - b - 1 >= start && At(p - b - 1) == ' ') ++b;
  if (!HasRoom(2 - b)) return false;
  MoveText(p - b, 2 - b);
  Put(p - b, kCR);
  Put(p - b + 1, kLF);
  lineCount_ += 1;
  MarkChanged();
  cacheLine_ = n;
  cacheOffset_ = start;
  return true;
}

void MemoText::JoinLines(int n) {
  if (n < 2 || n > lineCount_) return;
  const int prev = LineStart(n - 1);
  const int pos = LineStart(n) - 2;
  MoveText(pos, -2);
  lineCount_ -= 1;
  // A lone CR at the end of the first line meeting a lone LF at the start of the
  // second make a new pair: the line break stays, only the two lone units remain.
  if (pos >= 2 && pos < textLength_ && At(pos - 1) == kCR && At(pos) == kLF) lineCount_ += 1;
  MarkChanged();
  cacheLine_ = n - 1;
  cacheOffset_ = prev;
}

void MemoText::RemoveLine(int n) {
  if (n >= lineCount_ || n < 1) return;
  const int start = LineStart(n);
  const int next = LineStart(n + 1);
  MoveText(start, -(next - start));
  lineCount_ -= 1;
  MarkChanged();
  cacheLine_ = n;
  cacheOffset_ = start;
}

// asUser: the line left loses its trailing blanks and the line reached is kept to 254
// units, as when the user moves; a reformat moves without either.
MemoText::Break MemoText::GoToLine(int n, bool asUser) {
  n = std::clamp(n, 1, lineCount_);
  StoreLine(asUser);
  n = std::min(n, lineCount_);
  const Break b = LoadLine(n, asUser);
  n = curLine_;
  if (n < topLine_) ScrollBy(n - topLine_);
  if (n > topLine_ + H()) ScrollBy(n - topLine_ - H());
  return b;
}

void MemoText::SetTopLine(int n, bool redraw) {
  n = std::clamp(n, 1, lineCount_);
  StoreLine(redraw);
  topLine_ = std::min(n, lineCount_);
  if (redraw) Redraw();
}

void MemoText::ScrollBy(int n) {
  const int target = std::clamp(topLine_ + n, 1, lineCount_);
  n = target - topLine_;
  if (n == 0) return;
  topLine_ = target;
  KeepColumnVisible();
  if (!suspended_) view_->ScrollTextArea(n);
}

void MemoText::KeepColumnVisible() {
  const int last = col_ + (col_ <= Len() ? CharAt(col_) - 1 : 0);  // a wide character shows whole
  if (last > hScroll_ + width_) {
    hScroll_ = last - width_;
    redrawAll_ = true;
  } else if (col_ <= hScroll_) {
    hScroll_ = col_ - 1;
    redrawAll_ = true;
  }
}

void MemoText::KeepCursorVisible() {
  KeepColumnVisible();
  if (curLine_ > topLine_ + H()) {
    SetTopLine(curLine_ - H(), false);
    redrawAll_ = true;
  } else if (curLine_ < topLine_) {
    SetTopLine(curLine_, false);
    redrawAll_ = true;
  }
}

void MemoText::DrawTextArea() {
  if (view_->DrawTextArea()) redrawAll_ = false;
}

void MemoText::Redraw() {
  if (!suspended_) DrawTextArea();
}

void MemoText::BeginEditing() {
  textChanged_ = IsModified();
  LoadLine(curLine_, true);
  CheckLineLimit();
}

void MemoText::PrepareStep() {
  KeepCursorVisible();
  TrimLine();
  if (textChanged_ || LineEdited()) {
    options_ |= kModified;
  } else {
    options_ &= ~kModified;
  }
}

void MemoText::CheckLineLimit() {
  if (lineCount_ > kLineLimit) view_->ReportMemoError(kErrLineLimitExceeded, kMsgLineLimitExceeded);
}

// ---- the invariant ----------------------------------------------------------------------

std::string MemoText::Invariant() const {
  if (!buffer_) return bufferSize_ == 0 ? "" : "a size without a buffer";
  std::ostringstream why;
  const int diff = Len() - static_cast<int>(lineCopy_.size());
  if (textLength_ < 1 || textLength_ + 2 + diff > bufferSize_) {
    why << "text of " << textLength_ << " and " << diff << " more in the current line past the buffer of "
        << bufferSize_ << "; ";
    return why.str();
  }
  if (At(textLength_) != kCtrlZ) why << "no terminator; ";
  const UnitsView stored = StoredText();
  if (stored.find(kCtrlZ) != UnitsView::npos) why << "Ctrl-Z inside the text; ";
  if (lineCount_ != PairsIn(stored) + 1) why << "lineCount " << lineCount_ << " but " << PairsIn(stored) + 1 << " lines; ";
  if (curLine_ < 1 || curLine_ > lineCount_) why << "curLine " << curLine_ << "; ";
  if (topLine_ < 1 || topLine_ > lineCount_) why << "topLine " << topLine_ << "; ";
  if (col_ < 1 || col_ > kMaxColumn) why << "col " << col_ << "; ";
  if (hScroll_ < 0) why << "hScroll " << hScroll_ << "; ";
  if (Len() > kMaxLineBuf) why << "current line of " << Len() << "; ";
  if (col_ <= Len() && text::IsRightHalf(Ch(col_))) why << "cursor on a right half at " << col_ << "; ";
  // A wide character and its right half stand side by side, in the text and in the line.
  const auto pairs = [&](UnitsView t, const char* where) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      const bool half = text::IsRightHalf(t[i]);
      if (half && (i == 0 || t[i - 1] != text::LeadOf(t[i]))) why << "a lone right half in the " << where << " at " << i << "; ";
      if (!half && UnitsOf(t[i]) == 2 && (i + 1 == t.size() || t[i + 1] != text::RightHalf(t[i]))) {
        why << "a wide character without its half in the " << where << " at " << i << "; ";
      }
    }
  };
  pairs(stored, "text");
  pairs(lineBuf_, "current line");
  const Unit pair[] = {kCR, kLF};
  if (lineBuf_.find(UnitsView(pair, 2)) != Units::npos) why << "line break inside the current line; ";
  if (textChanged_ && !IsModified()) why << "changed text not shown as changed; ";
  // Line starts, found without the model's cache.
  const auto startOf = [&](int line) {
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < stored.size() && line > 1; ++i) {
      if (stored[i] == kCR && stored[i + 1] == kLF) {
        --line;
        start = i + 2;
        ++i;
      }
    }
    return static_cast<int>(start) + 1;
  };
  if (why.tellp() > 0) return why.str();
  if (curOffset_ != startOf(curLine_)) why << "curOffset " << curOffset_ << " but line starts at " << startOf(curLine_) << "; ";
  if (stored.substr(static_cast<std::size_t>(curOffset_ - 1), lineCopy_.size()) != lineCopy_) {
    why << "the current line's copy differs from the text; ";
  }
  if (cacheLine_ < 1 || cacheLine_ > lineCount_ || cacheOffset_ != startOf(cacheLine_)) {
    why << "line cache " << cacheLine_ << " at " << cacheOffset_ << "; ";
  }
  if (lineCount_ != PairsIn(EffectiveText()) + 1) why << "the edited line makes " << PairsIn(EffectiveText()) + 1 << " lines; ";
  return why.str();
}

}  // namespace memo

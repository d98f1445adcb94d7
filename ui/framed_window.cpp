/*
 * Manages framed text windows: Init checks that the window and its frame fit the screen and
 * reserves buffers, Draw saves the screen under the frame, makes the window current and paints
 * frame, shadows and contents, and Erase reverses this and hands the console back. Two pieces of
 * state are shared by every window: g_current, the window that owns the console's text window, and
 * Chain(), the windows on screen in drawing order. Each window's previous_ and saved_ record what
 * to return to when it is erased. Init must succeed before Draw, and Done erases and frees.
 */
#include "ui/framed_window.h"

#include <algorithm>
#include <new>

#include "text/program_text.h"

namespace ui {

using text::ProgramText;

// Set only when Init fails; a later successful Init leaves the old value in place.
std::uint16_t InitStatus = 0;

namespace {

using console::Cell;
using console::Rect;

// Changed only by Draw, Erase and Done; IsCurrent compares against it.
FramedWindow* g_current = nullptr;

// The windows on screen, in the order they were drawn.
std::vector<FramedWindow*>& Chain() {
  static std::vector<FramedWindow*> chain;
  return chain;
}

// May produce an empty rectangle, e.g. a shadow strip starting at kColumns + 1 when the frame
// touches the right edge; callers check with Empty.
Rect Clip(const Rect& r) {
  return {std::max(1, r.x1), std::max(1, r.y1), std::min(console::kColumns, r.x2), std::min(console::kRows, r.y2)};
}

bool Empty(const Rect& r) { return r.x2 < r.x1 || r.y2 < r.y1; }

// Cells off the screen are dropped, so a border may be drawn partly outside.
void Put(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  if (console::Screen::Inside(col, row)) console::GetScreen().At(col, row) = Cell{ch, attr};
}

// Edges first, then the corners; a part whose character is 255 is left alone.
void DrawBorder(const Rect& r, const FrameChars& c, std::uint8_t attr) {
  // Edges run between the corners (x1+1 .. x2-1), so for a rectangle one cell wide or high they
  // draw nothing and only the corners appear.
  if (c[4] != kNoFrameChar)
    for (int x = r.x1 + 1; x <= r.x2 - 1; ++x) Put(x, r.y1, c[4], attr);
  if (c[5] != kNoFrameChar)
    for (int x = r.x1 + 1; x <= r.x2 - 1; ++x) Put(x, r.y2, c[5], attr);
  if (c[6] != kNoFrameChar)
    for (int y = r.y1 + 1; y <= r.y2 - 1; ++y) Put(r.x1, y, c[6], attr);
  if (c[7] != kNoFrameChar)
    for (int y = r.y1 + 1; y <= r.y2 - 1; ++y) Put(r.x2, y, c[7], attr);
  if (c[0] != kNoFrameChar) Put(r.x1, r.y1, c[0], attr);
  if (c[1] != kNoFrameChar) Put(r.x1, r.y2, c[1], attr);
  if (c[2] != kNoFrameChar) Put(r.x2, r.y1, c[2], attr);
  if (c[3] != kNoFrameChar) Put(r.x2, r.y2, c[3], attr);
}

// The rectangles of the exploding animation: step k of `steps` shrinks the outer
// rectangle towards its centre. Positions are kept in 1/200 of a cell.
struct Explosion {
  int steps = 0;
  int stepX = 0, stepY = 0;
  Rect outer;

  // Example: outer 10..30 by 5..10 gives halfW 2000 and halfH 500, so wide and steps = 2100 / 200
  // = 10. stepX is 200 (one column a step) and stepY is 500 * 200 / 2000 = 50, so At(9) is columns
  // 19..21, rows 7..8.
  explicit Explosion(const Rect& o) : outer(o) {
    const unsigned halfW = static_cast<unsigned>(o.x2 - o.x1) * 100;
    const unsigned halfH = static_cast<unsigned>(o.y2 - o.y1) * 100;
    const bool wide = halfW >= halfH;
    const unsigned large = wide ? halfW : halfH;
    unsigned small = wide ? halfH : halfW;
    steps = static_cast<int>((large + 100) / 200);
    // steps is 0 only when both spans are 0, since (large + 100) / 200 is 0 only for large < 100,
    // and spans are multiples of 100.
    if (steps == 0) return;  // a single cell: nothing to animate
    // A short side under two cells would give a step of 0, so a small nonzero value stands in and
    // scales with the step count.
    if (small < 200) small = 200 / static_cast<unsigned>(steps + 1);
    const int smallStep = static_cast<int>(static_cast<std::uint32_t>(small) * 200 / large);
    stepX = wide ? 200 : smallStep;
    stepY = wide ? smallStep : 200;
  }

  Rect At(int k) const {
    return {(outer.x1 * 200 + k * stepX) / 200, (outer.y1 * 200 + k * stepY) / 200,
            (outer.x2 * 200 - k * stepX + 100) / 200, (outer.y2 * 200 - k * stepY + 100) / 200};
  }

  // The tone of step k rises from the outside in; frames so wide that the
  // formula runs below zero sound nothing rather than a wrapped-around pitch.
  static void Tone(int k) {
    // k = 0 sounds 1320 Hz and each step lowers it by 35 Hz, so from k = 38 on the formula is
    // negative and nothing sounds.
    const int hz = 1320 - 35 * k;
    if (hz > 0) console::Sound(hz);
  }
};

}  // namespace

void WindowFrame::SetChars(const FrameChars& c) {
  chars = c;
  // hasFrame is true if any of the eight parts is drawn; AddHeader uses it to keep headers off the
  // corners.
  hasFrame = std::any_of(c.begin(), c.end(), [](std::uint8_t ch) { return ch != kNoFrameChar; });
}

// Qualified, so an override's Done is not reached from here; by this point the derived part is
// already gone.
FramedWindow::~FramedWindow() { FramedWindow::Done(); }

FramedWindow* FramedWindow::CurrentWindow() { return g_current; }

// Calling Done first lets a window be initialised again even while on screen: it is erased and
// freed before the new rectangle is checked.
bool FramedWindow::Init(int x1, int y1, int x2, int y2, const ColorSet& colors, WindowOptions options) {
  FramedWindow::Done();
  const bool framed = (options & woFramed) != 0;
  // With a frame the outer rectangle grows one cell each way, so a framed interior starting at
  // column 1 fails with 8100.
  const Rect outer = framed ? Rect{x1 - 1, y1 - 1, x2 + 1, y2 + 1} : Rect{x1, y1, x2, y2};
  if (x2 < x1 || y2 < y1 || outer.x1 < 1 || outer.y1 < 1 || outer.x2 > console::kColumns ||
      outer.y2 > console::kRows) {
    InitStatus = kErrOutsideScreen;
    return false;
  }
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  textColors_ = colors.Pair(kPairText);
  // woOnScreen is owned by Draw and Erase; a caller cannot pass it in.
  options_ = options & ~woOnScreen;
  fillChar_ = ' ';
  status_ = 0;
  cursorCol_ = x1;
  cursorRow_ = y1;
  cursorType_ = 0;
  explodeDelay_ = 0;
  for (WindowFrame* f : {&frame_, &altFrame_}) {
    *f = WindowFrame{};
    f->outer = outer;
    f->SetChars(framed ? FramedWindowChars : UnframedWindowChars);
    f->frameColors = colors.Pair(kPairFrame);
    f->secondColors = colors.Pair(kPairFrame2);
    f->shadowColors = colors.Pair(kPairShadow);
  }
  try {
    // With woNoSave nothing is saved; with woBufferOnDraw the buffer is allocated in each Draw and
    // freed in Erase.
    if (!(options & (woNoSave | woBufferOnDraw)))
      under_.cells.assign(static_cast<std::size_t>(outer.Width()) * outer.Height(), Cell{});
    if (options & woKeepContents)
      contents_.cells.assign(static_cast<std::size_t>(InnerWidth()) * InnerHeight(), Cell{});
  } catch (const std::bad_alloc&) {
    Release();
    InitStatus = kErrNoMemory;
    return false;
  }
  // Set last: Initialized() tests colors_, so any failed return leaves the window uninitialised.
  colors_ = &colors;
  return true;
}

void FramedWindow::Done() {
  if (!Initialized()) return;
  if (OnScreen()) {
    Erase();
    // A command window that is not current refuses to be erased; it must still
    // leave the chain before it goes.
    if (OnScreen()) {
      // The current pointer moves back before Unlink clears previous_.
      if (g_current == this) g_current = previous_;
      Unlink();
      options_ &= ~woOnScreen;
    }
  }
  Release();
}

// Leaves the chain and g_current alone; Done unlinks before calling it.
void FramedWindow::Release() {
  frame_ = WindowFrame{};
  altFrame_ = WindowFrame{};
  shadowsShown_ = nullptr;
  under_ = Buffer{};
  contents_ = Buffer{};
  colors_ = nullptr;
  previous_ = nullptr;
  options_ = 0;
}

void FramedWindow::SetFrameChars(const FrameChars& chars) { frame_.SetChars(chars); }
void FramedWindow::SetAltFrameChars(const FrameChars& chars) { altFrame_.SetChars(chars); }

// Example: outer 20 wide, framed (g = 1), 6-column text: kind 3 gives dx = (20 - 2 - 6) / 2 + 1 =
// 7, and kind 4 gives dx = 13, so the text ends at offset 18, just before the corner.
void FramedWindow::AddHeader(std::string_view text, std::uint8_t kind, std::uint8_t colour, std::uint8_t mono) {
  const Rect& o = frame_.outer;
  const int g = frame_.hasFrame ? 1 : 0;
  const int n = static_cast<int>(ProgramText::Columns(text));
  const int w = o.x2 - o.x1 + 1;
  Header h;
  h.colors = {colour, mono};
  h.kind = kind;
  switch (kind) {
    case 2: case 5: h.dx = g; break;
    case 3: case 6: h.dx = std::max(g, (w - 2 * g - n) / 2 + 1); break;
    case 4: case 7: h.dx = std::max(g, w - n - 1); break;
    default: break;
  }
  // Bottom kinds use the frame's last row. Kind 0 and unknown kinds stay at offset 0, 0.
  if (kind >= 5 && kind <= 7) h.dy = o.y2 - o.y1;
  try {
    h.text.assign(text);
    frame_.headers.push_back(std::move(h));
  } catch (const std::bad_alloc&) {
    // Allocation failure is recorded and surfaces through GetLastError rather than stopping the
    // caller.
    frame_.error = kErrNoMemory;
  }
}

void FramedWindow::AddShadow(std::uint8_t /*position*/, std::uint8_t /*type*/) {
  // The one shadow this system draws: two columns on the right and one row below,
  // shifted down and right by one and two cells.
  const Rect& o = frame_.outer;
  try {
    ShadowStrip right;
    right.rect = {o.x2 + 1, o.y1 + 1, o.x2 + 2, o.y2};
    right.colors = frame_.shadowColors;
    ShadowStrip below;
    below.rect = {o.x1 + 2, o.y2 + 1, o.x2 + 2, o.y2 + 1};
    below.colors = frame_.shadowColors;
    frame_.shadows.push_back(std::move(right));
    frame_.shadows.push_back(std::move(below));
  } catch (const std::bad_alloc&) {
    frame_.error = kErrNoMemory;
  }
}

// ---- drawing and erasing --------------------------------------------------------------

void FramedWindow::DrawFrameLines(const WindowFrame& f) const {
  DrawBorder(f.outer, f.chars, f.frameColors.Attr());
  for (const Header& h : f.headers) {
    const int col = f.outer.x1 + h.dx;
    // Example: header at offset 13 of a 20-wide frame gives room 19 - 13 = 6 columns.
    const int room = f.outer.x2 - col;  // the header ends before the right corner
    if (room <= 0) continue;
    console::WriteDirect(f.outer.y1 + h.dy, col, ProgramText::TakeColumns(h.text, static_cast<std::size_t>(room)),
                         h.colors.Attr());
  }
}

// Each strip saves its clipped cells before recolouring them, and shadowsShown_ records the frame
// so RemoveShadows restores the same strips.
void FramedWindow::DrawShadows(WindowFrame& f) {
  for (ShadowStrip& s : f.shadows) {
    const Rect r = Clip(s.rect);
    if (Empty(r)) continue;
    s.saved = console::ReadRect(r);
    const std::uint8_t attr = s.colors.Attr();
    for (int row = r.y1; row <= r.y2; ++row)
      for (int col = r.x1; col <= r.x2; ++col) {
        Cell& c = console::GetScreen().At(col, row);
        c.attr = attr;
        if (s.ch != kNoFrameChar) c.ch = s.ch;
      }
    s.shown = true;
  }
  shadowsShown_ = &f;
}

void FramedWindow::RemoveShadows() {
  if (!shadowsShown_) return;
  auto& strips = shadowsShown_->shadows;
  // Newest first, so where strips overlap the cells saved first are the ones left on screen.
  for (auto it = strips.rbegin(); it != strips.rend(); ++it) {
    if (!it->shown) continue;
    console::WriteRect(Clip(it->rect), it->saved);
    it->shown = false;
  }
  shadowsShown_ = nullptr;
}

void FramedWindow::Activate() {
  console::SetWindow(Interior());  // homes the cursor: the window's own cell follows
  console::SetTextAttr(TextAttribute());
  console::SetCursorCell(cursorCol_, cursorRow_);
  // Only the low two bits select the shape, 0 normal to 3 hidden.
  console::SetCursorShape(static_cast<console::CursorShape>(cursorType_ & 3));
  if (options_ & woMouseInFrame) {
    console::SetMouseLimits(frame_.outer);
    // Remembered so that erasing the last window can widen the limits again.
    setMouseLimits_ = true;
  } else if (options_ & woMouseScreen) {
    console::SetMouseLimits(Rect{});
    setMouseLimits_ = true;
  }
}

void FramedWindow::Deactivate() {
  // The cell is kept so Activate can put the cursor back when this window is current again.
  cursorCol_ = console::CursorCol();
  cursorRow_ = console::CursorRow();
  if (options_ & woAltFrame) DrawFrameLines(altFrame_);
}

// Windows that would go back to this one inherit its previous_ and saved_ console state, so
// erasing them later still lands on a live window or the original console state.
void FramedWindow::Unlink() {
  auto& chain = Chain();
  chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
  for (FramedWindow* w : chain) {
    if (w->previous_ == this) {
      // It goes back to whatever this window went back to.
      w->previous_ = previous_;
      w->saved_ = saved_;
    }
  }
  previous_ = nullptr;
}

void FramedWindow::Draw() {
  if (!Initialized()) return;
  if (OnScreen()) {
    // A command window on screen is only redrawn while current; otherwise the request is reported
    // as 18104.
    if (IsCommandWindow()) {
      if (IsCurrent()) {
        UpdateContents();
      } else {
        ReportErrorCode(kErrNotCurrent);
      }
      return;
    }
    // A plain window on screen is made current again without saving the screen or changing its
    // place in the chain.
    if (!IsCurrent()) {
      if (g_current) g_current->Deactivate();
      g_current = this;
    }
    Activate();
    if (options_ & woAltFrame) DrawFrameLines(frame_);
    UpdateContents();
    return;
  }

  const Rect outer = frame_.outer;
  if (!(options_ & woNoSave) && (options_ & woBufferOnDraw)) {
    try {
      under_.cells.assign(static_cast<std::size_t>(outer.Width()) * outer.Height(), Cell{});
    } catch (const std::bad_alloc&) {
      frame_.error = kErrNoMemory;
      return;
    }
  }

  // Taken before any change, so erasing the first window returns the console exactly as found.
  saved_ = {console::GetWindow(), console::TextAttr(), console::CursorCol(), console::CursorRow(),
            console::GetCursorShape()};
  if (g_current) g_current->Deactivate();

  // Hidden while drawing; the cursor shape is shown again below only if the window is still
  // current.
  console::SetCursorShape(console::CursorShape::Hidden);
  console::SetWindow(Interior());
  console::SetTextAttr(TextAttribute());
  console::SetCursorCell(cursorCol_, cursorRow_);
  previous_ = g_current;
  g_current = this;
  Chain().push_back(this);

  // The screen under the frame is read before the animation or frame touch it; shadow cells lie
  // outside and are saved by DrawShadows.
  if (!(options_ & woNoSave)) {
    under_.cells = console::ReadRect(outer);
    under_.holds = true;
  }
  options_ |= woOnScreen;
  if (explodeDelay_ > 0) ExplodeOpen();

  if ((options_ & woKeepContents) && contents_.holds) {
    console::WriteRect(Interior(), contents_.cells);
  } else if (options_ & woClear) {
    console::GetScreen().FillRect(Interior(), Cell{fillChar_, TextAttribute()});
  }

  DrawFrameLines(frame_);
  DrawShadows(frame_);
  UpdateContents();

  // The contents may have opened further windows over this one.
  if (IsCurrent()) {
    if (options_ & woMouseInFrame) {
      console::SetMouseLimits(outer);
      setMouseLimits_ = true;
    } else if (options_ & woMouseScreen) {
      console::SetMouseLimits(Rect{});
      setMouseLimits_ = true;
    }
    console::SetCursorShape(static_cast<console::CursorShape>(cursorType_ & 3));
  }
}

// Order matters: cursor and contents are read before anything is repainted, shadows go before the
// frame area because they were saved after it, and the implosion needs under_ still full.
void FramedWindow::Erase() {
  if (!Initialized()) return;
  if (!OnScreen()) {
    if (IsCommandWindow()) ReportErrorCode(kErrNotOnScreen);
    return;
  }
  const bool wasCurrent = IsCurrent();
  if (IsCommandWindow() && !wasCurrent) {
    ReportErrorCode(kErrNotCurrent);
    return;
  }
  if (wasCurrent) {
    cursorCol_ = console::CursorCol();
    cursorRow_ = console::CursorRow();
    console::SetCursorShape(console::CursorShape::Hidden);
  }
  if (options_ & woKeepContents) {
    contents_.cells = console::ReadRect(Interior());
    contents_.holds = true;
  }
  RemoveShadows();
  // The implosion repaints from under_, so it is skipped when nothing was saved.
  if (explodeDelay_ > 0 && !(options_ & woNoSave)) ImplodeClose();
  if (!(options_ & woNoSave) && under_.holds) {
    console::WriteRect(frame_.outer, under_.cells);
    if (options_ & woBufferOnDraw) {
      under_.cells.clear();
      under_.cells.shrink_to_fit();
      under_.holds = false;
    }
  }
  if (wasCurrent) {
    // Copied before Unlink, which clears previous_.
    FramedWindow* back = previous_;
    const ConsoleState state = saved_;
    const bool limits = setMouseLimits_;
    Unlink();
    g_current = back;
    if (back) {
      if (back->options_ & woAltFrame) back->DrawFrameLines(back->frame_);
      back->Activate();
    } else {
      console::SetWindow(state.window);
      console::SetTextAttr(state.attr);
      console::SetCursorCell(state.col, state.row);
      console::SetCursorShape(state.shape);
      // The limits are widened only if this window narrowed them.
      if (limits) console::SetMouseLimits(Rect{});
    }
  } else {
    // A window that is not current just leaves the chain; the console stays with the current
    // window.
    Unlink();
  }
  setMouseLimits_ = false;
  options_ &= ~woOnScreen;
}

void FramedWindow::ExplodeOpen() {
  const Explosion e(frame_.outer);
  if (e.steps == 0) return;
  const bool sound = (options_ & woSound) != 0;
  const std::uint8_t textAttr = TextAttribute();
  const std::uint8_t frameAttr = frame_.frameColors.Attr();
  const bool fromContents = (options_ & woKeepContents) && contents_.holds;
  const Rect in = Interior();
  // Runs from the innermost rectangle out to the frame, two at a time above 10 steps but always
  // ending on k = 1 and 0; with 12 steps: 11, 9, 7, 5, 3, 1, 0.
  for (int k = e.steps - 1; k >= 0;) {
    const Rect r = e.At(k);
    // With kept contents each rectangle shows the matching part of the saved interior instead of
    // fill characters.
    if (fromContents && r.Width() > 1 && r.Height() > 1) {
      const Rect inside{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1};
      for (int row = std::max(inside.y1, in.y1); row <= std::min(inside.y2, in.y2); ++row)
        for (int col = std::max(inside.x1, in.x1); col <= std::min(inside.x2, in.x2); ++col)
          console::GetScreen().At(col, row) =
              contents_.cells[static_cast<std::size_t>((row - in.y1) * InnerWidth() + (col - in.x1))];
    } else {
      console::GetScreen().FillRect(r, Cell{fillChar_, textAttr});
    }
    DrawBorder(r, frame_.chars, frameAttr);
    if (sound) Explosion::Tone(k);
    console::Delay(explodeDelay_);
    k -= (e.steps > 10 && k > 1) ? 2 : 1;
  }
  if (sound) console::NoSound();
}

void FramedWindow::ImplodeClose() {
  const Explosion e(frame_.outer);
  if (e.steps == 0 || !under_.holds) return;
  const bool sound = (options_ & woSound) != 0;
  const std::uint8_t frameAttr = frame_.frameColors.Attr();
  const Rect o = frame_.outer;
  Rect previous = o;
  // Example with 12 steps: i = 1, 3, 5, 7, 9, 11; the innermost cells left afterwards are covered
  // when Erase writes back all of under_.
  for (int i = 1; i <= e.steps - 1;) {
    const Rect r = e.At(i);
    // Put back what lay under the band between the last rectangle and this one.
    for (int row = previous.y1; row <= previous.y2; ++row)
      for (int col = previous.x1; col <= previous.x2; ++col) {
        // under_ is indexed relative to the outer rectangle's top-left cell.
        if (r.Contains(col, row) || !console::Screen::Inside(col, row)) continue;
        console::GetScreen().At(col, row) =
            under_.cells[static_cast<std::size_t>((row - o.y1) * o.Width() + (col - o.x1))];
      }
    DrawBorder(r, frame_.chars, frameAttr);
    if (sound) Explosion::Tone(i);
    console::Delay(explodeDelay_);
    previous = r;
    i += (e.steps > 10 && i < e.steps - 2) ? 2 : 1;
  }
  if (sound) console::NoSound();
}

// ---- output and state -------------------------------------------------------------------

void FramedWindow::WriteAt(std::string_view text, int row, int column, std::uint8_t attr) {
  // For a command window this goes through its error hook; a position outside the interior is
  // ignored without any error.
  if (!OnScreen()) {
    ReportErrorCode(kErrNotOnScreen);
    return;
  }
  if (row < 1 || row > InnerHeight() || column < 1 || column > InnerWidth()) return;
  // Example: interior 20 wide, column 15 leaves room for 6 columns.
  const auto room = static_cast<std::size_t>(InnerWidth() - column + 1);
  console::WriteDirect(y1_ + row - 1, x1_ + column - 1, ProgramText::TakeColumns(text, room), attr);
}

std::uint16_t FramedWindow::GetLastError() const {
  // The status word wins, then the frames', then the buffers' errors.
  for (std::uint16_t e : {status_, frame_.error, altFrame_.error, contents_.error, under_.error})
    if (e != 0) return e;
  return 0;
}

void FramedWindow::ClearErrors() {
  status_ = 0;
  frame_.error = 0;
  altFrame_.error = 0;
  contents_.error = 0;
  under_.error = 0;
}

// Plain windows only store the code; CommandWindow overrides this to pass it on.
void FramedWindow::ReportErrorCode(std::uint16_t code) { status_ = code; }

void FramedWindow::SetCursorType(std::uint8_t type) {
  cursorType_ = type;
  // Always stored; when not current it takes effect at the next Activate or Draw.
  if (IsCurrent()) console::SetCursorShape(static_cast<console::CursorShape>(type & 3));
}

void FramedWindow::SetCursorCell(int col, int row) {
  cursorCol_ = col;
  cursorRow_ = row;
  if (IsCurrent()) console::SetCursorCell(col, row);
}

void FramedWindow::StoreCursor() {
  cursorCol_ = console::CursorCol();
  cursorRow_ = console::CursorRow();
  cursorType_ = static_cast<std::uint8_t>(console::GetCursorShape());
}

}  // namespace ui

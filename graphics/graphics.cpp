#include "graphics/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "console/console.h"
#include "console/terminal/sequences.h"
#include "graphics/block_presenter.h"
#include "graphics/builtin.h"
#include "graphics/detect.h"
#include "graphics/bitmap_font.h"
#include "graphics/kitty_presenter.h"
#include "graphics/lettering.h"
#include "graphics/line.h"
#include "graphics/sixel_presenter.h"
#include "graphics/text_overlay.h"
#include "text/messages.h"
#include "system/diagnostic_log.h"

namespace graphics {
namespace {

// Pixels per font unit for the character sizes 1..10, in eighths: each step about
// half as big again as the one before. With the fonts' capitals 21 units tall, size 2
// gives capitals of 16 pixels and size 6 of 79.
constexpr std::array<int, 10> kSizeEighths{4, 6, 9, 14, 20, 30, 44, 64, 96, 140};

// How long the probe of the terminal may take.
constexpr std::int64_t kProbeMicros = 200000;

struct State {
  std::array<bool, 6> drivers{};                    // installed, by driver number
  std::array<bool, 5> fonts{};                     // installed, by font number
  int lastResult = kOk;

  bool initialised = false;  // from a good Initialize until Close
  bool active = false;       // the picture is on the terminal
  int driver = 0, mode = 0;
  Framebuffer fb;
  int colour = 15;
  int font = kSmallFont;
  TextDirection direction = TextDirection::Horizontal;
  int charSize = 1;
  HorizontalJustify hjust = HorizontalJustify::Left;
  VerticalJustify vjust = VerticalJustify::Top;

  // The texts written on the picture, and which pixels their strokes took.
  TextList texts;
  std::vector<std::uint8_t> textMask;

  Method method = Method::None;
  TerminalGeometry geometry;
  TerminalCaps caps;
  bool linuxConsole = false;
  std::unique_ptr<Presenter> presenter;
  std::int64_t nextFrame = 0;
  // Pacing (see PresentHook): the terminal answers fences; the bytes the wire budget
  // still allows, in millionths of a byte (below 0 by at most a frame), as of creditAt.
  bool fenced = false;
  bool reshowDue = false;
  std::int64_t credit = 0, creditAt = 0;
  std::uint64_t shownChanges = 0;
  std::uint64_t resets = 0;  // the backend's count of whole repaints when last shown
  std::string out;           // the bytes of a frame (kept, so its room is reused)
  PresentStats stats;
};

State& G() {
  static State s;
  return s;
}

int SetResult(int code) {
  G().lastResult = code;
  return code;
}

const ModeInfo& CurrentMode() {
  const State& s = G();
  return BuiltInDrivers()[static_cast<std::size_t>(s.driver - 1)].modes[static_cast<std::size_t>(s.mode)];
}

// ---- the display ----

struct Display {
  Method method = Method::None;
  TerminalGeometry geometry;
  TerminalCaps caps;
  bool linuxConsole = false;
};

bool InsideMultiplexer() {
  for (const char* name : {"TMUX", "STY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// Asks the terminal one question and reads its replies until the DA1 answer ends them.
TerminalCaps Ask(console::Backend& b, const std::string& request) {
  ProbeReplyParser parser;
  b.Query(
      request,
      [&parser](std::string_view piece) {
        parser.Feed(piece);
        return parser.Complete();
      },
      kProbeMicros);
  return parser.Caps();
}

// A sixel picture needs the cells' size in pixels and a row below it (see SixelPresenter),
// and rows a whole number of pixels tall (cells that are a fraction of a pixel across are
// followed at their edges; down, a band would take a sliver of the row below).
bool SixelFits(const TerminalGeometry& g) {
  return g.cellWidth > 0 && g.cellHeight > 0 && g.rows >= 2 && g.areaHeight == 0;
}

// What the probe found and the method it led to, for the diagnostic log.
void LogDisplay(const Display& d) {
  if (!sys::LogOpen()) return;
  const TerminalCaps& c = d.caps;
  std::string answers = c.answered ? "answered" : "no answer";
  answers += std::string(", kitty graphics ") + sys::YesNo(c.kitty) + " (frames edited " + sys::YesNo(c.kittyFrames) +
             ", PNG " + sys::YesNo(c.kittyPng) + "), sixel " + sys::YesNo(c.sixel);
  if (c.sixelMaxWidth > 0) answers += " (at most " + std::to_string(c.sixelMaxWidth) + " x " + std::to_string(c.sixelMaxHeight) + ")";
  sys::Log("picture probe", answers);
  const TerminalGeometry& g = d.geometry;
  std::string cells = g.cellWidth > 0 ? std::to_string(g.cellWidth) + " x " + std::to_string(g.cellHeight) + " pixels"
                                      : std::string("unknown");
  if (FractionalCells(g)) cells += " (text area " + std::to_string(g.areaWidth) + " x " + std::to_string(g.areaHeight) + ")";
  sys::Log("cell size", cells);
  sys::Log("picture method", MethodName(d.method));
}

std::optional<Display> DetectDisplay() {
  if (!console::Active()) return std::nullopt;
  console::Backend& b = console::GetBackend();
  Display d;
  if (b.IsTerminal()) {
    const std::string term = b.TermName();
    if (term == "dumb") return std::nullopt;
    const TerminalKind kind = KindOfTerminal(term, InsideMultiplexer());
    d.linuxConsole = kind == TerminalKind::LinuxConsole;
    d.caps = Ask(b, ProbeRequest(kind));
    if (d.caps.sixel && !d.caps.kitty && kind != TerminalKind::LinuxConsole) {
      const TerminalCaps more = Ask(b, SixelSizeRequest());
      d.caps.sixelMaxWidth = more.sixelMaxWidth;
      d.caps.sixelMaxHeight = more.sixelMaxHeight;
    }
    d.geometry = GeometryFrom(b.Size(), d.caps, b.IsColor(), d.linuxConsole);
    d.geometry.charset = &console::Charset::Locale();
    if (d.caps.kitty && d.geometry.colour) {
      d.method = Method::Kitty;
    } else if (d.caps.sixel && d.geometry.colour && SixelFits(d.geometry)) {
      d.method = Method::Sixel;
    } else if (!d.geometry.charset->IsUtf8()) {
      d.method = Method::Cells;  // no block characters in the locale's set
    } else {
      d.method = d.linuxConsole ? Method::HalfBlocks : Method::Quadrants;
    }
    LogDisplay(d);
    return d;
  }
  if (b.KeepsPicturesInMemory()) return d;
  return std::nullopt;
}

std::unique_ptr<Presenter> MakePresenter(Method method, const TerminalGeometry& g, const TerminalCaps& caps) {
  switch (method) {
    case Method::Quadrants:
    case Method::HalfBlocks:
    case Method::Cells: return std::make_unique<BlockPresenter>(g, method);
    case Method::Sixel: return std::make_unique<SixelPresenter>(g);
    case Method::Kitty: return std::make_unique<KittyPresenter>(g, caps.kittyFrames, caps.kittyPng);
    case Method::None: break;
  }
  return nullptr;
}

Scene CurrentScene() {
  const State& s = G();
  return Scene{s.fb, s.texts, s.textMask};
}

// Sends what the presenter made of a frame, inside a synchronized update (DEC private
// mode 2026), so terminals that know it show the frame whole instead of tile by tile;
// the others ignore the mode.
void SendFrame(void (*make)(Presenter&, const Scene&, std::string&)) {
  State& s = G();
  if (!s.presenter) return;
  s.out.assign(console::terminal::seq::kSyncBegin);
  make(*s.presenter, CurrentScene(), s.out);
  if (s.out.size() == console::terminal::seq::kSyncBegin.size()) return;
  s.out += console::terminal::seq::kSyncEnd;
  if (!console::Active()) return;
  console::Backend& b = console::GetBackend();
  b.WriteRaw(s.out);
  // Asked after the frame: its answer says the terminal has taken the frame in.
  if (s.fenced) b.SendFence();
  s.stats.bytes += s.out.size();
  s.credit -= static_cast<std::int64_t>(s.out.size()) * 1000000;
}

void SendBytes(std::string_view bytes) {
  if (bytes.empty() || !console::Active()) return;
  console::GetBackend().WriteRaw(bytes);
  G().stats.bytes += bytes.size();
}

// The terminal was resized, or the program stopped and continued: the picture is laid
// out for the terminal's size now and shown whole again.
void Reshow() {
  State& s = G();
  if (!console::Active()) return;
  console::Backend& b = console::GetBackend();
  const console::Charset* charset = s.geometry.charset;
  s.geometry = GeometryFrom(b.Size(), s.caps, s.geometry.colour, s.linuxConsole);
  s.geometry.charset = charset;
  if (s.method == Method::Sixel && !SixelFits(s.geometry))
    s.method = charset && !charset->IsUtf8() ? Method::Cells : Method::Quadrants;
  s.presenter = MakePresenter(s.method, s.geometry, s.caps);
  SendFrame([](Presenter& p, const Scene& sc, std::string& o) { p.Begin(sc, o); });
}

// The wire budget: bytes a second for each column of the terminal. A full-screen
// animation of the terminal's own characters (cmatrix) sends about 450 to 570 a column;
// the celebration stays below that whatever way it is shown.
constexpr std::int64_t kWireBytesPerColumn = 400;
// How much of the budget may be spent at once: half a second's worth.
constexpr std::int64_t kBurstMicros = 500000;

std::int64_t BudgetPerSecond() { return kWireBytesPerColumn * std::max(1, G().geometry.cols); }

// The credit the wire budget gives by now.
void Refill(std::int64_t now) {
  State& s = G();
  if (now > s.creditAt) {
    const std::int64_t rate = BudgetPerSecond();
    s.credit = std::min(rate * kBurstMicros, s.credit + (now - s.creditAt) * rate);
    s.creditAt = now;
  }
}

// A frame is still on its way: the terminal has not answered the one sent after it, or
// the device still holds bytes of it.
bool FrameInFlight() {
  if (!console::Active()) return false;
  console::Backend& b = console::GetBackend();
  return (G().fenced && b.FencesOutstanding() > 0) || b.OutputQueued() > 0;
}

// A key is being read (an Esc waits a moment to be told from a sequence): no frame starts
// that the key may make useless, and the terminal sees none after it.
bool KeyComing() { return console::Active() && console::GetBackend().KeyUnderway(); }

// One frame, from the console's Flush: at most one every kFrameMicros, and only when the
// picture changed; the whole picture at once after a resize or a continue. Never more than
// one frame on its way: while the terminal has not answered the last one's fence (or the
// device still holds its bytes), none is sent, and the changes meanwhile go with the next
// one (frames are dropped, never piled up, however slowly the terminal reads). And never
// more bytes than the wire budget: when they are spent, the next frame waits for them.
void PresentHook() {
  State& s = G();
  if (!s.active) return;
  const std::int64_t now = console::MonotonicMicros();
  const std::uint64_t resets = console::Active() ? console::GetBackend().ScreenResets() : 0;
  if (resets != s.resets) {
    s.resets = resets;
    s.reshowDue = true;
  }
  if (s.reshowDue) {
    if (FrameInFlight()) return;
    s.reshowDue = false;
    Refill(now);
    Reshow();
  } else {
    if (now < s.nextFrame) return;
    // A frame is due; nothing changed means nothing to send, and the next one is
    // due a frame later all the same.
    if (s.fb.Changes() == s.shownChanges) {
      s.nextFrame += kFrameMicros;
      if (s.nextFrame <= now) s.nextFrame = now + kFrameMicros;
      return;
    }
    if (FrameInFlight()) return;  // NextFrameMicros waits for the answer
    if (KeyComing()) {
      s.nextFrame = now + kFrameMicros;  // the key is decided well before then
      return;
    }
    Refill(now);
    if (s.credit <= 0) return;
    SendFrame([](Presenter& p, const Scene& sc, std::string& o) { p.Frame(sc, o); });
  }
  s.shownChanges = s.fb.Changes();
  ++s.stats.frames;
  s.stats.lastMicros = now;
  s.nextFrame += kFrameMicros;
  if (s.nextFrame <= now) s.nextFrame = now + kFrameMicros;
}

void ShowPicture() {
  State& s = G();
  if (s.active) return;
  if (console::Active()) {
    console::GetBackend().SuspendText(true);
    s.resets = console::GetBackend().ScreenResets();
  }
  s.active = true;
  s.reshowDue = false;
  const std::int64_t now = console::MonotonicMicros();
  s.creditAt = now;
  s.credit = BudgetPerSecond() * kBurstMicros;
  SendFrame([](Presenter& p, const Scene& sc, std::string& o) { p.Begin(sc, o); });
  s.shownChanges = s.fb.Changes();
  s.nextFrame = now + kFrameMicros;
  ++s.stats.frames;
  if (s.stats.frames == 1) s.stats.firstMicros = now;
  s.stats.lastMicros = now;
  console::SetPresentHook(&PresentHook);
}

void ResetDrawingSettings() {
  State& s = G();
  s.colour = CurrentMode().colours - 1;
  s.font = kSmallFont;
  s.direction = TextDirection::Horizontal;
  s.charSize = 1;
  s.hjust = HorizontalJustify::Left;
  s.vjust = VerticalJustify::Top;
}

void EnterMode(int mode) {
  State& s = G();
  s.mode = mode;
  const ModeInfo& m = CurrentMode();
  s.fb.Resize(m.width, m.height);
  s.texts.Clear();
  s.textMask.clear();
  Framebuffer::ColourMap map = Framebuffer::kIdentity;
  if (m.colours == 4) map = {0, 11, 13, 15, 0, 11, 13, 15, 0, 11, 13, 15, 0, 11, 13, 15};
  if (m.colours == 2) map = {0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15};
  s.fb.SetColours(map);
  ResetDrawingSettings();
}

}  // namespace

// ---- results ----

int LastResult() { return G().lastResult; }

std::string ResultMessage(int code) {
  switch (code) {
    case kOk: return _("No error");
    case kNotInitialized: return _("Graphics not initialized");
    case kNotDetected: return _("Graphics hardware not detected");
    case kDriverNotFound: return _("Graphics driver not found");
    case kInvalidDriver: return _("Invalid graphics driver");
    case kNoMemory: return _("Not enough memory for graphics");
    case kFontNotFound: return _("Font not found");
    case kInvalidFont: return _("Invalid font data");
    case kInvalidMode: return _("Invalid graphics mode for the driver");
    case kInvalidParameter: return _("Invalid parameter");
    default: return text::Fill(_("Graphics error ({1})"), {std::to_string(code)});
  }
}

// ---- drivers and fonts ----

int InstallDriver(std::string_view name) {
  for (const DriverInfo& d : BuiltInDrivers()) {
    if (d.name == name) {
      G().drivers[static_cast<std::size_t>(d.number)] = true;
      SetResult(kOk);
      return d.number;
    }
  }
  return SetResult(kDriverNotFound);
}

namespace {
// The number a built-in font is installed as, 0 for no such font (the names are those
// of BuiltInFonts).
int FontNumber(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, int>, 4> kNumbers{
      {{"TRIPLEX", kTriplexFont}, {"SMALL", kSmallFont}, {"SANSSERIF", kSansSerifFont}, {"GOTHIC", kGothicFont}}};
  for (const auto& [n, k] : kNumbers)
    if (n == name) return k;
  return 0;
}

// A built-in font, parsed the first time a text needs it: parsing all four would be most
// of what starting the program costs (and their letters beyond ASCII, and the companion
// faces they come from, are made when a text first needs them). Their data is part
// of the program and always parses; a parsed font lives as long as the program.
const StrokeFont* ParsedFont(int number) {
  static std::array<std::optional<StrokeFont>, 5> parsed;
  static std::array<std::once_flag, 5> once;
  const auto i = static_cast<std::size_t>(number);
  std::call_once(once[i], [&] {
    for (const FontSource& src : BuiltInFonts())
      if (FontNumber(src.name) == number) parsed[i] = StrokeFont::Parse(src.face.glyphs, nullptr, src.Companions());
  });
  return parsed[i] ? &*parsed[i] : nullptr;
}
}  // namespace

int InstallFont(std::string_view name) {
  const int number = FontNumber(name);
  if (number == 0) return SetResult(kFontNotFound);
  G().fonts[static_cast<std::size_t>(number)] = true;
  SetResult(kOk);
  return number;
}

bool DriverInstalled(int driver) { return driver >= 1 && driver <= 5 && G().drivers[static_cast<std::size_t>(driver)]; }
bool FontInstalled(int font) { return font >= 1 && font <= 4 && G().fonts[static_cast<std::size_t>(font)]; }

void ForgetInstalled() {
  G().drivers.fill(false);
  G().fonts.fill(false);
}

// ---- entering and leaving ----

void Initialize(int& driver, int& mode, std::string_view /*driverPath*/) {
  State& s = G();
  if (s.initialised) Close();
  int chosenDriver = driver, chosenMode = mode;
  if (driver == kDetect) {
    chosenDriver = kDriverEgaVga;
    chosenMode = BuiltInDrivers()[kDriverEgaVga - 1].bestMode;
  } else if (driver < 1 || driver > 5) {
    driver = SetResult(kInvalidDriver);
    return;
  }
  const auto display = DetectDisplay();
  if (!display) {
    driver = SetResult(kNotDetected);
    return;
  }
  if (!DriverInstalled(chosenDriver)) {
    driver = SetResult(kDriverNotFound);
    return;
  }
  const DriverInfo& info = BuiltInDrivers()[static_cast<std::size_t>(chosenDriver - 1)];
  if (chosenMode < 0 || chosenMode >= info.modeCount) {
    driver = SetResult(kInvalidMode);
    return;
  }
  driver = chosenDriver;
  mode = chosenMode;
  s.driver = chosenDriver;
  s.method = display->method;
  s.geometry = display->geometry;
  s.caps = display->caps;
  s.linuxConsole = display->linuxConsole;
  s.fenced = display->caps.answered;
  s.presenter = MakePresenter(s.method, s.geometry, s.caps);
  s.stats = PresentStats{};
  s.stats.method = s.method;
  s.initialised = true;
  EnterMode(chosenMode);
  ShowPicture();
  SetResult(kOk);
}

bool Active() { return G().active; }

void RestoreTextMode() {
  State& s = G();
  if (!s.active) return;
  s.active = false;
  console::SetPresentHook(nullptr);
  if (s.presenter) {
    std::string end;
    s.presenter->End(end);
    SendBytes(end);
  }
  if (console::Active()) console::GetBackend().SuspendText(false);
}

void Close() {
  State& s = G();
  RestoreTextMode();
  s.presenter.reset();
  s.initialised = false;
  s.texts.Clear();
  s.textMask.clear();
  s.textMask.shrink_to_fit();
  s.out.clear();
  s.out.shrink_to_fit();
}

// ---- the mode ----

int GetMode() { return G().initialised ? G().mode : 0; }

int MaxMode() {
  const State& s = G();
  return s.initialised ? BuiltInDrivers()[static_cast<std::size_t>(s.driver - 1)].modeCount - 1 : 0;
}

void SetMode(int mode) {
  State& s = G();
  if (!s.initialised) {
    SetResult(kNotInitialized);
    return;
  }
  if (mode < 0 || mode > MaxMode()) {
    SetResult(kInvalidMode);
    return;
  }
  EnterMode(mode);
  ShowPicture();
  SetResult(kOk);
}

int MaxX() { return G().initialised ? G().fb.Width() - 1 : 0; }
int MaxY() { return G().initialised ? G().fb.Height() - 1 : 0; }
int MaxColor() { return G().initialised ? CurrentMode().colours - 1 : 0; }

// ---- drawing ----

void SetColor(int colour) {
  if (!G().initialised) return;
  G().colour = colour & MaxColor();
}

int GetColor() { return G().colour; }

void SetTextStyle(int font, TextDirection direction, int charSize) {
  State& s = G();
  if (font < 1 || font > 4) {
    SetResult(kInvalidFont);
    return;
  }
  if (!FontInstalled(font)) {
    SetResult(kFontNotFound);
    return;
  }
  s.font = font;
  s.direction = direction;
  s.charSize = std::clamp(charSize, 1, 10);
}

void SetTextJustify(HorizontalJustify horizontal, VerticalJustify vertical) {
  G().hjust = horizontal;
  G().vjust = vertical;
}

namespace {
double Scale() { return kSizeEighths[static_cast<std::size_t>(G().charSize - 1)] / 8.0; }
const StrokeFont* CurrentFont() { return FontInstalled(G().font) ? ParsedFont(G().font) : nullptr; }

// A straight line of the current colour, both ends included. A text written for the
// first time marks its pixels in the mask; written again where it stood, it takes only
// pixels already under the mask, and the picture's tiles stay as they were for the
// presenters that draw texts on their own.
enum class Pen : std::uint8_t { Plain, Marking, Masked };
void Line(Framebuffer& fb, int x0, int y0, int x1, int y1, std::uint8_t c, Pen pen = Pen::Plain,
          std::vector<std::uint8_t>* mask = nullptr) {
  ForEachLinePoint(x0, y0, x1, y1, [&](int x, int y) {
    if (pen == Pen::Masked) {
      fb.PutUnmarked(x, y, c);
      return;
    }
    fb.Put(x, y, c);
    if (pen == Pen::Marking && fb.Inside(x, y)) (*mask)[static_cast<std::size_t>(y) * fb.Width() + x] = 1;
  });
}

// A text as the picture has it: each stroke a line, each bitmap pixel its pixels.
template <typename LineFn, typename PlotFn>
void LayOut(const TextItem& t, LineFn&& line, PlotFn&& plot) {
  const TextLayout layout{t.scale, t.direction, t.horizontal, t.vertical};
  double along = 0;
  const PictureMap map = MapOnPicture(*t.letters, *t.font, layout, t.x, t.y, along);
  DrawLetters(*t.letters, 0, t.letters->Size(), along, map, line, plot);
}

// The mask again from the texts the list still holds (one was forgotten).
void RebuildTextMask() {
  State& s = G();
  std::fill(s.textMask.begin(), s.textMask.end(), 0);
  Framebuffer scratch(s.fb.Width(), s.fb.Height());
  for (const TextItem& t : s.texts.Items()) {
    LayOut(
        t, [&](int x0, int y0, int x1, int y1) { Line(scratch, x0, y0, x1, y1, 1, Pen::Marking, &s.textMask); },
        [&](int px, int py) { Line(scratch, px, py, px, py, 1, Pen::Marking, &s.textMask); });
  }
}

// The letters of a text in the current font (bitmaps where it lacks some).
std::shared_ptr<const Lettering> LettersOf(const StrokeFont& font, std::string_view text) {
  return Lettering::Of(font, text, &BitmapFont::System());
}
}  // namespace

void DrawText(int x, int y, std::string_view text) {
  State& s = G();
  const StrokeFont* font = CurrentFont();
  if (!s.initialised || !font || text.empty()) return;
  const auto c = static_cast<std::uint8_t>(s.colour);
  TextItem item{font, Scale(), s.direction, s.hjust, s.vjust, x, y, std::string(text), c, nullptr};
  // The letters are looked up once, when the text is new (the celebration writes its two
  // texts again on every pass).
  const TextItem* same = s.texts.Find(item);
  item.letters = same ? same->letters : LettersOf(*font, text);
  const TextItem drawn = item;
  const bool isNew = s.texts.Add(std::move(item));
  const std::size_t pixels = static_cast<std::size_t>(s.fb.Width()) * s.fb.Height();
  if (s.textMask.size() != pixels) s.textMask.assign(pixels, 0);
  const Pen pen = isNew ? Pen::Marking : Pen::Masked;
  LayOut(
      drawn, [&](int x0, int y0, int x1, int y1) { Line(s.fb, x0, y0, x1, y1, c, pen, &s.textMask); },
      [&](int px, int py) { Line(s.fb, px, py, px, py, c, pen, &s.textMask); });
  if (isNew && s.texts.Items().size() == TextList::kMaxItems) RebuildTextMask();
}

int TextWidth(std::string_view text) {
  const StrokeFont* font = CurrentFont();
  return font ? TextAlong(*LettersOf(*font, text), Scale()) : 0;
}

int TextHeight(std::string_view /*text*/) {
  const StrokeFont* font = CurrentFont();
  return font ? TextAcross(*font, Scale()) : 0;
}

int GetPixel(int x, int y) { return G().initialised ? G().fb.Get(x, y) : 0; }

void PutPixel(int x, int y, int colour) {
  if (!G().initialised) return;
  G().fb.Put(x, y, static_cast<std::uint8_t>(colour & MaxColor()));
}

// ---- inspection ----

const Framebuffer& Picture() { return G().fb; }
const TextList& Texts() { return G().texts; }
const std::vector<std::uint8_t>& TextMask() { return G().textMask; }

const char* MethodName(Method m) {
  switch (m) {
    case Method::None: return "none";
    case Method::Quadrants: return "quadrant blocks";
    case Method::HalfBlocks: return "half blocks";
    case Method::Cells: return "cells";
    case Method::Sixel: return "sixel";
    case Method::Kitty: return "kitty";
  }
  return "?";
}

PresentStats Stats() { return G().stats; }

std::int64_t NextFrameMicros() {
  const State& s = G();
  const std::int64_t now = console::MonotonicMicros();
  if (!s.active) return now;
  std::int64_t next = s.nextFrame;
  if (s.fenced && console::Active() && console::GetBackend().FencesOutstanding() > 0) {
    // Until the terminal answers (which wakes the wait), or gives up answering.
    next = std::max(next, now + console::Backend::kFenceGiveUpMicros);
  } else if (s.credit <= 0 && s.fb.Changes() != s.shownChanges) {
    // When the budget has the bytes of a frame again.
    const std::int64_t rate = BudgetPerSecond();
    next = std::max(next, s.creditAt + (rate - s.credit) / rate);
  }
  if (console::Active() && console::GetBackend().OutputQueued() > 0) next = std::max(next, now + kFrameMicros);
  // The drawing goes on a frame's time at a time however long a frame is held back: its
  // passes fall due by the clock, and a loop woken seldom would have to skip them.
  return std::min(next, now + kFrameMicros);
}

}  // namespace graphics

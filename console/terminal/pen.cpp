#include "console/terminal/pen.h"

#include <string_view>

#include "console/terminal/colours.h"
#include "console/terminal/sequences.h"

namespace console::terminal {
namespace {

void Param(std::string& out, std::string_view p) {
  if (out.back() != '[') out += ';';
  out += p;
}

void ParamNumber(std::string& out, int n) {
  if (out.back() != '[') out += ';';
  out += std::to_string(n);
}

// 30-37, 90-97, 39 or 38;2;r;g;b (background: 40-47, 49, 48;2;r;g;b).
void Colour(std::string& out, std::int16_t c, bool background) {
  if (c == Pen::kDefault) return Param(out, background ? "49" : "39");
  if (c >= Pen::kPc) {
    const Rgb& rgb = kPcPalette[static_cast<std::size_t>(c - Pen::kPc)];
    Param(out, background ? "48;2" : "38;2");
    ParamNumber(out, rgb.r);
    ParamNumber(out, rgb.g);
    ParamNumber(out, rgb.b);
    return;
  }
  ParamNumber(out, (c >= 8 ? (background ? 100 : 90) + c - 8 : (background ? 40 : 30) + c));
}

}  // namespace

Pen PenOfColours(int fg, int bg, ColourMode mode) {
  Pen p;
  const auto colour = [mode](int c) -> std::int16_t {
    if (c < 0 || c > 15) return Pen::kDefault;
    if (mode == ColourMode::TrueColour) return static_cast<std::int16_t>(Pen::kPc + c);
    return static_cast<std::int16_t>(AnsiOfDos(c));
  };
  switch (mode) {
    case ColourMode::Mono: return p;
    case ColourMode::Ansi16Bold:
      // Bright as bold, which only a reset takes away again: the Linux console turns
      // 90-97 into bold too, and keeps that bold through a later 30-37.
      p.bold = fg >= 8 && fg <= 15;
      p.fg = colour(fg >= 8 && fg <= 15 ? fg - 8 : fg);
      break;
    case ColourMode::Ansi16Bright:
    case ColourMode::TrueColour: p.fg = colour(fg); break;
  }
  p.bg = colour(bg);
  return p;
}

Pen PenOf(std::uint8_t attr, ColourMode mode, bool terminalColours) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (mode == ColourMode::Mono) {
    Pen p;
    p.blink = (attr & 0x80) != 0;
    if (MonoReverse(attr)) {
      p.reverse = true;
    } else if (!MonoInvisible(attr)) {
      p.underline = MonoUnderline(attr);
      p.bold = (fg & 8) != 0;
    }
    return p;
  }
  Pen p = PenOfColours(fg, bg, mode);
  p.blink = (attr & 0x80) != 0;
  if (terminalColours) {
    if (fg == 7) p.fg = Pen::kDefault;
    if (bg == 0) p.bg = Pen::kDefault;
  }
  return p;
}

namespace {

// The parameters that take base to to, base having no flag that to lacks.
void AppendAdditions(const Pen& base, const Pen& to, std::string& out) {
  if (to.reverse && !base.reverse) Param(out, "7");
  if (to.underline && !base.underline) Param(out, "4");
  if (to.bold && !base.bold) Param(out, "1");
  if (to.fg != base.fg) Colour(out, to.fg, false);
  if (to.bg != base.bg) Colour(out, to.bg, true);
  if (to.blink && !base.blink) Param(out, "5");
}

}  // namespace

void AppendPenChange(const Pen* from, const Pen& to, std::string& out) {
  if (from != nullptr && *from == to) return;
  std::string reset(seq::kCsi);
  reset += '0';
  AppendAdditions(Pen{}, to, reset);
  reset += 'm';
  const bool mustReset = from == nullptr || (from->bold && !to.bold) || (from->underline && !to.underline) ||
                         (from->blink && !to.blink) || (from->reverse && !to.reverse);
  if (!mustReset) {
    std::string delta(seq::kCsi);
    AppendAdditions(*from, to, delta);
    delta += 'm';
    // Back to the terminal's own colours, a reset says it in fewer bytes.
    if (delta.size() <= reset.size()) {
      out += delta;
      return;
    }
  }
  out += reset;
}

}  // namespace console::terminal

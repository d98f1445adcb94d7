/*
 * Builds, for each code page 437 byte, what to send on a terminal whose locale is not UTF-8:
 * either a byte of the locale's set, or a byte of the line-drawing set tagged with
 * TextEncoding::kLineDrawing. Vt100For maps a character to the VT100 line-drawing letter that
 * draws it. LineDrawingChars turns the terminal's acsc pairs into a table from that letter to the
 * byte to send. MakeTextEncoding picks smacs/rmacs/enacs from the description or the family and
 * then fills the per-byte table from these two.
 */
#include "console/terminal/text_encoding.h"

#include "console/terminal/sequences.h"

namespace console::terminal {
namespace {

// The VT100 line-drawing characters every xterm-like terminal has.
constexpr std::string_view kVt100Acs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// The VT100 line-drawing character that draws c, or 0.
char Vt100For(char32_t c) {
  // Two or three lines map to a straight line, corner or tee; any other non-empty set of lines
  // falls to 'n'.
  switch (BoxLines(c)) {
    case 0: break;
    case kLineLeft | kLineRight: return 'q';
    case kLineUp | kLineDown: return 'x';
    case kLineRight | kLineDown: return 'l';
    case kLineLeft | kLineDown: return 'k';
    case kLineRight | kLineUp: return 'm';
    case kLineLeft | kLineUp: return 'j';
    case kLineUp | kLineDown | kLineRight: return 't';
    case kLineUp | kLineDown | kLineLeft: return 'u';
    case kLineLeft | kLineRight | kLineDown: return 'w';
    case kLineLeft | kLineRight | kLineUp: return 'v';
    default: return 'n';
  }
  // Reached only when c has no frame lines.
  switch (c) {
    case U'\u2666': return '`';  // diamond (the mouse pointer)
    case U'\u00B0': return 'f';  // degree
    case U'\u00B1': return 'g';  // plus or minus
    case U'\u2264': return 'y';
    case U'\u2265': return 'z';
    case U'\u03C0': return '{';
    case U'\u00A3': return '}';
    case U'\u00B7': case U'\u2219': return '~';  // bullet
    default: return 0;
  }
}

}  // namespace

std::array<char, 128> LineDrawingChars(const std::optional<TermInfo>& info, Family family) {
  std::array<char, 128> acs{};
  std::string_view pairs = kVt100Acs;
  // With a description its acsc is taken as it is, even empty, which leaves the whole table at 0.
  if (info) pairs = info->acsc;
  // Without a description, the Linux console gets a longer list of pairs than the xterm default.
  if (!info && family == Family::LinuxConsole) pairs = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  // Two bytes at a time; an odd last byte is ignored. For example "qqxx" sets acs['q'] = 'q' and
  // acs['x'] = 'x'.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto from = static_cast<unsigned char>(pairs[i]), to = static_cast<unsigned char>(pairs[i + 1]);
    // Only bytes the line-drawing set can show: printable ASCII.
    if (from < 0x80 && to > 0x20 && to < 0x7F) acs[from] = static_cast<char>(to);
  }
  return acs;
}

std::shared_ptr<const TextEncoding> MakeTextEncoding(const Charset& charset, Family family,
                                                     const std::optional<TermInfo>& info) {
  auto e = std::make_shared<TextEncoding>();
  e->charset = &charset;
  // A description lacking smacs or rmacs leaves smacs empty, so no character goes through the
  // line-drawing set.
  if (info && !info->smacs.empty() && !info->rmacs.empty()) {
    e->smacs = info->smacs;
    e->rmacs = info->rmacs;
    e->enacs = info->enacs;
  } else if (!info && family == Family::LinuxConsole) {
    e->smacs = seq::kShiftOut;
    e->rmacs = seq::kShiftIn;
    e->enacs = seq::kG1LineDrawing;
  } else if (!info) {
    e->smacs = seq::kG0LineDrawing;
    e->rmacs = seq::kG0Ascii;
  }
  // An empty smacs gives an all-zero table, so every byte falls through to charset.Byte below.
  const std::array<char, 128> acs = e->smacs.empty() ? std::array<char, 128>{} : LineDrawingChars(info, family);
  for (int b = 0; b < 256; ++b) {
    const auto i = static_cast<std::size_t>(b);
    const auto cp = static_cast<std::uint8_t>(b);
    const char32_t c = Cp437ToUnicode(cp);
    const char vt = Vt100For(c);
    // For example, the byte for a horizontal line becomes U+2500, whose left and right lines give
    // 'q'. If acs['q'] is 'q', the glyph is 0x100 | 'q' = 0x171. A degree sign maps to 'f', and is
    // sent that way only when the charset lacks an exact match.
    const bool frame = BoxLines(c) != 0;
    // Frames always by the line-drawing set where it can draw them; the other characters
    // there only where the locale's own set lacks them.
    if (vt != 0 && acs[static_cast<std::size_t>(vt)] != 0 && (frame || !charset.Exact(cp))) {
      e->glyph[i] = TextEncoding::kLineDrawing | static_cast<unsigned char>(acs[static_cast<std::size_t>(vt)]);
    } else {
      e->glyph[i] = charset.Byte(cp);
    }
  }
  return e;
}

}  // namespace console::terminal

/*
 * Turns the TERM and COLORTERM values and a no-colour wish into the terminal's capabilities.
 * FamilyOf sorts TERM into a family. DetectTerminal takes that family's traits from kFamilies and
 * then adjusts the colour mode and whether erases use the pen. The name functions give readable
 * labels for the two enums.
 */
#include "console/terminal/term_caps.h"

namespace console::terminal {
namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Terminal types that show no colour at all.
constexpr std::string_view kMonoTerms[] = {"dumb", "vt52", "vt100", "vt102", "vt220", "vt320",
                                           "vt420", "vt510", "vt520", "ansi-m", "vt100-am"};

}  // namespace

Family FamilyOf(std::string_view term) {
  // An empty TERM is taken as a terminal without colour.
  if (term.empty()) return Family::NoColour;
  for (std::string_view m : kMonoTerms)
    if (term == m) return Family::NoColour;
  // Checked before the Linux and multiplexer tests, so "linux-m" or "screen-mono" count as having
  // no colour.
  if (EndsWith(term, "-mono") || EndsWith(term, "-m")) return Family::NoColour;
  if (term == "linux" || StartsWith(term, "linux-") || StartsWith(term, "linux+")) return Family::LinuxConsole;
  // A prefix match, so "screen.xterm-256color" and "tmux-256color" are both multiplexers.
  if (StartsWith(term, "tmux") || StartsWith(term, "screen")) return Family::Multiplexer;
  return Family::XtermLike;
}

const char* FamilyName(Family family) {
  switch (family) {
    case Family::XtermLike: return "xterm-like";
    case Family::LinuxConsole: return "Linux console";
    case Family::Multiplexer: return "multiplexer (tmux, screen)";
    case Family::NoColour: return "no colour";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

const char* ColourModeName(ColourMode mode) {
  switch (mode) {
    case ColourMode::Mono: return "monochrome";
    case ColourMode::Ansi16Bold: return "16 colours, bright as bold";
    case ColourMode::Ansi16Bright: return "16 colours";
    case ColourMode::TrueColour: return "24-bit (the exact PC colours)";
  }
  return "?";
}

TermCaps DetectTerminal(std::string_view term, std::string_view colorTerm, bool noColor) {
  const Family family = FamilyOf(term);
  // Falls back to the first entry when no family matches; when several match, the loop keeps the
  // last.
  const FamilyTraits* traits = &kFamilies[0];
  for (const FamilyTraits& t : kFamilies)
    if (t.family == family) traits = &t;
  TermCaps caps;
  caps.family = family;
  caps.colour = traits->colour;
  // Only a family that allows it is raised to 24-bit colour; noColor, applied after this,
  // overrides even that.
  if (traits->trueColourAllowed && (colorTerm == "truecolor" || colorTerm == "24bit"))
    caps.colour = ColourMode::TrueColour;
  if (noColor) caps.colour = ColourMode::Mono;
  caps.altScreen = traits->altScreen;
  caps.cursor = traits->cursor;
  caps.mouse = traits->mouse;
  caps.scrollSequences = traits->scrollSequences;
  // GNU screen erases in the terminal's own background unless told otherwise; tmux, whose
  // TERM may read "screen" too, erases in the pen's.
  caps.eraseInPen = caps.colour != ColourMode::Mono && !StartsWith(term, "screen");
  return caps;
}

}  // namespace console::terminal

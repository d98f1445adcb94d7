// The drivers and stroked fonts built into the program.
#pragma once

#include <array>
#include <string_view>

#include "graphics/stroke_font.h"

namespace graphics {

struct ModeInfo {
  int width, height, colours;
};

struct DriverInfo {
  std::string_view name;
  int number;
  std::array<ModeInfo, 6> modes;
  int modeCount;
  int bestMode;  // the mode auto-detection picks
};

// By driver number - 1.
const std::array<DriverInfo, 5>& BuiltInDrivers();

// A Hershey font file built in: its name and its glyph records.
struct HersheyFile {
  std::string_view file;
  std::string_view glyphs;
};

struct FontSource {
  std::string_view name;     // the name it is installed under
  HersheyFile face;          // the face it was made from
  HersheyFile greek;         // the Greek face that goes with it
  HersheyFile cyrillic;      // the Cyrillic letters from A to Shcha, in their order
  HersheyFile cyrillicRest;  // the Cyrillic face the letters after Shcha come from

  // The companions, as StrokeFont::Parse takes them.
  StrokeFont::Companions Companions() const { return {greek.glyphs, cyrillic.glyphs, cyrillicRest.glyphs}; }
};

// GOTHIC, SANSSERIF, SMALL, TRIPLEX.
const std::array<FontSource, 4>& BuiltInFonts();

}  // namespace graphics

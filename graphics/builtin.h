// The drivers and stroked fonts built into the program.
#pragma once

#include <array>
#include <string_view>

namespace console::graphics {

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

struct FontSource {
  std::string_view name;         // the name it is installed under
  std::string_view file;         // the Hershey file it was made from
  std::string_view glyphs;       // the glyph records
  std::string_view greekFile;    // the Greek face that goes with it
  std::string_view greekGlyphs;  // and its glyph records
};

// GOTHIC, SANSSERIF, SMALL, TRIPLEX.
const std::array<FontSource, 4>& BuiltInFonts();

}  // namespace console::graphics

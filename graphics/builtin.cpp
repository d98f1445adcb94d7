/*
 * Holds the built-in driver table and the built-in font table. The Hershey font data is included
 * inside an anonymous namespace, so only BuiltInFonts reaches it. Both tables are returned by
 * reference.
 */
#include "graphics/builtin.h"

#include "graphics/graphics.h"

namespace graphics {

namespace {
#include "graphics/hershey_fonts.inc"
}  // namespace

const std::array<DriverInfo, 5>& BuiltInDrivers() {
  // A function-local static is built once, on the first call, and each later call returns the same
  // array. Each driver's unused mode slots stay zero past its modeCount.
  static const std::array<DriverInfo, 5> drivers{{
      {"CGA", kDriverCga, {{{320, 200, 4}, {320, 200, 4}, {320, 200, 4}, {320, 200, 4}, {640, 200, 2}}}, 5, 4},
      {"EGAVGA", kDriverEgaVga, {{{640, 200, 16}, {640, 350, 16}, {640, 480, 16}}}, 3, kEgaVgaHigh},
      {"HERC", kDriverHercules, {{{720, 348, 2}}}, 1, 0},
      {"AT&T", kDriverAtt, {{{320, 200, 4}, {320, 200, 4}, {320, 200, 4}, {320, 200, 4}, {640, 200, 2}, {640, 400, 2}}}, 6, 5},
      {"PC3270", kDriverPc3270, {{{720, 350, 2}}}, 1, 0},
  }};
  return drivers;
}

const std::array<FontSource, 4>& BuiltInFonts() { return kBuiltInFonts; }

}  // namespace graphics

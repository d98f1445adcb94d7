// Making the graphics drivers and stroked fonts built into TORVA known to the graphics
// layer at start-up, so that no driver or font file is needed when the program runs.
#pragma once

#include <span>
#include <string_view>

namespace shell {

// The five built-in drivers, in this order: "AT&T", "CGA", "EGAVGA", "HERC", "PC3270".
void InstallGraphicsDrivers();
// The four built-in stroked fonts, in this order: "GOTHIC", "SANSSERIF", "SMALL", "TRIPLEX".
void InstallVectorFonts();

// Installs each named item with install (which returns a negative result code on
// failure). The first failure writes an empty line, the item's name, " : " and the
// graphics layer's message for the result, and ends the program with exit code 1.
void InstallEach(std::span<const std::string_view> names, int (*install)(std::string_view));

}  // namespace shell

#include "shell/graphics_setup.h"

#include <array>
#include <string>

#include "console/console.h"
#include "graphics/graphics.h"

namespace shell {

namespace {
constexpr std::array<std::string_view, 5> kDrivers{"AT&T", "CGA", "EGAVGA", "HERC", "PC3270"};
constexpr std::array<std::string_view, 4> kFonts{"GOTHIC", "SANSSERIF", "SMALL", "TRIPLEX"};
}  // namespace

void InstallEach(std::span<const std::string_view> names, int (*install)(std::string_view)) {
  for (std::string_view name : names) {
    const int result = install(name);
    if (result < 0) {
      std::string line = "\n";
      line += name;
      line += " : ";
      line += graphics::ResultMessage(result);
      line += '\n';
      console::HaltWithMessage(1, std::move(line));
    }
  }
}

void InstallGraphicsDrivers() { InstallEach(kDrivers, &graphics::InstallDriver); }

void InstallVectorFonts() { InstallEach(kFonts, &graphics::InstallFont); }

}  // namespace shell

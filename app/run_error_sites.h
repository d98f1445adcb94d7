// Every place that can end a program with the run-time I/O error report, and the
// location the report names for it ("Runtime error 002 at 0004:0001."). Each place has
// a location of its own, so a report tells which operation failed: the first group is
// the part of the programs, the second the operation in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "console/run_error.h"

// NAME, location
#define TORVA_RUN_ERROR_SITES(SITE)                                                   \
  /* torva's start: TORVA.CFG is there but cannot be opened, or not closed */         \
  SITE(kStartSettingsOpen, 0x0001'0001)                                               \
  SITE(kStartSettingsClose, 0x0001'0002)                                              \
  /* the settings file: torva's reading, tvset's writing */                           \
  SITE(kSettingsReadOpen, 0x0002'0001)                                                \
  SITE(kSettingsRead, 0x0002'0002)                                                    \
  SITE(kSettingsReadClose, 0x0002'0003)                                               \
  SITE(kSettingsSaveLines, 0x0002'0011)                                               \
  SITE(kSettingsReplace, 0x0002'0031)                                                 \
  /* topic files: creating one, the strict has-questions test, reading questions */   \
  SITE(kTopicCreate, 0x0003'0001)                                                     \
  SITE(kTopicTestOpen, 0x0003'0011)                                                   \
  SITE(kTopicTestRead, 0x0003'0012)                                                   \
  SITE(kTopicTestClose, 0x0003'0013)                                                  \
  SITE(kTopicOpen, 0x0003'0021)                                                       \
  SITE(kTopicRead, 0x0003'0022)                                                       \
  /* the quiz: looking for questions, and closing the file at its two ways out */     \
  SITE(kQuizTestOpen, 0x0004'0001)                                                    \
  SITE(kQuizTestRead, 0x0004'0002)                                                    \
  SITE(kQuizTestClose, 0x0004'0003)                                                   \
  SITE(kQuizCloseOnEsc, 0x0004'0011)                                                  \
  SITE(kQuizCloseAtEnd, 0x0004'0012)                                                  \
  /* tvset: TORVA.CFG found writable before a first setup; closing TORVA.CFG after */ \
  /* "no changes"; TORVA.CFG found writable before the change dialogue and before a */ \
  /* topic is renamed; a renamed topic's old file kept as its backup */               \
  SITE(kSetupFirstSettingsCheck, 0x0005'0001)                                         \
  SITE(kSetupCloseSettings, 0x0005'0002)                                              \
  SITE(kSetupChangeSettingsCheck, 0x0005'0010)                                        \
  SITE(kSetupSettingsCheck, 0x0005'0011)                                              \
  SITE(kSetupRenameKeep, 0x0005'0013)

namespace app::site {

#define TORVA_SITE_CONSTANT(name, location) inline constexpr std::uint32_t name = location;
TORVA_RUN_ERROR_SITES(TORVA_SITE_CONSTANT)
#undef TORVA_SITE_CONSTANT

#define TORVA_SITE_ENTRY(name, location) location,
// With the platform's own (standard output, run_error.h), group 6.
inline constexpr std::uint32_t kAll[] = {TORVA_RUN_ERROR_SITES(TORVA_SITE_ENTRY) console::site::kOutputWrite,
                                         console::site::kOutputFinalWrite};
#undef TORVA_SITE_ENTRY

constexpr bool AllDifferent() {
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    for (std::size_t j = i + 1; j < std::size(kAll); ++j) {
      if (kAll[i] == kAll[j]) return false;
    }
  }
  return true;
}
static_assert(AllDifferent(), "two run-time error sites share a location");

}  // namespace app::site

// The programs' texts in another language for the length of one test: LANGUAGE set
// (ScopedEnv) and the catalogues of a folder bound, given back to English afterwards.
//   kTestCatalogues  the tests' own catalogue "xx" (tests/support/long_texts.po): texts
//                    longer than their English, for the boxes that must make room
//   kBuiltCatalogues the catalogues of po/ as this build compiled them
#pragma once

#include <optional>
#include <string>

#include "tests/support/test_environment.h"

namespace testing_support {

inline constexpr const char* kTestCatalogues = TORVA_TEST_LOCALEDIR;
inline constexpr const char* kBuiltCatalogues = TORVA_BUILD_LOCALEDIR;

class ScopedLanguage {
 public:
  explicit ScopedLanguage(const std::string& language, const std::string& folder = kTestCatalogues);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  std::optional<ScopedEnv> env_;
  std::string folder_;
};

}  // namespace testing_support

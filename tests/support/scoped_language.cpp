#include "tests/support/scoped_language.h"

#include "text/messages.h"

namespace testing_support {

ScopedLanguage::ScopedLanguage(const std::string& language, const std::string& folder) : folder_(folder) {
  env_.emplace(std::initializer_list<std::pair<const char*, std::string>>{{"LANGUAGE", language}});
  text::OpenCataloguesIn(folder_);
}

ScopedLanguage::~ScopedLanguage() {
  env_.reset();
  // Binding again makes the C library look the texts up anew, now in English.
  text::OpenCataloguesIn(folder_);
}

}  // namespace testing_support

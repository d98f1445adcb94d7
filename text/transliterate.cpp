#include "text/transliterate.h"

#include <iconv.h>
#include <locale.h>

namespace text {
namespace {

// Which transliterations the conversion knows depends on the locale in force while it
// converts: C.UTF-8 holds the most (letters with accents to plain ones), so each
// conversion runs under it. Setting the locale and the conversion up costs far more than
// converting (the locale's files are mapped each time), so it is done once for each
// thread.
class Transliterator {
 public:
  static Transliterator& ForThisThread() {
    thread_local Transliterator t;
    return t;
  }
  ~Transliterator() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd_);
    if (locale_) ::freelocale(locale_);
  }
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  std::optional<std::string> Convert(std::string_view character) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    const locale_t previous = locale_ ? ::uselocale(locale_) : nullptr;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in(character);
    char out[64];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    const bool done = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    // Finish any shift state (none for this charset, but the call is cheap).
    if (done) ::iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    if (locale_) ::uselocale(previous);
    if (!done) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(outPtr - out));
  }

 private:
  Transliterator() {
    locale_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!locale_) locale_ = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    cd_ = ::iconv_open("CP437//TRANSLIT", "UTF-8");
  }

  locale_t locale_ = nullptr;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

std::optional<std::string> TransliterateToCp437(std::string_view character) {
  return Transliterator::ForThisThread().Convert(character);
}

}  // namespace text

#include "check/cp437_conversion.h"

#include <iconv.h>
#include <locale.h>

#include <optional>

#include "check/utf8.h"
#include "console/cp437.h"
#include "console/utf8.h"

namespace check {
namespace {

bool IsShown(unsigned char b) { return b >= 32 && b != 127; }

// The C library's conversion of one character with transliteration. Which
// transliterations it knows depends on the locale in force while it converts: C.UTF-8
// holds the most (letters with accents to plain ones), so each conversion runs under
// it. Setting the locale and the conversion up costs far more than converting (the
// locale's files are mapped each time), so it is done once for each thread.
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

  // The code page 437 bytes for one UTF-8 character, or nothing.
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

Cp437Conversion ConvertToCp437(std::string_view utf8) {
  Cp437Conversion out;
  std::size_t i = 0;
  if (utf8.starts_with(kByteOrderMark)) {
    out.byteOrderMark = true;
    i = kByteOrderMark.size();
  }
  while (i < utf8.size()) {
    const console::Utf8Step c = console::DecodeUtf8(utf8.substr(i));
    if (c.kind != console::Utf8Step::Kind::Char || c.length == 1) {  // ASCII, or a byte that is no UTF-8: as it is
      out.text += utf8[i++];
      continue;
    }
    const std::string_view character = utf8.substr(i, c.length);
    ++out.converted;
    if (const auto b = console::UnicodeToCp437(c.c); b && IsShown(*b)) {
      out.text += static_cast<char>(*b);
    } else {
      Replacement r{i, std::string(character), "?", true};
      if (auto bytes = Transliterator::ForThisThread().Convert(character)) {
        bool printable = true;
        for (char ch : *bytes) printable &= IsShown(static_cast<unsigned char>(ch));
        if (printable && *bytes != "?") {
          r.to = std::move(*bytes);
          r.noForm = false;
        }
      }
      out.text += r.to;
      out.replaced.push_back(std::move(r));
    }
    i += c.length;
  }
  return out;
}

std::string DescribeReplacement(const Replacement& r) {
  const console::Utf8Step code = console::DecodeUtf8(r.from);
  const std::string from = "\"" + (code.kind == console::Utf8Step::Kind::Char ? Printable(code.c) : r.from) + "\"";
  if (r.noForm) return from + " has no code page 437 form: became \"?\"";
  if (r.to.empty()) return from + " was dropped";
  return from + " became \"" + console::Cp437ToUtf8(r.to) + "\"";
}

}  // namespace check

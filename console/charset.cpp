#include "console/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/utf8.h"
#include "text/unicode.h"

namespace console {
namespace {

constexpr int kUp = kLineUp, kDown = kLineDown, kLeft = kLineLeft, kRight = kLineRight;

}  // namespace

int BoxLines(char32_t c) {
  switch (c) {
    case U'\u2500': case U'\u2550': return kLeft | kRight;
    case U'\u2502': case U'\u2551': return kUp | kDown;
    case U'\u250C': case U'\u2552': case U'\u2553': case U'\u2554': return kRight | kDown;
    case U'\u2510': case U'\u2555': case U'\u2556': case U'\u2557': return kLeft | kDown;
    case U'\u2514': case U'\u2558': case U'\u2559': case U'\u255A': return kRight | kUp;
    case U'\u2518': case U'\u255B': case U'\u255C': case U'\u255D': return kLeft | kUp;
    case U'\u251C': case U'\u255E': case U'\u255F': case U'\u2560': return kUp | kDown | kRight;
    case U'\u2524': case U'\u2561': case U'\u2562': case U'\u2563': return kUp | kDown | kLeft;
    case U'\u252C': case U'\u2564': case U'\u2565': case U'\u2566': return kLeft | kRight | kDown;
    case U'\u2534': case U'\u2567': case U'\u2568': case U'\u2569': return kLeft | kRight | kUp;
    case U'\u253C': case U'\u256A': case U'\u256B': case U'\u256C': return kUp | kDown | kLeft | kRight;
    default: return 0;
  }
}

namespace {

std::string Normalised(std::string_view name) {
  std::string n;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    n += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return n;
}

// One character through a converter: the bytes it becomes, or nothing.
std::optional<std::string> Convert(iconv_t cd, char32_t c) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                         static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
  char out[16];
  char* ip = reinterpret_cast<char*>(in);
  char* op = out;
  std::size_t il = sizeof in, ol = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) return std::nullopt;
  if (::iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(op - out));
}

// The C library's transliteration knows more letters under the rules of a UTF-8 locale
// than under those of C: a locale object of its own, made once.
locale_t TransliterationLocale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// The one byte that shows c in a set (out: to the set, translit: to ASCII with
// transliteration; either may be unusable): the set's own, a transliteration, a stand-in
// or '?'; exact says whether it is the set's own. Called under the transliteration locale.
std::uint8_t OneByteFor(char32_t c, iconv_t out, iconv_t translit, bool singleByte, bool& exact) {
  exact = false;
  if (c >= 0x20 && c < 0x7F) {
    exact = true;
    return static_cast<std::uint8_t>(c);
  }
  if (const auto own = Convert(out, c); own && own->size() == 1) {
    const auto v = static_cast<unsigned char>((*own)[0]);
    if ((v >= 0x20 && v < 0x7F) || (singleByte && v >= 0xA0)) {
      exact = true;
      return v;
    }
  }
  if (const auto t = Convert(translit, c); t && t->size() == 1 && (*t)[0] > 0x20 && (*t)[0] < 0x7F && (*t)[0] != '?')
    return static_cast<std::uint8_t>((*t)[0]);
  const char standIn = AsciiStandIn(c);
  return static_cast<std::uint8_t>(standIn ? standIn : '?');
}

class UnderLocale {
 public:
  explicit UnderLocale(locale_t l) : previous_(l ? ::uselocale(l) : nullptr) {}
  ~UnderLocale() {
    if (previous_) ::uselocale(previous_);
  }
  UnderLocale(const UnderLocale&) = delete;
  UnderLocale& operator=(const UnderLocale&) = delete;

 private:
  locale_t previous_;
};

char32_t FromUcs4(const unsigned char* b) {
  return static_cast<char32_t>(b[0]) | static_cast<char32_t>(b[1]) << 8 | static_cast<char32_t>(b[2]) << 16 |
         static_cast<char32_t>(b[3]) << 24;
}

}  // namespace

char AsciiStandIn(char32_t c) {
  if (const int lines = BoxLines(c)) return lines == (kLeft | kRight) ? '-' : lines == (kUp | kDown) ? '|' : '+';
  switch (c) {
    // Shades and blocks, by how much of the cell they fill.
    case U'\u2591': return '.';
    case U'\u2592': return ':';
    case U'\u2593': return '#';
    case U'\u2588': return '@';
    case U'\u2584': return ',';
    case U'\u2580': return '"';
    case U'\u258C': return '[';
    case U'\u2590': return ']';
    case U'\u25A0': return 'o';
    case U'\u25AC': return '-';
    // Arrows and triangles.
    case U'\u2191': case U'\u25B2': case U'\u2302': return '^';
    case U'\u2193': case U'\u25BC': return 'v';
    case U'\u2192': case U'\u25BA': case U'\u00BB': return '>';
    case U'\u2190': case U'\u25C4': case U'\u00AB': return '<';
    case U'\u2194': return '-';
    case U'\u2195': case U'\u21A8': return '|';
    // Symbols.
    case U'\u263A': case U'\u263B': case U'\u25CB': case U'\u00B0': return 'o';
    case U'\u2665': case U'\u2666': case U'\u2663': case U'\u2660': case U'\u2022': case U'\u25D8':
    case U'\u25D9': case U'\u2642': case U'\u2640': case U'\u266A': case U'\u266B': case U'\u263C': return '*';
    case U'\u203C': case U'\u00A1': return '!';
    case U'\u00BF': return '?';
    case U'\u00B6': return 'P';
    case U'\u00A7': return 'S';
    case U'\u221F': return 'L';
    case U'\u2310': case U'\u00AC': return '-';
    case U'\u00A2': return 'c';
    case U'\u00A3': return 'L';
    case U'\u00A5': return 'Y';
    case U'\u20A7': return 'P';
    case U'\u0192': return 'f';
    case U'\u00AA': return 'a';
    case U'\u00BA': return 'o';
    case U'\u00A0': return ' ';
    case U'\u00AD': return '-';  // the soft hyphen, shown
    // Greek letters and mathematics.
    case U'\u03B1': return 'a';
    case U'\u00DF': return 's';
    case U'\u0393': return 'G';
    case U'\u03C0': return 'p';
    case U'\u03A3': return 'S';
    case U'\u03C3': return 's';
    case U'\u00B5': return 'u';
    case U'\u03C4': return 't';
    case U'\u03A6': return 'F';
    case U'\u0398': case U'\u03A9': return 'O';
    case U'\u03B4': return 'd';
    case U'\u221E': return '8';
    case U'\u03C6': return 'f';
    case U'\u03B5': return 'e';
    case U'\u2229': return 'n';
    case U'\u2261': return '=';
    case U'\u00B1': return '+';
    case U'\u2265': return '>';
    case U'\u2264': return '<';
    case U'\u2320': return '(';
    case U'\u2321': return ')';
    case U'\u00F7': return '/';
    case U'\u2248': return '~';
    case U'\u2219': case U'\u00B7': return '.';
    case U'\u221A': return 'v';
    case U'\u207F': return 'n';
    case U'\u00B2': return '2';
    default: return 0;
  }
}

std::string Charset::CodesetOf(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* chosen = nullptr;
  for (const char* v : {lcAll, lcCtype, lang})
    if (v && *v) {
      chosen = v;
      break;
    }
  const std::string_view name = chosen ? chosen : "C";
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    // No set named: C and POSIX are ASCII; a locale named without one is taken as such too.
    return "ANSI_X3.4-1968";
  }
  std::string_view set = name.substr(dot + 1);
  set = set.substr(0, set.find('@'));
  return std::string(set);
}

const Charset& Charset::Locale() {
  static const std::unique_ptr<Charset> locale = [] {
    std::string codeset;
    if (locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
      codeset = ::nl_langinfo_l(CODESET, loc);
      ::freelocale(loc);
    } else {
      codeset = CodesetOf(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    }
    return Named(codeset);
  }();
  return *locale;
}

std::unique_ptr<Charset> Charset::Named(std::string_view codeset) {
  std::string name(codeset);
  if (Normalised(name) == "utf8") name = "UTF-8";
  const iconv_t probe = ::iconv_open(name.c_str(), "UTF-32LE");
  if (probe == reinterpret_cast<iconv_t>(-1)) {
    name = "ANSI_X3.4-1968";
  } else {
    ::iconv_close(probe);
  }
  std::unique_ptr<Charset> c(new Charset(std::move(name)));
  c->Build();
  return c;
}

Charset::Charset(std::string name) : name_(std::move(name)) {}

Charset::~Charset() {
  for (void* cd : {decoder_, encoder_, transliterator_})
    if (cd && static_cast<iconv_t>(cd) != reinterpret_cast<iconv_t>(-1)) ::iconv_close(static_cast<iconv_t>(cd));
}

void Charset::Build() {
  utf8_ = name_ == "UTF-8";
  if (utf8_) {
    readsUtf8_ = true;
    for (int b = 0; b < 256; ++b) exact_[static_cast<std::size_t>(b)] = true;
    return;
  }
  // In: each byte past ASCII on its own; one that starts a longer character makes this a
  // multi-byte set, read through iconv.
  const iconv_t in = ::iconv_open("UTF-32LE", name_.c_str());
  bool anyHigh = false;
  for (int b = 0x80; b < 0x100; ++b) {
    char byte = static_cast<char>(b);
    unsigned char out[8];
    char* ip = &byte;
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = 1, ol = sizeof out;
    ::iconv(in, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(in, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && ol == 4) {
      high_[static_cast<std::size_t>(b - 0x80)] = FromUcs4(out);
      anyHigh = true;
    } else if (errno == EINVAL) {
      singleByte_ = false;
    }
  }
  ::iconv_close(in);
  readsUtf8_ = singleByte_ && !anyHigh;  // ASCII: nothing past it means anything
  if (!singleByte_) decoder_ = ::iconv_open("UTF-32LE", name_.c_str());

  // Out: the set's own byte, else a transliteration, else a stand-in.
  const iconv_t out = ::iconv_open(name_.c_str(), "UTF-32LE");
  const iconv_t translit = ::iconv_open("ASCII//TRANSLIT", "UTF-32LE");
  {
    const UnderLocale utf8Rules(TransliterationLocale());
    for (int b = 0; b < 256; ++b) {
      const auto i = static_cast<std::size_t>(b);
      bool exact = false;
      bytes_[i] = OneByteFor(Cp437ToUnicode(static_cast<std::uint8_t>(b)), out, translit, singleByte_, exact);
      exact_[i] = exact;
    }
  }
  if (translit != reinterpret_cast<iconv_t>(-1)) ::iconv_close(translit);
  if (out != reinterpret_cast<iconv_t>(-1)) ::iconv_close(out);
}

void Charset::AppendText(std::string_view cp437, std::string& out) const {
  for (unsigned char b : cp437) {
    if (b < 32 || b == 127) {
      out += static_cast<char>(b);
    } else if (utf8_) {
      AppendUtf8(out, Cp437ToUnicode(b));
    } else {
      out += static_cast<char>(bytes_[b]);
    }
  }
}

std::string Charset::Text(std::string_view cp437) const {
  std::string out;
  out.reserve(cp437.size());
  AppendText(cp437, out);
  return out;
}

Utf8Step Charset::Decode(std::string_view bytes) const {
  if (readsUtf8_ || bytes.empty()) return DecodeUtf8(bytes);
  const auto b = static_cast<unsigned char>(bytes[0]);
  if (b < 0x80) return {Utf8Step::Kind::Char, b, 1};
  if (singleByte_) {
    const char32_t c = high_[b - 0x80];
    if (c == 0) return {};
    return {Utf8Step::Kind::Char, c, 1};
  }
  const auto cd = static_cast<iconv_t>(decoder_);
  if (cd == reinterpret_cast<iconv_t>(-1) || cd == nullptr) return {};
  char in[8];
  const std::size_t n = std::min(bytes.size(), sizeof in);
  std::memcpy(in, bytes.data(), n);
  unsigned char out[4];
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t il = n, ol = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
  if (ol == 0) return {Utf8Step::Kind::Char, FromUcs4(out), n - il};  // one character made
  if (r == static_cast<std::size_t>(-1) && errno == EINVAL && n < sizeof in) return {Utf8Step::Kind::Cut};
  return {};
}

std::uint8_t Charset::ByteFor(char32_t c) const {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  const std::lock_guard<std::mutex> lock(unicodeLock_);
  if (const auto it = unicodeBytes_.find(c); it != unicodeBytes_.end()) return it->second;
  if (!encoder_) encoder_ = ::iconv_open(utf8_ ? "ASCII" : name_.c_str(), "UTF-32LE");
  if (!transliterator_) transliterator_ = ::iconv_open("ASCII//TRANSLIT", "UTF-32LE");
  bool exact = false;
  std::uint8_t b = '?';
  {
    const UnderLocale utf8Rules(TransliterationLocale());
    // Controls, and characters that steer the text or show nothing, are never sent: a
    // stand-in (the soft hyphen's is a hyphen).
    if (text::IsControlOrFormat(c)) {
      const char standIn = AsciiStandIn(c);
      b = static_cast<std::uint8_t>(standIn ? standIn : '?');
    } else {
      b = OneByteFor(c, static_cast<iconv_t>(encoder_), static_cast<iconv_t>(transliterator_), singleByte_, exact);
    }
  }
  // A table that only grows: bounded by what a hostile text can bring, a few MB at most.
  if (unicodeBytes_.size() < 65536) unicodeBytes_.emplace(c, b);
  return b;
}

std::string Charset::FromUtf8(std::string_view utf8) const {
  if (utf8_) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const Utf8Step step = DecodeUtf8(utf8.substr(i));
    if (step.kind != Utf8Step::Kind::Char) {
      out += singleByte_ && b >= 0xA0 && high_[b - 0x80] != 0 ? static_cast<char>(b) : '?';
      ++i;
      continue;
    }
    i += step.length;
    // A multi-byte set's own form of a character (several bytes) is fine here.
    if (!singleByte_ && !text::IsControlOrFormat(step.c)) {
      std::optional<std::string> own;
      {
        const std::lock_guard<std::mutex> lock(unicodeLock_);
        if (!encoder_) encoder_ = ::iconv_open(name_.c_str(), "UTF-32LE");
        own = Convert(static_cast<iconv_t>(encoder_), step.c);
      }
      if (own && !own->empty()) {
        out += *own;
        continue;
      }
    }
    out += static_cast<char>(ByteFor(step.c));
  }
  return out;
}

namespace {

// Each character of text in the set, in order; bytes that start none are passed over.
template <typename Take>
void EachCharacter(const Charset& set, std::string_view text, Take take) {
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Step step = set.Decode(text.substr(i));
    if (step.kind != Utf8Step::Kind::Char) {
      ++i;
      continue;
    }
    i += step.length;
    take(step.c);
  }
}

}  // namespace

std::string Charset::ToUtf8(std::string_view text) const {
  std::string out;
  EachCharacter(*this, text, [&](char32_t c) { AppendUtf8(out, c); });
  return out;
}

std::string Charset::ToCp437(std::string_view text) const {
  if (utf8_) return Utf8ToCp437(text);
  std::string out;
  EachCharacter(*this, text, [&](char32_t c) {
    if (auto m = UnicodeToCp437(c)) out += static_cast<char>(*m);
  });
  return out;
}

}  // namespace console

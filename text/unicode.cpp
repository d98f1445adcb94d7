/*
 * Answers code-point properties in three tiers: the built-in table for code points below U+0300
 * and code page 437's characters past it, then utf8proc loaded on first need through Library(),
 * then the C library's rules under a C.UTF-8 locale object. Library() loads once under a mutex and
 * publishes the outcome in an atomic state, so later callers read the function table without
 * locking. Normalisation and decomposition exist only with the library; without it AppendNfc fails
 * and Decomposed returns the code point alone.
 */
#include "text/unicode.h"

#include <locale.h>
#include <utf8proc.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "system/shared_library.h"
#include "text/utf8.h"

namespace text {
namespace {

// ---- the library ----

// The functions taken from the library (its header gives the types; nothing is linked).
struct Api {
  // Each pointer is filled by TakeFunction; the set is used only when all seven are found.
  decltype(&utf8proc_charwidth) charwidth = nullptr;
  decltype(&utf8proc_grapheme_break_stateful) graphemeBreak = nullptr;
  decltype(&utf8proc_toupper) toupper = nullptr;
  decltype(&utf8proc_tolower) tolower = nullptr;
  decltype(&utf8proc_category) category = nullptr;
  decltype(&utf8proc_decompose) decompose = nullptr;
  decltype(&utf8proc_normalize_utf32) normalize = nullptr;
};

std::mutex loading;
// NotNeeded until the first call that needs the library, then Loaded or Missing; only
// UseUnicodeLibraryForTests sets it back.
std::atomic<LibraryState> state{LibraryState::NotNeeded};
Api api;                               // written under the mutex before state says Loaded
const char* soname = kUnicodeLibrary;  // the tests may name another

// The acquire load lets a thread that sees Loaded read api without the mutex, because api was
// written before the release store. The second load under the lock catches another thread that
// finished loading first. A failed load is kept as Missing, so it is tried only once.
const Api* Library() {
  LibraryState s = state.load(std::memory_order_acquire);
  if (s == LibraryState::Loaded) return &api;
  if (s == LibraryState::Missing) return nullptr;
  std::lock_guard<std::mutex> lock(loading);
  s = state.load(std::memory_order_relaxed);
  if (s == LibraryState::NotNeeded) {
    void* lib = sys::LoadLibraryOnce(soname);
    Api a;
    const bool complete = lib != nullptr && sys::TakeFunction(lib, "utf8proc_charwidth", a.charwidth) &&
                          sys::TakeFunction(lib, "utf8proc_grapheme_break_stateful", a.graphemeBreak) &&
                          sys::TakeFunction(lib, "utf8proc_toupper", a.toupper) &&
                          sys::TakeFunction(lib, "utf8proc_tolower", a.tolower) &&
                          sys::TakeFunction(lib, "utf8proc_category", a.category) &&
                          sys::TakeFunction(lib, "utf8proc_decompose", a.decompose) &&
                          sys::TakeFunction(lib, "utf8proc_normalize_utf32", a.normalize);
    // api is written only when every function was found, so a partial set is never visible to
    // other threads.
    if (complete) api = a;
    s = complete ? LibraryState::Loaded : LibraryState::Missing;
    state.store(s, std::memory_order_release);
  }
  return s == LibraryState::Loaded ? &api : nullptr;
}

// ---- the fallback: the C library's rules of a UTF-8 locale ----

locale_t Utf8Locale() {
  // Made once; when C.UTF-8 cannot be made the locale is null, and the fallbacks then give width
  // 1, the code point unchanged, and class Other.
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

int FallbackWidth(char32_t c) {
  const locale_t l = Utf8Locale();
  if (l == static_cast<locale_t>(nullptr)) return 1;
  const locale_t previous = ::uselocale(l);
  // uselocale switches only this thread, and the previous locale is restored so the caller's own
  // stays in force.
  const int w = ::wcwidth(static_cast<wchar_t>(c));
  ::uselocale(previous);
  // wcwidth gives -1 for what it cannot print; such a code point counts as one cell, like the
  // built-in controls.
  return w < 0 ? 1 : w;
}

// Invisible characters that separate rather than join (Unicode gives them the class of
// controls in its segmentation): a text never hides one inside a letter.
bool IsSeparatingFormat(char32_t c) {
  return c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
         c == 0xFEFF;
}

}  // namespace

bool IsControlOrFormat(char32_t c) {
  // C0, DEL and C1 are decided at once; nothing from U+00A0 to U+00AC is a format character, so
  // those return before the table.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
  if (c < 0xAD) return false;
  // Sorted, non-overlapping ranges, so the scan stops at the first range that starts past c.
  // Example: U+2030 passes {0x2028, 0x202E} since it is above 0x202E, then is below 0x2060 and
  // gives false.
  static constexpr std::pair<char32_t, char32_t> kFormat[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
      {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const auto& [first, last] : kFormat) {
    if (c < first) return false;
    if (c <= last) return true;
  }
  return false;
}

namespace {

// ---- the built-in table: below U+0300, and code page 437's characters past it ----

struct CaseAndClass {
  char16_t upper, lower;
  CharClass cls;
};
struct Cp437CaseAndClass {
  char16_t c;
  CaseAndClass rules;
};
// One-letter names for the classes used by the included table, which supplies kBelowLimit and
// kCp437Beyond.
constexpr CharClass L = CharClass::Letter, N = CharClass::Number, P = CharClass::Punctuation,
                    S = CharClass::Symbol, Z = CharClass::Separator, C = CharClass::Other;
#include "text/unicode_table.inc"

// Code page 437's characters past U+02FF as a bitmap from U+0300, so that whether a code
// point needs the library is known at once (it is asked for every character of a text).
constexpr char32_t kBitmapEnd = kCp437Beyond.back().c + 1;
using Bitmap = std::array<std::uint64_t, (kBitmapEnd - kFirstLibraryCodePoint + 63) / 64>;
// Built at compile time: one bit per code point from kFirstLibraryCodePoint up to the last entry
// of kCp437Beyond. Example: a code point U+0393 has index 0x93 = 147, which is word 2, bit 19.
constexpr Bitmap kCp437BeyondBits = [] {
  Bitmap bits{};
  for (const Cp437CaseAndClass& e : kCp437Beyond) {
    const char32_t i = e.c - kFirstLibraryCodePoint;
    bits[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  return bits;
}();

// The built-in entry of a code point, if it has one.
const CaseAndClass* BuiltIn(char32_t c) {
  // kBelowLimit holds one entry per code point below U+0300 and is indexed directly; past that,
  // kCp437Beyond must be sorted by c for the binary search.
  static_assert(kBelowLimit.size() == kFirstLibraryCodePoint);
  if (c < kFirstLibraryCodePoint) return &kBelowLimit[c];
  const auto it = std::lower_bound(kCp437Beyond.begin(), kCp437Beyond.end(), c,
                                   [](const Cp437CaseAndClass& e, char32_t v) { return e.c < v; });
  if (it == kCp437Beyond.end() || it->c != c) return nullptr;
  return &it->rules;
}

// Maps utf8proc's categories to their first letter; the C categories and anything unknown fall to
// Other.
CharClass ClassOfCategory(utf8proc_category_t c) {
  switch (c) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT: case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return CharClass::Letter;
    case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME: return CharClass::Mark;
    case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO: return CharClass::Number;
    case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS: case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF: case UTF8PROC_CATEGORY_PO: return CharClass::Punctuation;
    case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK: case UTF8PROC_CATEGORY_SO:
      return CharClass::Symbol;
    case UTF8PROC_CATEGORY_ZS: case UTF8PROC_CATEGORY_ZL: case UTF8PROC_CATEGORY_ZP: return CharClass::Separator;
    default: return CharClass::Other;
  }
}

// Text through utf8proc_decompose (canonical order, and composed again when asked).
bool Decompose(const Api& a, std::string_view valid, utf8proc_option_t options, std::vector<utf8proc_int32_t>& out) {
  // Starts with room for a few more code points than there are bytes; when the library answers
  // with a larger count than the buffer holds, the buffer grows to that count and the call is
  // repeated. A negative count is the library's error, as for text that is no valid UTF-8.
  out.resize(valid.size() + 4);
  for (;;) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(valid.data());
    const utf8proc_ssize_t n = a.decompose(bytes, static_cast<utf8proc_ssize_t>(valid.size()), out.data(),
                                           static_cast<utf8proc_ssize_t>(out.size()), options);
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) <= out.size()) {
      out.resize(static_cast<std::size_t>(n));
      return true;
    }
    out.resize(static_cast<std::size_t>(n));
  }
}

}  // namespace

// Constant time from the bitmap, since every character of every text asks; nothing at or past
// kBitmapEnd is built in.
bool KnownWithoutLibrary(char32_t c) {
  if (c < kFirstLibraryCodePoint) return true;
  if (c >= kBitmapEnd) return false;
  const char32_t i = c - kFirstLibraryCodePoint;
  return (kCp437BeyondBits[i / 64] >> (i % 64)) & 1;
}

int CharWidth(char32_t c) {
  // Built-in code points, controls included, are one cell. Library widths are clamped to 0..2.
  if (KnownWithoutLibrary(c)) return 1;
  if (const Api* a = Library()) {
    const int w = a->charwidth(static_cast<utf8proc_int32_t>(c));
    return w < 0 ? 0 : w > 2 ? 2 : w;
  }
  return FallbackWidth(c);
}

bool ClusterBreaks::Between(char32_t prev, char32_t next) {
  // Two built-in code points always break, which keeps CR LF as two characters.
  if (KnownWithoutLibrary(prev) && KnownWithoutLibrary(next)) return true;
  if (const Api* a = Library())
    return a->graphemeBreak(static_cast<utf8proc_int32_t>(prev), static_cast<utf8proc_int32_t>(next), &state_);
  // Without the library a code point joins the one before only when that one is no control or
  // separating format character, and it is itself neither a separating format character nor built
  // in, and has zero width.
  const bool control = prev < 0x20 || prev == 0x7F || (prev >= 0x80 && prev < 0xA0) || IsSeparatingFormat(prev);
  return control || IsSeparatingFormat(next) || KnownWithoutLibrary(next) || FallbackWidth(next) != 0;
}

char32_t UpperOf(char32_t c) {
  // The built-in table is asked first, so code points below U+0300 never use utf8proc's mappings.
  if (const CaseAndClass* b = BuiltIn(c)) return b->upper;
  if (const Api* a = Library()) return static_cast<char32_t>(a->toupper(static_cast<utf8proc_int32_t>(c)));
  const locale_t l = Utf8Locale();
  return l == static_cast<locale_t>(nullptr) ? c : static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), l));
}

char32_t LowerOf(char32_t c) {
  if (const CaseAndClass* b = BuiltIn(c)) return b->lower;
  if (const Api* a = Library()) return static_cast<char32_t>(a->tolower(static_cast<utf8proc_int32_t>(c)));
  const locale_t l = Utf8Locale();
  return l == static_cast<locale_t>(nullptr) ? c : static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), l));
}

CharClass ClassOf(char32_t c) {
  if (const CaseAndClass* b = BuiltIn(c)) return b->cls;
  if (const Api* a = Library()) return ClassOfCategory(a->category(static_cast<utf8proc_int32_t>(c)));
  const locale_t l = Utf8Locale();
  // Nothing past U+10FFFF is handed to the C library.
  if (l == static_cast<locale_t>(nullptr) || c > 0x10FFFF) return CharClass::Other;
  const auto w = static_cast<wint_t>(c);
  if (::iswalpha_l(w, l)) return CharClass::Letter;
  if (::iswspace_l(w, l)) return CharClass::Separator;
  if (::iswpunct_l(w, l)) return CharClass::Punctuation;
  // A printable code point of zero width is taken as a mark, since the C library's classes have
  // none for marks.
  if (::iswprint_l(w, l) && FallbackWidth(c) == 0) return CharClass::Mark;
  return CharClass::Other;
}

std::u32string Decomposed(char32_t c) {
  // ASCII has no decomposition, so it never loads the library; without the library the code point
  // comes back alone.
  const Api* a = c < 0x80 ? nullptr : Library();
  std::string utf8;
  AppendUtf8(utf8, c);
  std::vector<utf8proc_int32_t> cps;
  if (a == nullptr || !Decompose(*a, utf8, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE), cps))
    return std::u32string(1, c);
  return std::u32string(cps.begin(), cps.end());
}

bool AppendNfc(std::string_view valid, std::string& out) {
  const Api* a = Library();
  if (a == nullptr) return false;
  // STABLE with COMPOSE gives NFC: decompose yields the code points in canonical order, and
  // normalize then composes them in place and returns the new, possibly shorter count.
  const auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
  std::vector<utf8proc_int32_t> cps;
  if (!Decompose(*a, valid, options, cps)) return false;
  const utf8proc_ssize_t n = a->normalize(cps.data(), static_cast<utf8proc_ssize_t>(cps.size()), options);
  if (n < 0) return false;
  for (utf8proc_ssize_t i = 0; i < n; ++i) AppendUtf8(out, static_cast<char32_t>(cps[static_cast<std::size_t>(i)]));
  return true;
}

// Only reports the state; it never triggers a load.
LibraryState UnicodeLibrary() { return state.load(std::memory_order_acquire); }

void UseUnicodeLibraryForTests(const char* name) {
  std::lock_guard<std::mutex> lock(loading);
  // Back to NotNeeded, so the next call to Library() loads the named library anew.
  soname = name != nullptr ? name : kUnicodeLibrary;
  state.store(LibraryState::NotNeeded, std::memory_order_release);
}

}  // namespace text

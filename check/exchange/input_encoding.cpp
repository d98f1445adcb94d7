#include "check/exchange/input_encoding.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>

#include "check/utf8.h"
#include "text/messages.h"
#include "text/utf8.h"

namespace check::exchange {
namespace {

constexpr std::string_view kUtf16Le = "\xFF\xFE", kUtf16Be = "\xFE\xFF";
constexpr std::string_view kUndefinedIn1252 = "\x81\x8D\x8F\x90\x9D";

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// An empty name would make iconv take the locale's encoding: never what was typed.
iconv_t OpenFrom(std::string_view name) {
  if (name.empty() || name.size() > 64) return kNoConverter;
  return ::iconv_open("UTF-8", std::string(name).c_str());
}

struct Converted {
  std::string text;
  bool whole = false;  // else text is what came before the first byte that could not be read
};

Converted ConvertToUtf8(iconv_t cd, std::string_view bytes) {
  Converted out;
  // Most 8-bit text grows by less than half; iconv says when it needs more.
  out.text.resize(bytes.size() + bytes.size() / 2 + 16);
  // The input is only read, whatever iconv's declaration says.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t done = 0;
  for (;;) {
    char* to = out.text.data() + done;
    std::size_t toLeft = out.text.size() - done;
    const std::size_t r = ::iconv(cd, &in, &inLeft, &to, &toLeft);
    done = out.text.size() - toLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) {
      out.text.resize(done);
      return out;
    }
    out.text.resize(out.text.size() + inLeft * 2 + 16);
  }
  out.text.resize(done);
  out.whole = inLeft == 0;
  return out;
}

// The first byte of bytes that is no part of UTF-8, or npos.
std::size_t FirstNotUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const text::Utf8Step c = text::DecodeUtf8(bytes.substr(i));
    if (c.kind != text::Utf8Step::Kind::Char) return i;
    i += c.length;
  }
  return std::string_view::npos;
}

// The line number (from 1) of what follows `before`.
std::string LineAfter(std::string_view before) {
  // TRANSLATORS: Where in an imported file, in the messages about its encoding.
  return text::Fill(U_("line {1}"), {std::to_string(std::count(before.begin(), before.end(), '\n') + 1)});
}

std::string Hex(unsigned char byte) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02X", byte);
  return s;
}

InputText Unreadable(std::string why) {
  InputText in;
  in.unreadable = std::move(why);
  return in;
}

InputText ConvertedText(std::string text) {
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  InputText in;
  in.converted = std::move(text);
  return in;
}

InputText ReadNamed(std::string_view bytes, std::string_view name) {
  const iconv_t cd = OpenFrom(name);
  if (cd == kNoConverter) return Unreadable(text::Fill(U_("no encoding \"{1}\" is known here"), {name}));
  Converted text = ConvertToUtf8(cd, bytes);
  ::iconv_close(cd);
  if (!text.whole) {
    // TRANSLATORS: {1} is an encoding's name, {2} "line 3".
    return Unreadable(text::Fill(
        U_("cannot be read as {1}: {2} holds bytes that are not {1} text; name its encoding with --encoding"),
        {name, LineAfter(text.text)}));
  }
  return ConvertedText(std::move(text.text));
}

// Bytes that are no UTF-8 and were given no name: a legacy 8-bit file.
InputText ReadLegacy(std::string_view bytes) {
  const std::size_t odd = bytes.find_first_of(kUndefinedIn1252);
  if (odd != std::string_view::npos) {
    // TRANSLATORS: {1} is a byte ("0x81"), {2} "line 3".
    return Unreadable(text::Fill(U_("cannot tell its encoding: it is not UTF-8, and byte {1} on {2} is not Windows-1252 "
                                    "either: name its encoding with --encoding (for example --encoding iso-8859-2, or "
                                    "--encoding cp437 for a DOS file)"),
                                 {Hex(static_cast<unsigned char>(bytes[odd])), LineAfter(bytes.substr(0, odd))}));
  }
  InputText in = ReadNamed(bytes, "WINDOWS-1252");
  if (!in.unreadable.empty()) return in;
  // Where the guess shows: the first character past ASCII, as read.
  const std::size_t first = std::find_if(bytes.begin(), bytes.end(), [](char c) {
                              return static_cast<unsigned char>(c) >= 0x80;
                            }) - bytes.begin();
  const std::string_view before = bytes.substr(0, first);
  std::string shown;
  if (first < bytes.size()) {
    // ASCII is the same in both: the first non-ASCII character starts where the
    // ASCII before it ends.
    const std::string_view rest = std::string_view(*in.converted).substr(before.size());
    const text::Utf8Step c = text::DecodeUtf8(rest);
    // TRANSLATORS: Added to the next message: {1} is "line 3", {2} the character read there.
    shown = text::Fill(U_(" ({1} has \"{2}\")"), {LineAfter(before), Printable(c.c)});
  }
  // TRANSLATORS: {1} is empty, or says where the first such character is (the text above).
  in.note = text::Fill(U_("not UTF-8: read as Windows-1252{1}; name another with --encoding"), {shown});
  return in;
}

}  // namespace

bool EncodingKnown(std::string_view name) {
  const iconv_t cd = OpenFrom(name);
  if (cd == kNoConverter) return false;
  ::iconv_close(cd);
  return true;
}

InputText ReadInputText(std::string_view bytes, std::string_view encoding) {
  if (!encoding.empty()) return ReadNamed(bytes, encoding);
  if (bytes.starts_with(kUtf16Le) || bytes.starts_with(kUtf16Be)) {
    InputText in = ReadNamed(bytes.substr(2), bytes.starts_with(kUtf16Le) ? "UTF-16LE" : "UTF-16BE");
    if (!in.unreadable.empty()) in.unreadable = U_("starts as UTF-16 text but is not UTF-16 throughout");
    return in;
  }
  const bool marked = bytes.starts_with(kByteOrderMark);
  const std::size_t skip = marked ? kByteOrderMark.size() : 0;
  const std::size_t bad = FirstNotUtf8(bytes.substr(skip));
  if (bad == std::string_view::npos) {
    InputText in;
    in.skip = skip;
    return in;
  }
  if (marked) {
    // Its mark says UTF-8: a guess at another encoding would read the rest wrongly.
    // TRANSLATORS: {1} is "line 3".
    return Unreadable(text::Fill(
        U_("starts as UTF-8 text (a byte-order mark) but {1} is not UTF-8: name its encoding with --encoding"),
        {LineAfter(bytes.substr(0, skip + bad))}));
  }
  return ReadLegacy(bytes);
}

}  // namespace check::exchange

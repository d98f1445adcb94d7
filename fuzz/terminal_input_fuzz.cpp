// Fuzzes the terminal input decoder three ways with every input:
//  1. the bytes as they are, cut into reads at varying times: no crash, no impossible
//     key word, mouse cells in range, the bytes kept for an unfinished sequence bounded,
//     and at the end nothing left for time to decide;
//  2. the bytes read as a script that strings together well-formed keys (characters of
//     any script among them) and things that are not keys (unknown and malformed
//     sequences, replies, broken UTF-8, C1 controls,
//     mouse reports, sequences paused in the middle as a slow link does, an Esc or an
//     Esc and introducer decided by a pause, bracketed pastes with any content), keys
//     with Alt that begin a control string, strings abandoned by a control key or gone
//     quiet, fed in
//     reads of any size with long pauses wherever time has nothing to decide: exactly
//     the keys of the well-formed parts must come out, in order, the pasted ones (and
//     only they) marked pasted. A key made up from garbage, or a sequence's tail typed
//     as text after a pause, fails here;
//  3. the bytes as they are, all in one read and again split into reads of any size at
//     the same moment: the same keys, mouse events and replies (a press and its release
//     in one read are the same two reports as in two).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/terminal/input_parser.h"
#include "text/glyph.h"

namespace {

using console::InputEvent;
using console::KeyWord;
using console::terminal::InputParser;

// Well-formed keys, written out here independently of the decoder's own tables.
struct Known {
  const char* bytes;
  KeyWord key;
};
const Known kKnown[] = {
    {"\x1b[A", 0x4800},    {"\x1bOB", 0x5000},   {"\x1b[C", 0x4D00},    {"\x1bOD", 0x4B00},
    {"\x1b[H", 0x4700},    {"\x1bOF", 0x4F00},   {"\x1b[1~", 0x4700},   {"\x1b[4~", 0x4F00},
    {"\x1b[5~", 0x4900},   {"\x1b[6~", 0x5100},  {"\x1b[2~", 0x5200},   {"\x1b[3~", 0x5300},
    {"\x1bOP", 0x3B00},    {"\x1bOS", 0x3E00},   {"\x1b[11~", 0x3B00},  {"\x1b[[C", 0x3D00},
    {"\x1b[15~", 0x3F00},  {"\x1b[17~", 0x4000}, {"\x1b[21~", 0x4400},  {"\x1b[24~", 0x8600},
    {"\x1b[1;5D", 0x7300}, {"\x1b[1;5C", 0x7400}, {"\x1bOd", 0x7300},   {"\x1b[1;5H", 0x7700},
    {"\x1b[1;5F", 0x7500}, {"\x1b[5;5~", 0x8400}, {"\x1b[6;5~", 0x7600}, {"\x1b[7^", 0x7700},
    {"\x1b[1;2A", 0x4800}, {"\x1b[Z", 0x0F00},   {"\x1bOM", 13},        {"\x1b" "a", 0x1E00},
    {"\x1bz", 0x2C00},     {"\x1b" "1", 0x7800}, {"\x1b\r", 0x1C00},    {"\x7f", 8},
    {"\r", 13},            {"\t", 9},            {"\x1b[1;2P", 0x5400}, {"\x1bO5A", 0x8D00},
};

// Finals that end no key sequence (and do not start the old mouse form).
constexpr const char kNoKeyCsiFinals[] = "EGIJKLNOTUVWXY`efghijklnopqrstuvwxyz{|}";
constexpr const char kNoKeySs3Finals[] = "EGIJKLNTUVWYZ`efghiz{|}~";
constexpr const char kKeyCsiFinals[] = "ABCDHFPQSZ";

// A key as it must come out: its word, and whether a paste gave it.
struct OutKey {
  KeyWord key;
  bool pasted;
  friend bool operator==(const OutKey&, const OutKey&) = default;
};

struct Script {
  std::string bytes;       // what the terminal sends
  std::vector<std::size_t> pauses;  // offsets after which it pauses longer than any timeout
  std::vector<OutKey> keys;         // what must come out
  void Key(KeyWord k, bool pasted = false) { keys.push_back({k, pasted}); }
};

void Fail(const char* what, const Script& s, const std::vector<OutKey>& got) {
  std::fprintf(stderr, "%s\nbytes:", what);
  for (unsigned char c : s.bytes) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\nwant:");
  for (OutKey k : s.keys) std::fprintf(stderr, " %04x%s", k.key, k.pasted ? "p" : "");
  std::fprintf(stderr, "\ngot: ");
  for (OutKey k : got) std::fprintf(stderr, " %04x%s", k.key, k.pasted ? "p" : "");
  std::fprintf(stderr, "\n");
  std::abort();
}

std::string Digits(FuzzedDataProvider& in, int lo, int hi) { return std::to_string(in.ConsumeIntegralInRange(lo, hi)); }

char Pick(FuzzedDataProvider& in, const char* set) {
  const std::size_t n = std::char_traits<char>::length(set);
  return set[in.ConsumeIntegralInRange<std::size_t>(0, n - 1)];
}

// Bracketed paste text: characters as typed, CR, LF or CR LF as one Enter, Tab; every
// other control byte (Esc among them) dropped.
void AddPaste(FuzzedDataProvider& in, Script& s) {
  std::string& b = s.bytes;
  b += "\x1b[200~";
  bool afterCr = false;
  const int n = in.ConsumeIntegralInRange(0, 24);
  for (int i = 0; i < n; ++i) {
    bool cr = false;
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 0: case 1: {
        const char c = static_cast<char>(in.ConsumeIntegralInRange(0x20, 0x7E));
        b += c;
        s.Key(static_cast<KeyWord>(c), true);
        break;
      }
      case 2: b += '\r'; s.Key(13, true); cr = true; break;
      case 3: b += '\n'; if (!afterCr) s.Key(13, true); break;
      case 4: b += '\t'; s.Key(9, true); break;
      case 5: {  // a control byte: dropped, even Ctrl-C and Esc
        char c = static_cast<char>(in.ConsumeIntegralInRange(0, 31));
        if (c == '\r' || c == '\n' || c == '\t' || c == '\x1b') c = 3;
        b += c;
        break;
      }
      case 6: {  // Esc and a character that cannot go on to the end marker
        const char c = Pick(in, "abcOP]x1~");
        b += '\x1b';
        b += c;
        s.Key(static_cast<KeyWord>(c), true);
        break;
      }
      case 7: {  // the end marker begun and broken off
        const std::string start = std::string("\x1b[201").substr(0, in.ConsumeIntegralInRange<std::size_t>(1, 6));
        b += start + "q";
        for (char c : start.substr(1) + "q") s.Key(static_cast<KeyWord>(c), true);
        break;
      }
      case 8: {  // a character code page 437 has, in UTF-8
        const auto v = static_cast<std::uint8_t>(in.ConsumeIntegralInRange(0x80, 0xFF));
        console::AppendUtf8(b, console::Cp437ToUnicode(v));
        s.Key(v, true);
        break;
      }
      default: {  // one it lacks: its glyph
        const char32_t cp = in.ConsumeIntegralInRange<char32_t>(0x100, 0x10FFFF);
        if (cp >= 0xD800 && cp <= 0xDFFF) {  // nothing sent: a CR before still pairs with an LF after
          cr = afterCr;
          break;
        }
        console::AppendUtf8(b, cp);
        s.Key(console::GlyphKey(text::GlyphOf(cp)), true);
        break;
      }
    }
    afterCr = cr;
  }
  b += "\x1b[201~";
}

void AddToken(FuzzedDataProvider& in, Script& s) {
  std::string& b = s.bytes;
  switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0: {  // a well-formed key sequence
      const Known& k = kKnown[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKnown) - 1)];
      b += k.bytes;
      s.Key(k.key);
      break;
    }
    case 1: {  // a printable character or a Ctrl-letter
      const int c = in.ConsumeBool() ? in.ConsumeIntegralInRange(0x20, 0x7E) : in.ConsumeIntegralInRange(1, 26);
      b += static_cast<char>(c);
      s.Key(static_cast<KeyWord>(c));
      break;
    }
    case 2: {  // a character code page 437 has, typed in UTF-8
      const auto v = static_cast<std::uint8_t>(in.ConsumeIntegralInRange(0x80, 0xFF));
      console::AppendUtf8(b, console::Cp437ToUnicode(v));
      s.Key(v);
      break;
    }
    case 3: {  // a character it lacks: its glyph; a C1 control: nothing
      static const char32_t bases[] = {0x100, 0x370, 0x4E00, 0x1F600, 0x80, 0x2000, 0x300, 0xE0000};
      char32_t cp = bases[in.ConsumeIntegralInRange(0, 7)] + in.ConsumeIntegralInRange<char32_t>(0, 31);
      if (console::UnicodeToCp437(cp)) cp = 0x4E2D;
      console::AppendUtf8(b, cp);
      if (cp >= 0xA0) s.Key(console::GlyphKey(text::GlyphOf(cp)));
      break;
    }
    case 4: {  // broken UTF-8 that never completes a character
      switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: b += static_cast<char>(in.ConsumeIntegralInRange(0x80, 0xBF)); break;
        case 1: b += static_cast<char>(Pick(in, "\xc0\xc1\xf5\xf8\xfe\xff")); b += '\x80'; break;
        case 2: b += "\xe0"; b += static_cast<char>(in.ConsumeIntegralInRange(0x80, 0x9F)); b += '\xaf'; break;
        case 3: b += "\xed"; b += static_cast<char>(in.ConsumeIntegralInRange(0xA0, 0xBF)); b += '\x80'; break;
        default: b += "\xf4\x90\x80\x80"; break;
      }
      break;
    }
    case 5: {  // a control sequence that names no key
      b += "\x1b[";
      const int n = in.ConsumeIntegralInRange(0, 8);
      for (int i = 0; i < n; ++i) b += Pick(in, "0123456789;:<=>?");
      if (in.ConsumeBool()) b += Pick(in, " !\"#%&'()*+,-./");
      b += Pick(in, kNoKeyCsiFinals);
      break;
    }
    case 6: {  // a key's final byte under parameters no key has
      b += "\x1b[";
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: b += Digits(in, 2, 99) + ";" + Digits(in, 1, 8); break;      // first parameter not 1
        case 1: b += "1;" + (in.ConsumeBool() ? std::string("0") : Digits(in, 17, 999)); break;  // no such modifier
        case 2: b += "1:" + Digits(in, 1, 8); break;                       // sub-parameters
        default: b += "1;1;" + Digits(in, 1, 8) + ";1"; break;            // too many
      }
      b += Pick(in, kKeyCsiFinals);
      break;
    }
    case 7: {  // a numbered key that does not exist
      static const int codes[] = {0, 9, 10, 16, 22, 25, 26, 29, 31, 34, 99, 199, 201, 9999};  // 200 begins a paste
      b += "\x1b[" + std::to_string(codes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(codes) - 1)]);
      if (in.ConsumeBool()) b += ";" + Digits(in, 1, 16);
      b += '~';
      break;
    }
    case 8: {  // an SS3 sequence that names no key
      b += "\x1bO";
      if (in.ConsumeBool()) b += Digits(in, 1, 9);
      b += Pick(in, kNoKeySs3Finals);
      break;
    }
    case 9: {  // a reply string: DCS, APC, OSC begun as replies are, any other content, sometimes very long
      const char intro = Pick(in, "P_]");
      b += '\x1b';
      b += intro;
      b += intro == '_' ? 'G' : intro == 'P' ? Pick(in, "0123456789>!=") : Pick(in, "0123456789");
      const std::size_t len = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(0, 40)
                                               : in.ConsumeIntegralInRange<std::size_t>(4000, 6000);
      const auto fill = static_cast<char>(in.ConsumeIntegralInRange(0, 255));
      for (std::size_t i = 0; i < len; ++i) {
        char c = i < 8 ? static_cast<char>(in.ConsumeIntegral<std::uint8_t>()) : fill;
        // No end, and no control character (one would abandon it).
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = 'x';
        b += c;
      }
      b += (intro == ']' && in.ConsumeBool()) ? "\a" : "\x1b\\";
      break;
    }
    case 10: {  // replies
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: b += "\x1b[?62;" + Digits(in, 0, 30) + "c"; break;
        case 1: b += "\x1b[4;" + Digits(in, 0, 3000) + ";" + Digits(in, 0, 3000) + "t"; break;
        case 2: b += "\x1b[" + Digits(in, 2, 200) + ";" + Digits(in, 1, 200) + "R"; break;
        default: b += "\x1b[?" + Digits(in, 1, 2004) + ";" + Digits(in, 0, 4) + "$y"; break;
      }
      break;
    }
    case 11: {  // mouse reports, well-formed or not
      if (in.ConsumeBool()) {
        b += "\x1b[<";
        const int n = in.ConsumeIntegralInRange(0, 10);
        for (int i = 0; i < n; ++i) b += Pick(in, "0123456789;");
        b += in.ConsumeBool() ? 'M' : 'm';
      } else {
        b += "\x1b[M";
        for (int i = 0; i < 3; ++i) b += static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
      }
      break;
    }
    case 12: {  // a pause: after an Esc or an Esc and introducer it decides; elsewhere nothing changes
      switch (in.ConsumeIntegralInRange(0, 6)) {
        case 0: b += "\x1b"; s.pauses.push_back(b.size()); s.Key(27); break;
        case 1: b += "\x1b["; s.pauses.push_back(b.size()); s.Key(0x1A00); break;
        case 2: b += "\x1bO"; s.pauses.push_back(b.size()); s.Key(0x1800); break;
        case 3: b += "\x1bP"; s.pauses.push_back(b.size()); s.Key(0x1900); break;
        case 4:  // a slow link in the middle of a sequence: its tail is no text
          b += "\x1b[1;2;" + Digits(in, 0, 9);
          s.pauses.push_back(b.size());
          b += ";4;5;6;7;8m";
          break;
        case 5:  // a string gone quiet is dropped; what comes after it is typed
          b += "\x1bP" + Digits(in, 0, 999);
          s.pauses.push_back(b.size());
          b += 'z';
          s.Key('z');
          break;
        default:  // a UTF-8 character cut short: dropped when the next byte is no part of it
          b += "\xe2\x95";
          s.pauses.push_back(b.size());
          b += 'a';
          s.Key('a');
          break;
      }
      break;
    }
    case 13: {  // Esc twice
      b += "\x1b\x1b";
      s.Key(27);
      b += "[B";
      s.Key(0x5000);
      break;
    }
    case 14: {  // keys that begin a string but can be no reply, and control keys that end one
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {  // Alt and an introducer, then a key no reply begins with: both keys
          struct Intro {
            char c;
            KeyWord alt;
          };
          static const Intro intros[] = {{']', 0x1B00}, {'P', 0x1900}, {'_', 0x8200}, {'^', 0x7D00}, {'X', 0x2D00}};
          const Intro& i = intros[in.ConsumeIntegralInRange<std::size_t>(0, std::size(intros) - 1)];
          const char c = Pick(in, "qwertyuvz");
          b += '\x1b';
          b += i.c;
          b += c;
          s.Key(i.alt);
          s.Key(static_cast<KeyWord>(c));
          break;
        }
        case 1:  // a reply-like string cut by Ctrl-C: the key acts
          b += "\x1b]" + Digits(in, 0, 99) + "\x03";
          s.Key(3);
          break;
        case 2:  // Esc before a control key: both
          b += "\x1b\x03";
          s.Key(27);
          s.Key(3);
          break;
        default:  // Esc before a character with no Alt word: both
          b += "\x1b\xc3\xa9";
          s.Key(27);
          s.Key(0x82);
          break;
      }
      break;
    }
    default:
      AddPaste(in, s);
      break;
  }
}

void CheckEvent(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Mouse) {
    if (e.buttons > 7 || e.col < 1 || e.row < 1) std::abort();
    return;
  }
  const KeyWord k = e.key;
  // A character in the low byte with nothing above it, or an extended key: 0 and a scan
  // code; or the glyph of a character code page 437 lacks (never a C1 control).
  if (k == 0) std::abort();
  if (k > 0xFFFF) {
    if (!text::IsUnicode(k) || text::CodePointOf(k) < 0xA0 || text::GlyphOf(text::CodePointOf(k)) != k) std::abort();
    return;
  }
  if ((k & 0xFF) != 0 && (k >> 8) != 0) std::abort();
}

// Everything a parser gives, for comparing two runs.
struct Output {
  std::vector<InputEvent> events;
  std::string replies;
};

bool SameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const InputEvent &x = a[i], &y = b[i];
    if (x.kind != y.kind || x.key != y.key || x.pasted != y.pasted || x.buttons != y.buttons || x.col != y.col ||
        x.row != y.row)
      return false;
  }
  return true;
}

void Take(InputParser& p, Output& out) {
  while (auto e = p.TakeEvent()) out.events.push_back(*e);
  out.replies += p.TakeReplies();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // 1. Raw bytes in reads of varying size and time.
  {
    FuzzedDataProvider in(data, size);
    InputParser p;
    std::int64_t now = 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    unsigned seed = size ? data[0] : 0;
    while (pos < bytes.size()) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t n = std::min<std::size_t>(bytes.size() - pos, 1 + (seed >> 16) % 17);
      p.Feed(std::string_view(bytes).substr(pos, n), now);
      pos += n;
      now += (seed >> 8) % 40'000;
      p.Expire(now);
      while (auto e = p.TakeEvent()) CheckEvent(*e);
      p.TakeReplies();
      if (p.HeldBytes() > InputParser::kMaxStringLength) std::abort();
    }
    p.Expire(now + 10'000'000);
    while (auto e = p.TakeEvent()) CheckEvent(*e);
    if (p.Deadline()) std::abort();  // only more bytes can decide what is still open
  }

  // 2. The bytes as a script of keys and non-keys.
  {
    FuzzedDataProvider in(data, size);
    Script s;
    while (in.remaining_bytes() > 0 && s.bytes.size() < 20000) AddToken(in, s);
    InputParser p;
    std::int64_t now = 0;
    std::size_t pos = 0;
    unsigned seed = static_cast<unsigned>(size);
    constexpr std::int64_t kLongPause = 3'000'000;  // longer than any timeout
    auto feedTo = [&](std::size_t end) {
      while (pos < end) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(end - pos, 1 + (seed >> 16) % 64);
        p.Feed(std::string_view(s.bytes).substr(pos, n), now);
        pos += n;
        // A slow link: where time has nothing to decide, a long pause must change nothing.
        if ((seed & 0x300) == 0 && !p.Deadline()) {
          now += kLongPause;
          p.Expire(now);
        }
      }
    };
    for (std::size_t pause : s.pauses) {
      feedTo(pause);
      now += kLongPause;
      p.Expire(now);
      now += 1;
    }
    feedTo(s.bytes.size());
    p.Expire(now + kLongPause);
    std::vector<OutKey> got;
    while (auto e = p.TakeEvent())
      if (e->kind == InputEvent::Kind::Key) got.push_back({e->key, e->pasted});
    if (got != s.keys) Fail("keys differ from the well-formed parts", s, got);
    if (p.Pending()) Fail("bytes left pending", s, got);
  }

  // 3. Joined or split at one moment: the same output.
  {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    InputParser whole, split;
    Output a, b;
    whole.Feed(bytes, 0);
    Take(whole, a);
    unsigned seed = static_cast<unsigned>(size) * 2654435761u;
    for (std::size_t pos = 0; pos < bytes.size();) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t n = std::min<std::size_t>(bytes.size() - pos, 1 + (seed >> 16) % 9);
      split.Feed(bytes.substr(pos, n), 0);
      pos += n;
      if (seed & 0x10000) Take(split, b);
    }
    Take(split, b);
    if (!SameEvents(a.events, b.events) || a.replies != b.replies) {
      std::fprintf(stderr, "split reads decode differently from one read\n");
      std::abort();
    }
  }
  return 0;
}

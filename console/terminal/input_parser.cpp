#include "console/terminal/input_parser.h"

#include "console/cp437.h"
#include "console/terminal/key_tables.h"

namespace console::terminal {
namespace {

constexpr char kEsc = '\x1b';

constexpr bool IsParamByte(char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsStringIntroducer(char c) { return c == 'P' || c == 'X' || c == '^' || c == '_' || c == ']'; }

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (!IsDigit(c)) return false;
  return !s.empty();
}

// Numeric parameters "n;n;n" (an empty field is -1). False when they are anything else.
struct Params {
  int value[3] = {-1, -1, -1};
  int count = 0;
};
bool ParseParams(std::string_view s, Params& p) {
  if (s.empty()) return true;
  int field = -1;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ';') {
      if (p.count == 3) return false;
      p.value[p.count++] = field;
      field = -1;
    } else if (IsDigit(s[i])) {
      field = (field < 0 ? 0 : field) * 10 + (s[i] - '0');
      if (field > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

template <typename Table>
const auto* FindFinal(const Table& table, char final) {
  for (const auto& e : table)
    if (e.final == final) return &e;
  return static_cast<decltype(&table[0])>(nullptr);
}

// The key word of a named key under an xterm modifier parameter (1 + shift 1, alt 2, ctrl 4, meta 8).
std::optional<KeyWord> NamedKeyWord(NamedKey key, int modifier) {
  if (modifier < 1 || modifier > 16) return std::nullopt;
  const int bits = modifier - 1;
  const KeyVariants& v = kKeyWords[static_cast<int>(key)];
  if (bits & 4) return v.ctrl;
  if (bits & 2) return v.alt;
  if (bits & 1) return v.shift;
  return v.plain;
}

}  // namespace

// ---- feeding -------------------------------------------------------------------------

void InputParser::Feed(std::string_view in, std::int64_t now) {
  std::size_t i = 0;
  while (i < in.size()) {
    if (skip_ != Skip::None) {
      i += SkipBytes(in.substr(i));
      if (skip_ == Skip::None && !pending_.empty()) pendingSince_ = now;
      continue;
    }
    if (pending_.empty()) pendingSince_ = now;
    pending_.append(in.substr(i));
    i = in.size();
    Drain(now);
  }
}

void InputParser::Drain(std::int64_t now) {
  std::string_view b = pending_;
  std::size_t pos = 0;
  while (pos < b.size()) {
    const Step s = ParseOne(b.substr(pos));
    if (s.status == Status::NeedMore) {
      const std::string_view rest = b.substr(pos);
      const bool isString = rest.size() >= 2 && rest[0] == kEsc && IsStringIntroducer(rest[1]);
      if (rest.size() > (isString ? kMaxStringLength : kMaxControlLength)) {
        // Too long to be anything we use: skip the rest of it as it arrives.
        skip_ = isString ? Skip::String : Skip::Control;
        skipOsc_ = isString && rest[1] == ']';
        skipSawEsc_ = isString && rest.back() == kEsc;
        skipSince_ = pos == 0 ? pendingSince_ : now;
        pos = b.size();
        stringScanned_ = 0;
      }
      break;
    }
    pos += s.length;
    stringScanned_ = 0;
  }
  if (pos > 0) {
    pending_.erase(0, pos);
    pendingSince_ = now;
  }
}

std::size_t InputParser::SkipBytes(std::string_view in) {
  for (std::size_t k = 0; k < in.size(); ++k) {
    const char c = in[k];
    if (skip_ == Skip::Control) {
      if (c == kEsc) {
        skip_ = Skip::None;
        return k;
      }
      if (IsFinal(c)) {
        skip_ = Skip::None;
        return k + 1;
      }
      continue;
    }
    if (skipSawEsc_) {
      skipSawEsc_ = false;
      skip_ = Skip::None;
      if (c == '\\') return k + 1;
      // The ESC began something else: decode it from there.
      pending_.assign(1, kEsc);
      return k;
    }
    if (c == kEsc) {
      skipSawEsc_ = true;
    } else if (c == '\a' && skipOsc_) {
      skip_ = Skip::None;
      return k + 1;
    }
  }
  return in.size();
}

void InputParser::Expire(std::int64_t now) {
  if (skip_ != Skip::None) {
    if (now >= skipSince_ + kSequenceTimeoutMicros) {
      skip_ = Skip::None;
      skipSawEsc_ = false;
    }
    return;
  }
  if (pending_.empty() || now < *Deadline()) return;
  // Only an Esc can stand alone; anything else left unfinished (a UTF-8 character
  // cut short, say) is dropped.
  if (pending_[0] != kEsc) {
    // nothing to give
  } else if (pending_.size() == 1) {
    EmitKey(key::kEsc);
  } else if (pending_.size() == 2) {
    // ESC and the first byte of a sequence, then silence: that key with Alt.
    const auto c = static_cast<unsigned char>(pending_[1]);
    if (c < 128 && kAltKeys[c] != 0) EmitKey(kAltKeys[c]);
  }
  pending_.clear();
  stringScanned_ = 0;
}

std::optional<std::int64_t> InputParser::Deadline() const {
  if (skip_ != Skip::None) return skipSince_ + kSequenceTimeoutMicros;
  if (pending_.empty()) return std::nullopt;
  if (pending_[0] == kEsc && pending_.size() <= 2) return pendingSince_ + kEscTimeoutMicros;
  return pendingSince_ + kSequenceTimeoutMicros;
}

std::optional<InputEvent> InputParser::TakeEvent() {
  if (events_.empty()) return std::nullopt;
  InputEvent e = events_.front();
  events_.pop_front();
  return e;
}

std::string InputParser::TakeReplies() {
  std::string r;
  r.swap(replies_);
  return r;
}

// ---- decoding ------------------------------------------------------------------------

InputParser::Step InputParser::ParseOne(std::string_view b) {
  const auto c = static_cast<unsigned char>(b[0]);
  if (c == 0x1B) return ParseEscape(b);
  if (c < 0x80) {
    if (c == 0) {
      EmitKey(0x0300);  // Ctrl-@ / Ctrl-Space, as the PC reports it
    } else if (c == 0x7F) {
      EmitKey(key::kBackspace);  // the terminal's Backspace
    } else {
      EmitKey(c);
    }
    return {Status::Matched, 1};
  }
  return ParseUtf8(b, true);
}

InputParser::Step InputParser::ParseEscape(std::string_view b) {
  if (b.size() == 1) return {Status::NeedMore, 0};
  const char c = b[1];
  if (c == '[') return ParseCsi(b);
  if (c == 'O') return ParseSs3(b);
  if (IsStringIntroducer(c)) return ParseString(b);
  if (c == kEsc) {
    // Esc pressed twice, or Esc before a sequence: the first one is the Esc key.
    EmitKey(key::kEsc);
    return {Status::Matched, 1};
  }
  if (static_cast<unsigned char>(c) >= 0x80) {
    // Alt with a non-ASCII character: the PC has no key word for it.
    const Step u = ParseUtf8(b.substr(1), false);
    if (u.status == Status::NeedMore) return u;
    return {Status::NoMatch, 1 + u.length};
  }
  const KeyWord alt = kAltKeys[static_cast<unsigned char>(c)];
  if (alt == 0) return {Status::NoMatch, 2};
  EmitKey(alt);
  return {Status::Matched, 2};
}

InputParser::Step InputParser::ParseCsi(std::string_view b) {
  if (b.size() == 2) return {Status::NeedMore, 0};
  if (b[2] == '[') {
    // The Linux console's F1..F5.
    if (b.size() == 3) return {Status::NeedMore, 0};
    if (const FinalKey* k = FindFinal(kLinuxFunctionKeys, b[3])) {
      EmitKey(*NamedKeyWord(k->key, 1));
      return {Status::Matched, 4};
    }
    return {Status::NoMatch, b[3] == kEsc ? 3u : 4u};
  }
  if (b[2] == 'M') {
    // A mouse report in the old form: three bytes follow, whatever their value.
    if (b.size() < 6) return {Status::NeedMore, 0};
    LegacyMouse(static_cast<std::uint8_t>(b[3]), static_cast<std::uint8_t>(b[4]), static_cast<std::uint8_t>(b[5]));
    return {Status::Matched, 6};
  }
  std::size_t j = 2;
  while (j < b.size() && IsParamByte(b[j])) ++j;
  const std::size_t paramsEnd = j;
  const std::string_view params = b.substr(2, paramsEnd - 2);
  if (j < b.size() && b[j] == '$' && AllDigits(params)) {
    // rxvt's Shift + key: a number and a dollar sign.
    return DecodeCsi(b.substr(0, j + 1), params, {}, '$');
  }
  while (j < b.size() && IsIntermediate(b[j])) ++j;
  if (j == b.size()) return {Status::NeedMore, 0};
  const char c = b[j];
  if (c == kEsc) return {Status::NoMatch, j};
  if (!IsFinal(c) || j - 2 > kMaxControlLength) return {Status::NoMatch, j + 1};
  return DecodeCsi(b.substr(0, j + 1), params, b.substr(paramsEnd, j - paramsEnd), c);
}

InputParser::Step InputParser::DecodeCsi(std::string_view whole, std::string_view params, std::string_view inter,
                                         char final) {
  const std::size_t length = whole.size();
  const bool privateMarker = !params.empty() && params[0] >= '<' && params[0] <= '?';
  if (privateMarker && params[0] == '<' && inter.empty() && (final == 'M' || final == 'm'))
    return SgrMouse(params.substr(1), final, length);
  if (privateMarker || (inter == "$" && final == 'y')) {
    // Device attributes, mode reports, keyboard-protocol flags and the like.
    EmitReply(whole);
    return {Status::Matched, length};
  }
  if (!inter.empty()) return {Status::NoMatch, length};
  Params p;
  if (!ParseParams(params, p)) return {Status::NoMatch, length};

  if (final == '~' || final == '^' || final == '@' || final == '$') {
    if (p.count < 1 || p.count > 2 || p.value[0] < 0) return {Status::NoMatch, length};
    if (final != '~' && p.count != 1) return {Status::NoMatch, length};
    int modifier = 1;
    if (final == '~' && p.count == 2) modifier = p.value[1] < 0 ? 1 : p.value[1];
    if (final == '^') modifier = 5;
    if (final == '@') modifier = 6;
    if (final == '$') modifier = 2;
    for (const CodedKey& k : kTildeKeys) {
      if (k.code != p.value[0]) continue;
      auto word = NamedKeyWord(k.key, modifier);
      if (!word) return {Status::NoMatch, length};
      EmitKey(*word);
      return {Status::Matched, length};
    }
    return {Status::NoMatch, length};
  }

  if (const FinalKey* k = FindFinal(kCsiFinalKeys, final)) {
    const bool firstIsOne = p.count == 0 || p.value[0] == -1 || p.value[0] == 1;
    if (final == 'R' && (awaitingReply_ || !firstIsOne || p.count > 2)) {
      EmitReply(whole);  // a cursor position report
      return {Status::Matched, length};
    }
    if (!firstIsOne || p.count > 2) return {Status::NoMatch, length};
    const int modifier = p.count == 2 ? (p.value[1] < 0 ? 1 : p.value[1]) : 1;
    auto word = NamedKeyWord(k->key, modifier);
    if (!word) return {Status::NoMatch, length};
    EmitKey(*word);
    return {Status::Matched, length};
  }

  if (p.count == 0) {
    if (const FinalKey* k = FindFinal(kRxvtArrowKeys, final)) {
      EmitKey(*NamedKeyWord(k->key, 2));
      return {Status::Matched, length};
    }
  }
  if (final == 'c' || final == 'n' || final == 't' || final == 'x') {
    // Device attributes, status reports, window reports, terminal parameters.
    EmitReply(whole);
    return {Status::Matched, length};
  }
  return {Status::NoMatch, length};
}

InputParser::Step InputParser::ParseSs3(std::string_view b) {
  if (b.size() == 2) return {Status::NeedMore, 0};
  std::size_t j = 2;
  while (j < b.size() && (IsDigit(b[j]) || b[j] == ';')) ++j;
  if (j == b.size()) return {Status::NeedMore, 0};
  const char c = b[j];
  if (c == kEsc) return {Status::NoMatch, j};
  if (!IsFinal(c) || j - 2 > kMaxControlLength) return {Status::NoMatch, j + 1};
  const std::size_t length = j + 1;
  Params p;
  if (!ParseParams(b.substr(2, j - 2), p) || p.count > 2) return {Status::NoMatch, length};
  int modifier = 1;
  if (p.count == 1) modifier = p.value[0];
  if (p.count == 2) {
    if (p.value[0] != 1 && p.value[0] != -1) return {Status::NoMatch, length};
    modifier = p.value[1];
  }
  if (const FinalKey* k = FindFinal(kSs3FinalKeys, c)) {
    auto word = NamedKeyWord(k->key, modifier);
    if (!word) return {Status::NoMatch, length};
    EmitKey(*word);
    return {Status::Matched, length};
  }
  if (p.count != 0) return {Status::NoMatch, length};
  if (const FinalKey* k = FindFinal(kRxvtArrowKeys, c)) {
    EmitKey(*NamedKeyWord(k->key, 5));
    return {Status::Matched, length};
  }
  if (const FinalChar* k = FindFinal(kSs3KeypadChars, c)) {
    EmitKey(static_cast<KeyWord>(k->ch));
    return {Status::Matched, length};
  }
  return {Status::NoMatch, length};
}

InputParser::Step InputParser::ParseString(std::string_view b) {
  const char intro = b[1];
  std::size_t j = stringScanned_ > 2 ? stringScanned_ : 2;
  for (; j < b.size(); ++j) {
    const char c = b[j];
    std::size_t length = 0;
    if (c == '\a' && intro == ']') {
      length = j + 1;
    } else if (c == kEsc) {
      if (j + 1 == b.size()) {
        stringScanned_ = j;
        return {Status::NeedMore, 0};
      }
      if (b[j + 1] != '\\') return {Status::NoMatch, j};  // cut short by a new sequence
      length = j + 2;
    } else {
      continue;
    }
    if (length > kMaxStringLength) return {Status::NoMatch, length};
    EmitReply(b.substr(0, length));
    return {Status::Matched, length};
  }
  stringScanned_ = b.size();
  return {Status::NeedMore, 0};
}

InputParser::Step InputParser::ParseUtf8(std::string_view b, bool emit) {
  const auto c = static_cast<unsigned char>(b[0]);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return {Status::NoMatch, 1};
  }
  for (std::size_t k = 1; k < n; ++k) {
    if (k >= b.size()) return {Status::NeedMore, 0};
    const auto d = static_cast<unsigned char>(b[k]);
    if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return {Status::NoMatch, k};
    cp = (cp << 6) | (d & 0x3F);
  }
  if (!emit) return {Status::Matched, n};
  // A character code page 437 lacks is refused, never stored as something else.
  const auto byte = UnicodeToCp437(cp);
  if (!byte || *byte < 0x80) return {Status::NoMatch, n};
  EmitKey(*byte);
  return {Status::Matched, n};
}

InputParser::Step InputParser::SgrMouse(std::string_view params, char final, std::size_t length) {
  Params p;
  if (!ParseParams(params, p) || p.count != 3) return {Status::NoMatch, length};
  const int code = p.value[0], col = p.value[1], row = p.value[2];
  if (code < 0 || col < 1 || row < 1) return {Status::NoMatch, length};
  if (code & (64 | 128)) return {Status::Matched, length};  // wheel and extra buttons: not used
  const int button = code & 3;
  const std::uint8_t bit = button == 0 ? 1 : button == 1 ? 4 : button == 2 ? 2 : 0;
  if (final == 'M') {
    held_ = bit == 0 ? 0 : static_cast<std::uint8_t>(held_ | bit);
  } else {
    held_ = bit == 0 ? 0 : static_cast<std::uint8_t>(held_ & ~bit);
  }
  EmitMouse(col, row);
  return {Status::Matched, length};
}

void InputParser::LegacyMouse(std::uint8_t cb, std::uint8_t cx, std::uint8_t cy) {
  if (cb < 32 || cx < 33 || cy < 33) return;
  const int code = cb - 32;
  if (code & (64 | 128)) return;
  const int button = code & 3;
  if (button == 3) {
    held_ = 0;  // this form does not say which button was let go
  } else {
    held_ |= static_cast<std::uint8_t>(button == 0 ? 1 : button == 1 ? 4 : 2);
  }
  EmitMouse(cx - 32, cy - 32);
}

void InputParser::EmitKey(KeyWord k) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = k;
  events_.push_back(e);
}

void InputParser::EmitMouse(int col, int row) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.buttons = held_;
  e.col = col;
  e.row = row;
  events_.push_back(e);
}

void InputParser::EmitReply(std::string_view bytes) {
  if (replies_.size() + bytes.size() > kMaxReplyBytes) replies_.clear();
  replies_.append(bytes);
}

}  // namespace console::terminal

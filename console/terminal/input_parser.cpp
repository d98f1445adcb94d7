#include "console/terminal/input_parser.h"

#include "text/glyph.h"
#include "console/terminal/key_tables.h"
#include "console/terminal/sequences.h"

namespace console::terminal {
namespace {

constexpr unsigned char kEsc = seq::kEsc;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kBel = 0x07;
using seq::kPasteEnd;

constexpr bool IsParamByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool IsIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsStringIntroducer(unsigned char c) {
  return c == 'P' || c == 'X' || c == '^' || c == '_' || c == ']';
}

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

// A control byte typed on its own, as the PC reports it.
KeyWord ControlKey(unsigned char c) {
  if (c == 0) return 0x0300;  // Ctrl-@ / Ctrl-Space
  if (c == 0x7F) return key::kBackspace;  // the terminal's Backspace
  return c;
}

}  // namespace

// ---- feeding -------------------------------------------------------------------------

void InputParser::Feed(std::string_view in, std::int64_t now) {
  Expire(now);
  if (++read_ == 0) read_ = 1;
  for (char ch : in) Step(static_cast<unsigned char>(ch), now);
}

void InputParser::Step(unsigned char c, std::int64_t now) {
  switch (state_) {
    case State::Ground: StepGround(c, now); return;
    case State::Escape: StepEscape(c, now); return;
    case State::Control:
    case State::Ignore:
    case State::LinuxKey:
    case State::OldMouse: StepControl(c, now); return;
    case State::String:
    case State::StringEsc: StepString(c, now); return;
    case State::LocaleChar:
      localeBytes_ += static_cast<char>(c);
      DecodeLocale(false, now);
      return;
    case State::Utf8:
      switch (utf8_.Next(c)) {
        case Utf8Decoder::Result::More: return;
        case Utf8Decoder::Result::Done:
          EmitCharacter(utf8_.Char(), false);
          state_ = State::Ground;
          return;
        case Utf8Decoder::Result::Bad:
          // The character is cut short: it is dropped, and this byte starts afresh.
          state_ = State::Ground;
          StepGround(c, now);
          return;
      }
      return;
    case State::Paste:
      pasteLast_ = now;
      StepPaste(c);
      return;
  }
}

void InputParser::Reset() {
  state_ = State::Ground;
  seq_.clear();
  overflow_ = false;
}

void InputParser::BeginEscape(std::int64_t now) {
  state_ = State::Escape;
  seq_.assign(1, static_cast<char>(kEsc));
  overflow_ = false;
  since_ = now;
  sinceRead_ = read_;
}

void InputParser::Keep(unsigned char c, std::size_t limit) {
  if (overflow_ || seq_.size() >= limit) {
    overflow_ = true;
    return;
  }
  seq_ += static_cast<char>(c);
}

void InputParser::StepGround(unsigned char c, std::int64_t now) {
  if (c == kEsc) {
    BeginEscape(now);
  } else if (c < 0x80) {
    EmitKey(ControlKey(c));
  } else if (charset_) {
    localeBytes_.assign(1, static_cast<char>(c));
    DecodeLocale(false, now);
  } else if (utf8_.Start(c)) {
    state_ = State::Utf8;
  }
  // Any other byte starts no character: dropped.
}

void InputParser::DecodeLocale(bool pasted, std::int64_t now) {
  std::string& held = pasted ? pasteLocaleBytes_ : localeBytes_;
  if (!pasted) state_ = State::Ground;
  while (!held.empty()) {
    if (static_cast<unsigned char>(held[0]) < 0x80) {
      // What is left starts with a byte of its own (a control, text): taken as it is.
      const std::string rest = std::move(held);
      held.clear();
      for (char b : rest) {
        if (pasted) {
          PasteContent(static_cast<unsigned char>(b));
        } else {
          Step(static_cast<unsigned char>(b), now);
        }
      }
      return;
    }
    const Utf8Step step = charset_->Decode(held);
    if (step.kind == Utf8Step::Kind::Cut) {
      if (!pasted) state_ = State::LocaleChar;
      return;
    }
    if (step.kind == Utf8Step::Kind::Char) {
      EmitCharacter(step.c, pasted);
      held.erase(0, step.length);
    } else {
      held.erase(0, 1);  // starts no character: dropped
    }
  }
}

void InputParser::StepEscape(unsigned char c, std::int64_t now) {
  if (c == '[' || c == 'O') {
    seq_ += static_cast<char>(c);
    state_ = State::Control;
  } else if (IsStringIntroducer(c)) {
    seq_ += static_cast<char>(c);
    state_ = State::String;
    stringLast_ = now;
  } else if (c == kEsc) {
    // Esc pressed twice, or Esc before a sequence: the first one is the Esc key.
    EmitKey(key::kEsc, false, sinceRead_);
    BeginEscape(now);
  } else if (c < 0x80 && kAltKeys[c] != 0) {
    EmitKey(kAltKeys[c]);
    Reset();
  } else {
    // No key with Alt: Esc, then this byte as what it starts.
    EmitKey(key::kEsc, false, sinceRead_);
    Reset();
    StepGround(c, now);
  }
}

bool InputParser::ControlInside(unsigned char c, std::int64_t now) {
  if (c == kEsc) {
    BeginEscape(now);  // the sequence is abandoned; a new one starts
    return true;
  }
  if (c == kCan || c == kSub) {
    Reset();  // abandoned; the byte still acts as its key, as a terminal executes it
    EmitKey(c);
    return true;
  }
  if (c < 0x20) {
    EmitKey(ControlKey(c));  // acted on where it stands; the sequence goes on
    return true;
  }
  return false;
}

void InputParser::StepControl(unsigned char c, std::int64_t now) {
  if (state_ == State::OldMouse) {
    // The old mouse report: three bytes follow, whatever their value.
    seq_ += static_cast<char>(c);
    if (seq_.size() == 6) {
      LegacyMouse(static_cast<std::uint8_t>(seq_[3]), static_cast<std::uint8_t>(seq_[4]),
                  static_cast<std::uint8_t>(seq_[5]));
      Reset();
    }
    return;
  }
  if (state_ == State::LinuxKey) {
    // The Linux console's F1..F5: ESC [ [ and a letter.
    if (c == kEsc) {
      BeginEscape(now);
      return;
    }
    if (const FinalKey* k = FindFinal(kLinuxFunctionKeys, static_cast<char>(c))) EmitKey(*NamedKeyWord(k->key, 1));
    Reset();
    return;
  }
  if (ControlInside(c, now)) return;
  if (c == 0x7F) return;  // ignored inside a sequence
  if (c >= 0x80) {
    state_ = State::Ignore;
    return;
  }
  const bool keeping = state_ == State::Control;
  if (keeping && seq_.size() == 2 && seq_[1] == '[') {
    if (c == '[') {
      seq_ += '[';
      state_ = State::LinuxKey;
      return;
    }
    if (c == 'M') {
      seq_ += 'M';
      state_ = State::OldMouse;
      return;
    }
  }
  if (IsParamByte(c)) {
    // A parameter after an intermediate byte makes the sequence meaningless.
    if (keeping && IsIntermediate(static_cast<unsigned char>(seq_.back()))) state_ = State::Ignore;
  } else if (IsFinal(c)) {
    if (keeping) {
      seq_ += static_cast<char>(c);
      DispatchControl();
      if (state_ == State::Paste) pasteLast_ = now;  // a paste's silence counts from its start
    } else {
      Reset();
    }
    return;
  } else if (c == '$' && keeping && seq_[1] == '[' && AllDigits(std::string_view(seq_).substr(2))) {
    // rxvt's Shift + key: a number and a dollar sign, nothing after it.
    seq_ += '$';
    DispatchControl();
    return;
  }
  if (state_ == State::Control) {
    Keep(c, kMaxControlLength);
    if (overflow_) state_ = State::Ignore;
  }
}

bool InputParser::StringCanBeReply(unsigned char next) const {
  switch (seq_[1]) {
    case ']': return IsDigit(static_cast<char>(next));
    case 'P': return IsDigit(static_cast<char>(next)) || next == '>' || next == '!' || next == '=';
    case '_': return next == 'G';
    default: return false;  // SOS and PM: no terminal answers with them
  }
}

void InputParser::AbandonString(bool asAltKey) {
  if (asAltKey) {
    if (const KeyWord alt = kAltKeys[static_cast<unsigned char>(seq_[1])]) EmitKey(alt, false, sinceRead_);
  }
  Reset();
}

void InputParser::StepString(unsigned char c, std::int64_t now) {
  stringLast_ = now;
  if (state_ == State::StringEsc) {
    if (c == '\\') {
      Keep(c, kMaxStringLength);
      if (!overflow_) EmitReply(seq_);
      Reset();
      return;
    }
    // Cut short by a new sequence: the string is dropped, the ESC begins the new one.
    BeginEscape(now);
    StepEscape(c, now);
    return;
  }
  if (c == kEsc) {
    Keep(c, kMaxStringLength);
    state_ = State::StringEsc;
  } else if (c == kBel && seq_[1] == ']') {
    Keep(c, kMaxStringLength);
    if (!overflow_) EmitReply(seq_);
    Reset();
  } else if (c == kCan || c == kSub) {
    Reset();
    EmitKey(c);
  } else if (c < 0x20 || c == 0x7F) {
    // No reply holds a control character: the string was typed, and this key acts.
    AbandonString(seq_.size() == 2);
    StepGround(c, now);
  } else if (seq_.size() == 2 && !StringCanBeReply(c)) {
    // Begun from the keyboard: the introducer was a key with Alt, and this is typed.
    AbandonString(true);
    StepGround(c, now);
  } else {
    Keep(c, kMaxStringLength);
  }
}

// ---- bracketed paste -------------------------------------------------------------------

void InputParser::StepPaste(unsigned char c) {
  if (static_cast<char>(c) == kPasteEnd[pasteMatch_]) {
    if (++pasteMatch_ == kPasteEnd.size()) EndPaste();  // a character cut short at the end is dropped
    return;
  }
  if (pasteMatch_ > 0) {
    // Not the end after all: those bytes were text.
    const std::size_t n = pasteMatch_;
    pasteMatch_ = 0;
    for (std::size_t i = 0; i < n; ++i) PasteContent(static_cast<unsigned char>(kPasteEnd[i]));
    StepPaste(c);  // this byte may begin the end marker anew
    return;
  }
  PasteContent(c);
}

void InputParser::EndPaste() {
  state_ = State::Ground;
  pasteMatch_ = 0;
  pasteUtf8_.Clear();
  pasteLocaleBytes_.clear();
}

void InputParser::PasteContent(unsigned char c) {
  if (charset_ && (c >= 0x80 || !pasteLocaleBytes_.empty())) {
    pasteLocaleBytes_ += static_cast<char>(c);
    DecodeLocale(true, pasteLast_);
    return;
  }
  if (pasteUtf8_.InCharacter()) {
    switch (pasteUtf8_.Next(c)) {
      case Utf8Decoder::Result::More: return;
      case Utf8Decoder::Result::Done: EmitCharacter(pasteUtf8_.Char(), true); return;
      case Utf8Decoder::Result::Bad: break;  // dropped; this byte starts afresh
    }
  }
  const bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = c == '\r';
  if (c >= 0x80) {
    pasteUtf8_.Start(c);
  } else if (c == '\r' || (c == '\n' && !afterCr)) {
    EmitKey(key::kEnter, true);
  } else if (c == '\t' || (c >= 0x20 && c < 0x7F)) {
    EmitKey(c, true);
  }
  // Every other control character is dropped: a paste types text, it gives no commands.
}

// ---- decoding ------------------------------------------------------------------------

void InputParser::DispatchControl() {
  const std::string whole = seq_;
  Reset();
  const auto final = static_cast<unsigned char>(whole.back());
  std::size_t j = 2;
  while (j + 1 < whole.size() && IsParamByte(static_cast<unsigned char>(whole[j]))) ++j;
  const std::string_view w = whole;
  const std::string_view params = w.substr(2, j - 2);
  const std::string_view inter = w.substr(j, whole.size() - 1 - j);
  if (whole[1] == 'O') {
    DecodeSs3(w, params, inter, static_cast<char>(final));
  } else {
    DecodeCsi(w, params, inter, static_cast<char>(final));
  }
}

void InputParser::DecodeCsi(std::string_view whole, std::string_view params, std::string_view inter, char final) {
  const bool privateMarker = !params.empty() && params[0] >= '<' && params[0] <= '?';
  if (privateMarker && params[0] == '<' && inter.empty() && (final == 'M' || final == 'm')) {
    SgrMouse(params.substr(1), final);
    return;
  }
  if (privateMarker || (inter == "$" && final == 'y')) {
    // Device attributes, mode reports, keyboard-protocol flags and the like.
    EmitReply(whole);
    return;
  }
  if (!inter.empty()) return;
  Params p;
  if (!ParseParams(params, p)) return;

  if (final == '~' && params == "200") {
    state_ = State::Paste;
    pasteMatch_ = 0;
    pasteAfterCr_ = false;
    pasteUtf8_.Clear();
    return;
  }
  if (final == '~' || final == '^' || final == '@' || final == '$') {
    if (p.count < 1 || p.count > 2 || p.value[0] < 0) return;
    if (final != '~' && p.count != 1) return;
    int modifier = 1;
    if (final == '~' && p.count == 2) modifier = p.value[1] < 0 ? 1 : p.value[1];
    if (final == '^') modifier = 5;
    if (final == '@') modifier = 6;
    if (final == '$') modifier = 2;
    for (const CodedKey& k : kTildeKeys) {
      if (k.code != p.value[0]) continue;
      if (auto word = NamedKeyWord(k.key, modifier)) EmitKey(*word);
      return;
    }
    return;
  }

  if (const FinalKey* k = FindFinal(kCsiFinalKeys, final)) {
    const bool firstIsOne = p.count == 0 || p.value[0] == -1 || p.value[0] == 1;
    if (final == 'R' && (awaitingReply_ || !firstIsOne || p.count > 2)) {
      EmitReply(whole);  // a cursor position report
      return;
    }
    if (!firstIsOne || p.count > 2) return;
    const int modifier = p.count == 2 ? (p.value[1] < 0 ? 1 : p.value[1]) : 1;
    if (auto word = NamedKeyWord(k->key, modifier)) EmitKey(*word);
    return;
  }

  if (p.count == 0) {
    if (const FinalKey* k = FindFinal(kRxvtArrowKeys, final)) {
      EmitKey(*NamedKeyWord(k->key, 2));
      return;
    }
  }
  if (final == 'c' || final == 'n' || final == 't' || final == 'x') {
    // Device attributes, status reports, window reports, terminal parameters.
    EmitReply(whole);
  }
}

void InputParser::DecodeSs3(std::string_view /*whole*/, std::string_view params, std::string_view inter,
                            char final) {
  if (!inter.empty()) return;
  Params p;
  if (!ParseParams(params, p) || p.count > 2) return;
  int modifier = 1;
  if (p.count == 1) modifier = p.value[0];
  if (p.count == 2) {
    if (p.value[0] != 1 && p.value[0] != -1) return;
    modifier = p.value[1];
  }
  if (const FinalKey* k = FindFinal(kSs3FinalKeys, final)) {
    if (auto word = NamedKeyWord(k->key, modifier)) EmitKey(*word);
    return;
  }
  if (p.count != 0) return;
  if (const FinalKey* k = FindFinal(kRxvtArrowKeys, final)) {
    EmitKey(*NamedKeyWord(k->key, 5));
    return;
  }
  if (const FinalChar* k = FindFinal(kSs3KeypadChars, final)) EmitKey(static_cast<KeyWord>(k->ch));
}

void InputParser::SgrMouse(std::string_view params, char final) {
  Params p;
  if (!ParseParams(params, p) || p.count != 3) return;
  const int code = p.value[0], col = p.value[1], row = p.value[2];
  if (code < 0 || col < 1 || row < 1) return;
  if (code & (64 | 128)) return;  // wheel and extra buttons: not used
  const int button = code & 3;
  const std::uint8_t bit = button == 0 ? 1 : button == 1 ? 4 : button == 2 ? 2 : 0;
  if (final == 'M') {
    held_ = bit == 0 ? 0 : static_cast<std::uint8_t>(held_ | bit);
  } else {
    held_ = bit == 0 ? 0 : static_cast<std::uint8_t>(held_ & ~bit);
  }
  EmitMouse(col, row);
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

void InputParser::EmitCharacter(char32_t cp, bool pasted) {
  // A character past ASCII: its code page 437 byte when it has one, else its glyph. A
  // C1 control (typed in UTF-8, or a byte 0x80 to 0x9F of a Latin set) types nothing.
  if (cp < 0xA0) return;
  EmitKey(GlyphKey(text::GlyphOf(cp)), pasted);
}

// ---- time ----------------------------------------------------------------------------

void InputParser::Expire(std::int64_t now) {
  const std::optional<std::int64_t> due = Deadline();
  if (!due || now < *due) return;
  if (state_ == State::Paste) {
    EndPaste();  // the end marker never came: what follows is typed again
    return;
  }
  if (state_ == State::StringEsc) {
    // An Esc typed after a string that was no reply.
    Reset();
    EmitKey(key::kEsc);
    return;
  }
  if (seq_.size() == 1) {
    EmitKey(key::kEsc, false, sinceRead_);
  } else if (seq_.size() == 2) {
    // ESC and the first byte of a sequence, then silence: that key with Alt.
    if (const KeyWord alt = kAltKeys[static_cast<unsigned char>(seq_[1])]) EmitKey(alt, false, sinceRead_);
  }
  // A string gone quiet before its end is dropped.
  Reset();
}

std::optional<std::int64_t> InputParser::Deadline() const {
  if (state_ == State::Paste) return pasteLast_ + kPasteTimeoutMicros;
  if (state_ == State::Escape) return since_ + kEscTimeoutMicros;
  if ((state_ == State::Control || state_ == State::String) && seq_.size() == 2) return since_ + kEscTimeoutMicros;
  if (state_ == State::String) return stringLast_ + kStringTimeoutMicros;
  if (state_ == State::StringEsc) return stringLast_ + kEscTimeoutMicros;
  return std::nullopt;
}

// ---- out -----------------------------------------------------------------------------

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

void InputParser::EmitKey(KeyWord k, bool pasted, std::uint32_t read) {
  // More of a paste than any reader takes in: dropped as it comes, so the terminal's
  // input goes on being read and a Ctrl-C behind the paste is seen.
  if (pasted && events_.size() >= kMaxPastedEvents) return;
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = k;
  e.pasted = pasted;
  e.read = read != 0 ? read : read_;
  events_.push_back(e);
}

void InputParser::EmitMouse(int col, int row) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.buttons = held_;
  e.col = col;
  e.row = row;
  e.read = read_;
  events_.push_back(e);
}

void InputParser::EmitReply(std::string_view bytes) {
  if (replies_.size() + bytes.size() > kMaxReplyBytes) replies_.clear();
  replies_.append(bytes);
}

}  // namespace console::terminal

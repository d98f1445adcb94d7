// The terminal's input decoder: bytes in; key words, mouse events and the terminal's
// replies out. It is a push parser: the backend feeds it whatever it read together with
// the time it read it, and asks it to decide a pending Esc once its timeout has passed.
// It never reads a file descriptor or a clock, so tests and the fuzzer drive it with
// bytes and times alone.
//
// It follows the states a terminal's own parser goes through (ground, escape, control
// sequence entry / parameter / intermediate / ignore, control string), one byte at a time:
//  - A control sequence (CSI, and SS3 as terminals send it for keys) runs to its final
//    byte whatever its parameters; one that names no key is dropped whole. A control
//    string (DCS, OSC, SOS, PM, APC) runs to its terminator (ST, or BEL for OSC).
//  - ESC inside either abandons it and starts a new sequence; CAN and SUB abandon it; the
//    other control characters inside a control sequence act as the keys they are, as a
//    terminal executes them there.
//  - A control sequence or an unfinished character, once begun, waits for its end however
//    slowly the rest arrives: a slow link never turns a sequence's tail into typed text.
//    Only the bytes of a sequence are kept, at most kMaxControlLength or kMaxStringLength
//    of them; a longer one is still followed to its end, then dropped.
//  - A control string is only ever a terminal's reply, and a reply begins in a known way
//    (OSC with a number, DCS with a number, '>', '!' or '=', APC with 'G'; SOS and PM
//    never). One that cannot be a reply was begun from the keyboard (Alt-], Alt-P, ...):
//    it is that Alt key, and what follows is typed. A reply holds no control characters:
//    one inside a string abandons it and acts as the key it is, and so does a pause of
//    kStringTimeoutMicros. So Ctrl-C is never swallowed by a string.
//
// A lone Esc is told from the start of a sequence by time: ESC with nothing after it for
// kEscTimeoutMicros is the Esc key. ESC followed by a key is that key with Alt (the PC's
// Alt key word); ESC followed by bytes that make no such key (a control character without
// an Alt word, a non-ASCII character) is Esc and then those keys, so an Esc that reaches
// us together with the next key (a multiplexer holding it back) is not lost. ESC and the
// first byte of a sequence followed by the same silence is that key with Alt as well.
//
// A character past ASCII, typed or pasted (in UTF-8, or in the locale's set), is the key of
// its code page 437 byte where code page 437 has it, else the key of its glyph
// (text/glyph.h): any script comes through, one key a code point (a combining mark is a
// key of its own, for the reader to put on the letter before it).
//
// Bracketed paste (CSI 200 ~ ... CSI 201 ~): the text between is given as keys marked
// pasted: characters as typed, each line end (CR, LF or CR LF) as one Enter, Tab as Tab;
// every other control character (Esc, Ctrl-C, ...) is dropped, so a paste can type text
// but never give a command. A paste is taken in whole however long it is: beyond
// kMaxPastedEvents keys waiting, the rest of it is dropped as it comes. A paste whose end
// marker is lost ends after kPasteTimeoutMicros without a byte; what comes later is typed.
//
// Every event carries the number of the Feed its last byte came in (one read of the
// terminal), so the program can tell keys that arrived together.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/charset.h"
#include "console/utf8.h"

namespace console::terminal {

class InputParser {
 public:
  static constexpr std::int64_t kEscTimeoutMicros = 25'000;
  static constexpr std::int64_t kPasteTimeoutMicros = 200'000;
  static constexpr std::int64_t kStringTimeoutMicros = 200'000;
  // Pasted keys waiting at most; more of a paste is dropped.
  static constexpr std::size_t kMaxPastedEvents = 65536;
  // Longest control sequence and string kept; longer ones are followed to their end and dropped.
  static constexpr std::size_t kMaxControlLength = 64;
  static constexpr std::size_t kMaxStringLength = 4096;
  // Replies kept for the caller at most (older ones are dropped).
  static constexpr std::size_t kMaxReplyBytes = 65536;

  // Decodes bytes that arrived at nowMicros (one read: they share a read number). What
  // time decided by then (a pending Esc, a paste or string gone quiet) is decided first.
  void Feed(std::string_view bytes, std::int64_t nowMicros);
  // Decides a pending Esc (or a paste whose end never came) when its timeout has run out
  // by nowMicros. Call it only after everything the terminal sent up to now has been fed.
  void Expire(std::int64_t nowMicros);
  // When time alone will decide the pending bytes, if it will.
  std::optional<std::int64_t> Deadline() const;
  // Inside a sequence, a character or a paste: what follows is decoded as part of it.
  bool Pending() const { return state_ != State::Ground; }
  // The bytes of the unfinished sequence kept now (bounded, see above).
  std::size_t HeldBytes() const { return seq_.size(); }
  bool InPaste() const { return state_ == State::Paste; }

  bool HasEvents() const { return !events_.empty(); }
  std::size_t EventCount() const { return events_.size(); }
  std::optional<InputEvent> TakeEvent();
  // The replies decoded so far, each as the terminal sent it, one after the other.
  std::string TakeReplies();
  bool HasReplies() const { return !replies_.empty(); }

  // Typed text in a character set other than UTF-8 (not owned; nothing: UTF-8).
  void SetCharset(const Charset* charset) { charset_ = charset && !charset->ReadsUtf8() ? charset : nullptr; }

  // While a reply is awaited, CSI 1 ; n R is a cursor position report, not Shift-F3.
  void SetAwaitingReply(bool on) { awaitingReply_ = on; }

  std::uint8_t HeldButtons() const { return held_; }

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,     // ESC
    Control,    // ESC [ or ESC O, then parameters and intermediates
    Ignore,     // a control sequence that can no longer be a key or a reply: to its final byte
    LinuxKey,   // ESC [ [, one byte to come
    OldMouse,   // ESC [ M, three bytes to come
    String,     // a control string, to its terminator
    StringEsc,  // ESC inside a control string: ST, or the start of something new
    Utf8,       // a UTF-8 character, its continuation bytes to come
    LocaleChar, // a character of the locale's multi-byte set, its other bytes to come
    Paste,      // bracketed paste text
  };

  void Step(unsigned char c, std::int64_t now);
  void EndPaste();
  // The string begun can still be a terminal's reply, given its next content byte.
  bool StringCanBeReply(unsigned char next) const;
  // Drops the string; an Alt key for its introducer when nothing of it was content.
  void AbandonString(bool asAltKey);
  void StepGround(unsigned char c, std::int64_t now);
  void StepEscape(unsigned char c, std::int64_t now);
  void StepControl(unsigned char c, std::int64_t now);
  void StepString(unsigned char c, std::int64_t now);
  void StepPaste(unsigned char c);
  void PasteContent(unsigned char c);
  // A C0 control byte inside a control sequence or string; true when it ended it.
  bool ControlInside(unsigned char c, std::int64_t now);
  void Keep(unsigned char c, std::size_t limit);
  void Reset();
  void BeginEscape(std::int64_t now);

  void DispatchControl();
  void DecodeCsi(std::string_view whole, std::string_view params, std::string_view inter, char final);
  void DecodeSs3(std::string_view whole, std::string_view params, std::string_view inter, char final);
  void SgrMouse(std::string_view params, char final);
  void LegacyMouse(std::uint8_t cb, std::uint8_t cx, std::uint8_t cy);
  void EmitCharacter(char32_t cp, bool pasted);
  // Decodes the bytes held of a character in the locale's set; the bytes left over that
  // start no character go back through the decoder as what they are.
  void DecodeLocale(bool pasted, std::int64_t now);

  void EmitKey(KeyWord k, bool pasted = false, std::uint32_t read = 0);
  void EmitMouse(int col, int row);
  void EmitReply(std::string_view bytes);

  State state_ = State::Ground;
  std::string seq_;            // the sequence so far, from its ESC (bounded)
  bool overflow_ = false;      // seq_ stopped growing: the sequence is dropped at its end
  std::int64_t since_ = 0;     // when the pending ESC (or ESC and introducer) arrived
  std::uint32_t sinceRead_ = 0;  // and in which read
  std::int64_t stringLast_ = 0;  // a control string's last byte
  std::uint32_t read_ = 0;     // the number of the current Feed
  Utf8Decoder utf8_;
  // Paste: how much of the end marker has been seen, the last byte's time, and whether the
  // text's last byte was a CR (so that a CR LF is one Enter).
  std::size_t pasteMatch_ = 0;
  std::int64_t pasteLast_ = 0;
  bool pasteAfterCr_ = false;
  Utf8Decoder pasteUtf8_;
  const Charset* charset_ = nullptr;  // typed text's set when it is not UTF-8
  std::string localeBytes_, pasteLocaleBytes_;
  bool awaitingReply_ = false;
  std::uint8_t held_ = 0;
  std::deque<InputEvent> events_;
  std::string replies_;
};

}  // namespace console::terminal

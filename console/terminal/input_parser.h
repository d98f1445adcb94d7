// The terminal's input decoder: bytes in; key words, mouse events and the terminal's
// replies out. It is a push parser: the backend feeds it whatever it read together with
// the time it read it, and asks it to decide a pending sequence once its timeout has
// passed. It never reads a file descriptor or a clock, so tests and the fuzzer drive it
// with bytes and times alone.
//
// Every sequence ends in one of three ways: matched (a key, a mouse event, a reply, or
// deliberately nothing), need more (the bytes so far begin a sequence), or no match (the
// bytes are dropped whole: unknown and malformed sequences never turn into keys).
//
// A lone Esc is told from the start of a sequence by time: ESC with nothing after it for
// kEscTimeoutMicros is the Esc key. ESC followed by a key is that key with Alt (the PC's
// Alt key word; combinations the PC has no word for are dropped). A longer sequence that
// stays incomplete for kSequenceTimeoutMicros is dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace console::terminal {

class InputParser {
 public:
  static constexpr std::int64_t kEscTimeoutMicros = 25'000;
  static constexpr std::int64_t kSequenceTimeoutMicros = 100'000;
  // Longest control sequence and string kept; longer ones are skipped to their end.
  static constexpr std::size_t kMaxControlLength = 64;
  static constexpr std::size_t kMaxStringLength = 4096;
  // Replies kept for the caller at most (older ones are dropped).
  static constexpr std::size_t kMaxReplyBytes = 65536;

  // Decodes bytes that arrived at nowMicros.
  void Feed(std::string_view bytes, std::int64_t nowMicros);
  // Decides what is pending when its timeout has run out by nowMicros. Call it only
  // after everything the terminal sent up to now has been fed.
  void Expire(std::int64_t nowMicros);
  // When the pending bytes will be decided, if any are pending.
  std::optional<std::int64_t> Deadline() const;
  bool Pending() const { return !pending_.empty() || skip_ != Skip::None; }

  bool HasEvents() const { return !events_.empty(); }
  std::optional<InputEvent> TakeEvent();
  // The replies decoded so far, each as the terminal sent it, one after the other.
  std::string TakeReplies();
  bool HasReplies() const { return !replies_.empty(); }

  // While a reply is awaited, CSI 1 ; n R is a cursor position report, not Shift-F3.
  void SetAwaitingReply(bool on) { awaitingReply_ = on; }

  std::uint8_t HeldButtons() const { return held_; }

 private:
  enum class Status : std::uint8_t { Matched, NeedMore, NoMatch };
  struct Step {
    Status status;
    std::size_t length;  // bytes taken (Matched, NoMatch)
  };
  enum class Skip : std::uint8_t { None, Control, String };

  void Drain(std::int64_t nowMicros);
  std::size_t SkipBytes(std::string_view in);
  Step ParseOne(std::string_view b);
  Step ParseEscape(std::string_view b);
  Step ParseCsi(std::string_view b);
  Step DecodeCsi(std::string_view whole, std::string_view params, std::string_view inter, char final);
  Step ParseSs3(std::string_view b);
  Step ParseString(std::string_view b);
  Step ParseUtf8(std::string_view b, bool emit);
  Step SgrMouse(std::string_view params, char final, std::size_t length);
  void LegacyMouse(std::uint8_t cb, std::uint8_t cx, std::uint8_t cy);

  void EmitKey(KeyWord k);
  void EmitMouse(int col, int row);
  void EmitReply(std::string_view bytes);

  std::string pending_;
  std::int64_t pendingSince_ = 0;
  std::size_t stringScanned_ = 0;  // how far an open string has been searched for its end
  Skip skip_ = Skip::None;
  bool skipOsc_ = false;
  bool skipSawEsc_ = false;
  std::int64_t skipSince_ = 0;
  bool awaitingReply_ = false;
  std::uint8_t held_ = 0;
  std::deque<InputEvent> events_;
  std::string replies_;
};

}  // namespace console::terminal

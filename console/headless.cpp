#include "console/headless.h"

#include <algorithm>

#include "console/console.h"
#include "console/utf8.h"

namespace console {

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}
HeadlessBackend::HeadlessBackend(Options o) : opt_(o) {}

void HeadlessBackend::AddKey(KeyWord k, std::int64_t atMicros) {
  starved_ = false;
  InputEvent ev;
  ev.kind = InputEvent::Kind::Key;
  ev.key = k;
  ev.read = ++reads_;
  events_.push_back({atMicros, ev});
}

void HeadlessBackend::AddKeys(std::initializer_list<KeyWord> keys) {
  for (KeyWord k : keys) AddKey(k);
}

void HeadlessBackend::AddKeysInOneRead(std::initializer_list<KeyWord> keys) {
  const std::uint32_t read = reads_ + 1;
  for (KeyWord k : keys) {
    AddKey(k);
    events_.back().ev.read = read;
  }
  reads_ = read;
}

namespace {

// The keys a terminal gives for text: a character code page 437 has as its byte, any
// other as its glyph; a byte that is no part of a UTF-8 character as the code page 437
// character of that byte.
template <typename Add>
void KeysOfText(std::string_view text, Add add) {
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Step step = DecodeUtf8(text.substr(i));
    if (step.kind == Utf8Step::Kind::Char) {
      add(GlyphKey(text::GlyphOf(step.c)));
      i += step.length;
    } else {
      add(static_cast<std::uint8_t>(text[i]));
      ++i;
    }
  }
}

}  // namespace

void HeadlessBackend::AddText(std::string_view text, std::int64_t atMicros) {
  KeysOfText(text, [&](KeyWord k) { AddKey(k, atMicros); });
}

void HeadlessBackend::AddPaste(std::string_view text, std::int64_t atMicros) {
  const std::uint32_t read = reads_ + 1;
  KeysOfText(text, [&](KeyWord k) {
    AddKey(k, atMicros);
    events_.back().ev.pasted = true;
    events_.back().ev.read = read;
  });
  reads_ = read;
}

void HeadlessBackend::AddMouse(std::uint8_t buttons, int col, int row, std::int64_t atMicros) {
  starved_ = false;
  InputEvent ev;
  ev.kind = InputEvent::Kind::Mouse;
  ev.buttons = buttons;
  ev.col = col;
  ev.row = row;
  events_.push_back({atMicros, ev});
}

void HeadlessBackend::Present(const Frame& frame) {
  if (starved_) return;  // keep the screen the program waited on
  shown_ = *frame.screen;
  frame_ = frame;
  frame_.screen = &shown_;
  ++presents_;
}

std::optional<InputEvent> HeadlessBackend::PollEvent() {
  if (events_.empty() || events_.front().at > now_) return std::nullopt;
  InputEvent ev = events_.front().ev;
  events_.pop_front();
  return ev;
}

std::int64_t HeadlessBackend::TickTime(std::int64_t n) { return TickStartMicros(n); }

void HeadlessBackend::RunTicksUntil(std::int64_t t) {
  while (TickTime(ticks_ + 1) <= t) {
    now_ = TickTime(ticks_ + 1);
    ++ticks_;
    if (ticking_) FireTick();
  }
}

void HeadlessBackend::AdvanceMicros(std::int64_t d) {
  const std::int64_t target = now_ + d;
  RunTicksUntil(target);
  now_ = target;
}

void HeadlessBackend::WaitUntil(std::int64_t deadline, bool wakeOnInput) {
  if (now_ > opt_.limitMicros) throw HeadlessInputExhausted();
  std::int64_t target = deadline;
  if (wakeOnInput) {
    if (events_.empty() && onStarved) onStarved(*this);
    if (events_.empty()) {
      starved_ = true;
      throw HeadlessInputExhausted();
    }
    if (events_.front().at <= now_) return;
    target = std::min(target, events_.front().at);
  }
  if (target <= now_) return;
  RunTicksUntil(target);
  now_ = target;
  if (target == deadline) timerWakeups_.push_back(now_);
}

void HeadlessBackend::Tone(int hz) {
  tones_.push_back({now_, ticks_, hz});
  currentHz_ = hz;
}

}  // namespace console

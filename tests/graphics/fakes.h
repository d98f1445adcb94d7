// Test doubles for the graphics layer: a terminal that records what is written to it and
// answers the probe from a script, and a backend that is neither a terminal nor headless.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/headless.h"
#include "graphics/text_overlay.h"

namespace graphics_testing {

// A test case's description as a name CTest can show: letters and digits, '_' for the rest.
inline std::string CaseName(std::string what) {
  for (char& ch : what)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return what;
}

// A scene without texts, for the presenters.
inline const graphics::TextList kNoTexts;
inline const std::vector<std::uint8_t> kNoMask;

// Answers to the probe: the kitty question's OK, its PNG question's and its frame edit's
// (which some terminals leave unanswered: Konsole), and DA1 with and without sixel.
inline const std::string kKittyOk = "\x1b_Gi=7002;OK\x1b\\";
inline const std::string kKittyPngOk = "\x1b_Gi=7004;OK\x1b\\";
inline const std::string kKittyFrameOk = "\x1b_Gi=7003;OK\x1b\\";
inline const std::string kDa1Sixel = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
inline const std::string kDa1Plain = "\x1b[?64;1;2;6;9;15;18;21;22c";

// The headless backend (virtual clock, scripted keys) dressed up as a terminal.
class FakeTerminal : public console::HeadlessBackend {
 public:
  struct Setup {
    std::string term = "xterm-256color";
    std::string reply;  // what the terminal answers to the probe
    int cols = 80, rows = 25, pixelWidth = 0, pixelHeight = 0;
    bool colour = true;
    std::vector<std::string> replies;  // or one reply for each question in turn
    std::size_t chunk = 1 << 20;
    // Fences are answered this long after they are sent (on the virtual clock); never
    // when negative.
    std::int64_t fenceAnswerMicros = 0;
  };
  explicit FakeTerminal(Setup s) : HeadlessBackend(Options{.color = s.colour}), setup_(std::move(s)) {}

  bool IsTerminal() const override { return true; }
  console::TerminalSize Size() const override {
    return {setup_.cols, setup_.rows, setup_.pixelWidth, setup_.pixelHeight};
  }
  // A resize (or a stop and continue): the next frame must show the picture whole.
  void Resize(int cols, int rows, int pixelWidth = 0, int pixelHeight = 0) {
    setup_.cols = cols;
    setup_.rows = rows;
    setup_.pixelWidth = pixelWidth;
    setup_.pixelHeight = pixelHeight;
    ++resets;
  }
  std::string TermName() const override { return setup_.term; }
  void WriteRaw(std::string_view bytes) override {
    written.append(bytes);
    ++writes;
    largestWrite = std::max(largestWrite, bytes.size());
  }
  // Each question is answered with the next of the replies (the last one again when
  // there are more questions), in pieces of at most chunk bytes.
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& take,
                    std::int64_t timeout) override {
    queries.emplace_back(request);
    queryTimeout = timeout;
    const std::string& reply = setup_.replies.empty() ? setup_.reply
                               : setup_.replies[std::min(queries.size(), setup_.replies.size()) - 1];
    replyComplete = false;
    for (std::size_t at = 0; at < reply.size() && !replyComplete; at += setup_.chunk)
      replyComplete = take(std::string_view(reply).substr(at, setup_.chunk));
    return reply;
  }
  std::uint64_t ScreenResets() const override { return resets; }
  void SuspendText(bool s) override { suspends.push_back(s); }

  // ---- fences, answered on the virtual clock ----
  void SendFence() override {
    mostInFlight = std::max(mostInFlight, FencesOutstanding() + 1);
    fences.push_back(NowMicros());
  }
  int FencesOutstanding() override {
    int n = 0;
    for (std::int64_t sent : fences)
      n += !Answered(sent) && NowMicros() - sent < kFenceGiveUpMicros;
    return n;
  }
  // The wait ends when the next fence is answered, as a terminal's answer ends it.
  void WaitUntil(std::int64_t deadline, bool wakeOnInput) override {
    if (wakeOnInput && setup_.fenceAnswerMicros >= 0)
      for (std::int64_t sent : fences)
        if (!Answered(sent)) deadline = std::min(deadline, sent + setup_.fenceAnswerMicros);
    HeadlessBackend::WaitUntil(deadline, wakeOnInput);
  }
  std::vector<std::int64_t> fences;  // when each was sent
  int mostInFlight = 0;              // the most fences ever unanswered at once

  std::string written;
  int writes = 0;
  std::size_t largestWrite = 0;
  std::vector<std::string> queries;
  std::int64_t queryTimeout = 0;
  bool replyComplete = false;
  std::vector<bool> suspends;
  std::uint64_t resets = 0;

 private:
  bool Answered(std::int64_t sent) { return setup_.fenceAnswerMicros >= 0 && NowMicros() >= sent + setup_.fenceAnswerMicros; }
  Setup setup_;
};

// A console with no way to show pixels (like plain standard output).
class NoPictureBackend : public console::Backend {
 public:
  bool IsColor() const override { return true; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return 0; }
  std::int64_t WallMicros() override { return 0; }
  void Present(const console::Frame&) override {}
  std::optional<console::InputEvent> PollEvent() override { return std::nullopt; }
  void WaitUntil(std::int64_t, bool) override {}
  void Tone(int) override {}
  void SetTicking(bool) override {}
};

}  // namespace graphics_testing

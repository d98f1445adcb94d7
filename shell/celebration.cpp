#include "shell/celebration.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "graphics/graphics.h"
#include "shell/sound/background_tune.h"
#include "shell/sound/sound_tables.h"
#include "text/messages.h"

namespace shell {

namespace gfx = graphics;

namespace {

CelebrationValues values;

// Three frames' worth of passes.
constexpr long kMaxPassesPerFrame = 3L * kPassesPerSecond * gfx::kFrameMicros / 1000000;

// Puts the text screen back if the celebration is left by an exception.
struct TextModeGuard {
  ~TextModeGuard() {
    if (gfx::Active()) {
      gfx::RestoreTextMode();
      gfx::Close();
    }
  }
};

}  // namespace

const CelebrationValues& LastCelebration() { return values; }

void EnterGraphicsMode() {
  values.graphDriver = gfx::kDetect;
  values.graphMode = 0;
  gfx::Initialize(values.graphDriver, values.graphMode, "");
  values.lastGraphicsResult = gfx::LastResult();
  if (values.lastGraphicsResult != gfx::kOk) {
    // TRANSLATORS: {1} is what went wrong ("Graphics hardware not detected").
    std::string message = text::Fill(_("Graphics Error: {1}"), {gfx::ResultMessage(values.lastGraphicsResult)});
    message += "\n" + _("Progam Aborted") + "\n";
    console::HaltWithMessage(1, std::move(message));
  }
}

CelebrationPass::CelebrationPass(std::string_view correctWord, std::string_view continuePrompt, std::uint32_t seed)
    : word_(correctWord),
      prompt_(continuePrompt),
      maxX_(gfx::MaxX()),
      maxY_(gfx::MaxY()),
      maxColour_(gfx::MaxColor()),
      centreX_(maxX_ / 2),
      centreY_(maxY_ / 2),
      rng_(seed) {}

int CelebrationPass::Random(int n) {
  if (n < 1) return 0;
  return static_cast<int>((static_cast<std::uint64_t>(rng_()) * static_cast<std::uint64_t>(n)) >> 32);
}

void CelebrationPass::Dot() {
  const int x = Random(maxX_), y = Random(maxY_), c = Random(maxColour_);
  if (gfx::GetPixel(x, y) != 0) {
    gfx::PutPixel(x, y, 0);
  } else {
    gfx::PutPixel(x, y, c);
  }
}

void CelebrationPass::Run(int passes) {
  // The passes before the last: their texts would be covered by the last one's before
  // anyone saw them, so only the colour is chosen (the generator moves on as it would).
  // A dot that darkens a pixel of a text is put right by the texts drawn at the end.
  for (int i = 1; i < passes; ++i) {
    Random(maxColour_);
    Dot();
  }
  gfx::SetColor(Random(maxColour_) + 1);
  gfx::SetTextStyle(gfx::kTriplexFont, gfx::TextDirection::Horizontal, 6);
  gfx::SetTextJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Centre);
  gfx::DrawText(centreX_, centreY_, word_);
  gfx::SetTextStyle(gfx::kSansSerifFont, gfx::TextDirection::Horizontal, 2);
  gfx::SetTextJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Bottom);
  gfx::DrawText(centreX_, centreY_ + 170, prompt_);
  Dot();
}

void Celebrate(const files::StudySettings& settings) {
  CelebrateTexts(settings.correctWord, settings.continuePrompt);
}

void CelebrateTexts(std::string_view correctWord, std::string_view continuePrompt) {
  TextModeGuard textMode;
  EnterGraphicsMode();
  values.maxX = gfx::MaxX();
  values.maxY = gfx::MaxY();
  const auto seed = static_cast<std::uint32_t>(console::MonotonicMicros() ^ (console::MonotonicMicros() >> 32));
  values.seed = seed;
  gfx::SetMode(gfx::GetMode());
  values.centreX = values.maxX / 2;
  values.centreY = values.maxY / 2;
  CelebrationPass pass(correctWord, continuePrompt, seed);
  {
    BackgroundTune tune;
    tune.Start(CelebrationTune, 1);
    values.passes = 0;
    values.frames = 0;
    const std::int64_t start = console::MonotonicMicros();
    long scheduled = 0;  // passes the clock has called for so far
    while (!console::KeyPressed()) {
      // The passes due by now, drawn as one frame; after a stall (the program stopped
      // and continued) at most a few frames' worth, not a flood of dots at once.
      const long due = 1 + static_cast<long>((console::MonotonicMicros() - start) * kPassesPerSecond / 1000000);
      const long passes = std::clamp(due - scheduled, 1L, kMaxPassesPerFrame);
      pass.Run(static_cast<int>(passes));
      scheduled = std::max(scheduled + passes, due);
      values.passes += passes;
      ++values.frames;
      console::Flush();                                   // the frame goes out now
      console::IdleUntil(gfx::NextFrameMicros());  // and nothing is done until the next
    }
    tune.Stop();
  }
  gfx::RestoreTextMode();
  gfx::Close();
  console::SetCursorShape(console::CursorShape::Hidden);
  console::TextBackground(0);
}

}  // namespace shell

// Fuzzes what the graphics layer reads from the terminal: the replies to its probe and
// the size reports. With every input:
//  1. the replies, whole and cut into pieces of every size the input picks, give the
//     same answer, and what follows the end of the probe (DA1) changes nothing;
//  2. the same bytes as they reach the probe through the terminal's input decoder;
//  3. sizes and the replies' numbers, however large, make a geometry within the limits,
//     and presenters for it that keep a bounded picture.
// Repeated, the input also stands for a flood: a reply stream of up to 400 KB (the unit
// tests feed one of 10 MB).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/terminal/input_parser.h"
#include "graphics/block_presenter.h"
#include "graphics/detect.h"
#include "graphics/sixel_presenter.h"

namespace {

namespace gfx = graphics;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool Same(const gfx::TerminalCaps& a, const gfx::TerminalCaps& b) {
  return a.kitty == b.kitty && a.kittyFrames == b.kittyFrames && a.sixel == b.sixel && a.answered == b.answered &&
         a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight && a.areaWidth == b.areaWidth &&
         a.areaHeight == b.areaHeight && a.sixelMaxWidth == b.sixelMaxWidth && a.sixelMaxHeight == b.sixelMaxHeight;
}

void CheckBounds(const gfx::TerminalCaps& c) {
  for (int v : {c.cellWidth, c.cellHeight, c.areaWidth, c.areaHeight, c.sixelMaxWidth, c.sixelMaxHeight})
    if (v < 0 || v > gfx::ProbeReplyParser::kMaxNumber) Fail("a number out of bounds");
  if (c.kittyFrames && !c.kitty) Fail("frame edits without kitty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int cols = in.ConsumeIntegral<std::uint16_t>(), rows = in.ConsumeIntegral<std::uint16_t>();
  const int pixelW = in.ConsumeIntegral<std::uint16_t>(), pixelH = in.ConsumeIntegral<std::uint16_t>();
  const int repeat = in.ConsumeIntegralInRange(1, 100);
  const std::uint32_t cuts = in.ConsumeIntegral<std::uint32_t>();
  // Presenters allocate the grid they show: made only when the input asks for them.
  const std::uint8_t presenters = in.ConsumeIntegral<std::uint8_t>();
  const std::string replies = in.ConsumeRemainingBytesAsString();

  // 1. Whole, and cut.
  gfx::ProbeReplyParser whole;
  whole.Feed(replies);
  const gfx::TerminalCaps answer = whole.Caps();
  CheckBounds(answer);
  if (whole.Complete() != answer.answered) Fail("complete without an answer");
  gfx::ProbeReplyParser cut;
  std::uint32_t state = cuts | 1;
  for (std::size_t at = 0; at < replies.size();) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    const std::size_t n = 1 + state % 17;
    cut.Feed(std::string_view(replies).substr(at, n));
    at += n;
  }
  if (!Same(cut.Caps(), answer) || cut.Complete() != whole.Complete()) Fail("the pieces changed the answer");
  if (whole.Complete()) {
    whole.Feed(replies);
    whole.Feed("\x1b[?1;4c\x1b[6;99;99t\x1b_Gi=7002;OK\x1b\\");
    if (!Same(whole.Caps(), answer)) Fail("read past the end of the probe");
  }
  // The flood: the bytes over and over, a piece at a time.
  gfx::ProbeReplyParser flood;
  for (int i = 0; i < repeat && !flood.Complete(); ++i) flood.Feed(replies);
  CheckBounds(flood.Caps());

  // 2. Through the input decoder, as the backend hands the replies over.
  console::terminal::InputParser decoder;
  decoder.SetAwaitingReply(true);
  gfx::ProbeReplyParser viaDecoder;
  std::int64_t now = 0;
  for (std::size_t at = 0; at < replies.size(); at += 64) {
    decoder.Feed(std::string_view(replies).substr(at, 64), now += 1000);
    viaDecoder.Feed(decoder.TakeReplies());
    while (decoder.TakeEvent()) {
    }
  }
  decoder.Expire(now + 1000000);
  viaDecoder.Feed(decoder.TakeReplies());
  CheckBounds(viaDecoder.Caps());

  // 3. What the sizes make of the picture.
  for (const auto& caps : {answer, flood.Caps()}) {
    const auto g = gfx::GeometryFrom({cols, rows, pixelW, pixelH}, caps, true, false);
    if (g.cols < 1 || g.cols > gfx::kMaxCols || g.rows < 1 || g.rows > gfx::kMaxRows) Fail("cells out of bounds");
    if (g.cellWidth < 0 || g.cellWidth > gfx::kMaxCellPixels || g.cellHeight < 0 || g.cellHeight > gfx::kMaxCellPixels)
      Fail("cell size out of bounds");
    const gfx::PictureArea a = gfx::FitPicture(g, std::max(1, g.rows - 1), gfx::kMaxSixelWidth, gfx::kMaxSixelHeight);
    if (a.width < 1 || a.width > gfx::kMaxSixelWidth || a.height < 1 || a.height > gfx::kMaxSixelHeight)
      Fail("sixel picture out of bounds");
    if (a.col < 1 || a.col + a.cols - 1 > g.cols || a.row < 1 || a.row + a.rows - 1 > std::max(1, g.rows - 1))
      Fail("sixel picture off the terminal");
  }
  if (presenters == 0xA5 || presenters == 0xA6) {
    const auto g = gfx::GeometryFrom({cols, rows, pixelW, pixelH}, answer, true, false);
    const gfx::SixelPresenter sixel(g);
    const gfx::BlockPresenter blocks(g, presenters == 0xA6);
    if (sixel.Shown().size() > static_cast<std::size_t>(gfx::kMaxSixelWidth) * gfx::kMaxSixelHeight) Fail("sixel grid");
  }
  return 0;
}

#include "graphics/sampler.h"

#include <algorithm>
#include <array>

namespace graphics {
namespace {

void Bounds(int src, int dst, std::vector<int>& start, std::vector<int>& end) {
  start.resize(static_cast<std::size_t>(dst));
  end.resize(static_cast<std::size_t>(dst));
  for (int i = 0; i < dst; ++i) {
    int a = static_cast<int>(static_cast<std::int64_t>(i) * src / dst);
    int b = static_cast<int>(static_cast<std::int64_t>(i + 1) * src / dst);
    start[static_cast<std::size_t>(i)] = std::min(a, src - 1);
    end[static_cast<std::size_t>(i)] = std::max(b, a + 1);
    if (end[static_cast<std::size_t>(i)] > src) end[static_cast<std::size_t>(i)] = src;
  }
}

}  // namespace

Sampler::Sampler(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
    : srcW_(srcWidth), srcH_(srcHeight), dstW_(std::max(1, dstWidth)), dstH_(std::max(1, dstHeight)) {
  Bounds(srcW_, dstW_, xs_, xe_);
  Bounds(srcH_, dstH_, ys_, ye_);
  // A line through a footprint of w x h pixels lights at least about min(w, h) of them.
  const double fw = static_cast<double>(srcW_) / dstW_, fh = static_cast<double>(srcH_) / dstH_;
  threshold_ = std::max(1, static_cast<int>(std::min(fw, fh) * 3 / 4 + 0.5));
}

std::uint8_t Sampler::At(const Framebuffer& fb, int dx, int dy, const std::uint8_t* mask) const {
  const int x0 = xs_[static_cast<std::size_t>(dx)], x1 = xe_[static_cast<std::size_t>(dx)];
  const int y0 = ys_[static_cast<std::size_t>(dy)], y1 = ye_[static_cast<std::size_t>(dy)];
  auto shown = [&](int x, int y) -> std::uint8_t {
    if (mask && mask[static_cast<std::size_t>(y) * srcW_ + x]) return 0;
    return fb.Get(x, y);
  };
  if (x1 - x0 == 1 && y1 - y0 == 1) return shown(x0, y0);
  std::array<int, 16> count{};
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = fb.Row(y);
    if (mask) {
      const std::uint8_t* m = mask + static_cast<std::size_t>(y) * srcW_;
      for (int x = x0; x < x1; ++x)
        if (!m[x]) ++count[row[x] & 15];
    } else {
      for (int x = x0; x < x1; ++x) ++count[row[x] & 15];
    }
  }
  // The colour with the most pixels (on a tie the higher number, usually the brighter).
  int best = 0, bestCount = 0;
  for (int c = 1; c < 16; ++c) {
    const int n = count[static_cast<std::size_t>(c)];
    if (n > 0 && n >= bestCount) {
      best = c;
      bestCount = n;
    }
  }
  if (bestCount >= threshold_) return static_cast<std::uint8_t>(best);
  return shown(x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2);
}

void Sampler::SampleAll(const Framebuffer& fb, std::vector<std::uint8_t>& out, const std::uint8_t* mask) const {
  out.resize(static_cast<std::size_t>(dstW_) * dstH_);
  std::size_t i = 0;
  for (int dy = 0; dy < dstH_; ++dy)
    for (int dx = 0; dx < dstW_; ++dx) out[i++] = At(fb, dx, dy, mask);
}

void Sampler::Over(const std::vector<int>& start, const std::vector<int>& stop, int from, int to, int& first, int& end) {
  // Footprints run left to right without going back: the first whose end passes from,
  // up to the first that starts at or after to.
  first = static_cast<int>(std::upper_bound(stop.begin(), stop.end(), from) - stop.begin());
  end = static_cast<int>(std::lower_bound(start.begin(), start.end(), to) - start.begin());
  if (end < first) end = first;
}

}  // namespace graphics

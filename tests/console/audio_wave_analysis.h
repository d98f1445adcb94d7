// Reading tones back out of rendered or captured audio (16-bit mono samples): zero
// crossings, runs of one frequency, and the loudness of a stretch. Shared by the audio
// tests and the audio measurements in bench/.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace audio_test {

using Samples = std::vector<std::int16_t>;

// Zero crossings at fractional sample positions. Samples within +-threshold of zero
// count as neither sign (the middle of a soft edge); more than kMaxEdge of them in a row
// are a gap, marked by a NaN in the list.
inline constexpr std::size_t kMaxEdge = 4;
inline std::vector<double> ZeroCrossings(const Samples& s, int threshold = 64) {
  std::vector<double> out;
  int sign = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int v = s[i];
    const int sg = v > threshold ? 1 : (v < -threshold ? -1 : 0);
    if (sg == 0) continue;
    if (sign != 0 && i - last > kMaxEdge) {
      out.push_back(std::nan(""));
      sign = 0;
    }
    if (sign != 0 && sg != sign) {
      const double a = s[last], b = v;
      out.push_back(static_cast<double>(last) + a / (a - b) * static_cast<double>(i - last));
    }
    sign = sg;
    last = i;
  }
  return out;
}

// A stretch of one steady frequency.
struct ToneRun {
  double start = 0, end = 0;  // first and last crossing, in samples
  int halves = 0;             // half periods in the run
  double hz = 0;
};

// Consecutive half periods whose frequency stays within tolerance of the run's mean form
// a run; runs of fewer than minHalves half periods (the half period in which a tone
// changed, say) are dropped. A gap ends a run.
inline std::vector<ToneRun> ToneRuns(const std::vector<double>& crossings, int rate, double tolerance = 0.03,
                                     int minHalves = 2) {
  std::vector<ToneRun> runs;
  ToneRun cur;
  auto flush = [&] {
    if (cur.halves >= minHalves) {
      cur.hz = cur.halves * rate / (2.0 * (cur.end - cur.start));
      runs.push_back(cur);
    }
    cur = ToneRun{};
  };
  for (std::size_t k = 1; k < crossings.size(); ++k) {
    if (std::isnan(crossings[k]) || std::isnan(crossings[k - 1])) {
      flush();
      continue;
    }
    const double hz = rate / (2.0 * (crossings[k] - crossings[k - 1]));
    if (cur.halves > 0) {
      const double mean = cur.halves * rate / (2.0 * (cur.end - cur.start));
      if (std::abs(hz - mean) > tolerance * mean) flush();
    }
    if (cur.halves == 0) cur.start = crossings[k - 1];
    cur.end = crossings[k];
    ++cur.halves;
  }
  flush();
  return runs;
}

inline int PeakAbs(const Samples& s, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}

inline std::size_t FirstLoud(const Samples& s, int threshold, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (std::abs(int{s[i]}) > threshold) return i;
  return s.size();
}

inline Samples ReadRawFile(const std::string& path) {
  Samples out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::int16_t buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, sizeof buf[0], 4096, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

}  // namespace audio_test

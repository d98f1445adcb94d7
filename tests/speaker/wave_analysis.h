// Reading tones back out of rendered or captured audio (16-bit mono samples): zero
// crossings, runs of one frequency, and the loudness of a stretch. Shared by the audio
// tests and the audio measurements in bench/.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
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
      // Between the two neighbouring samples where the raw sign turns.
      std::size_t j = last;
      while (j + 1 < i && (sign > 0 ? s[j + 1] > 0 : s[j + 1] < 0)) ++j;
      const double a = s[j], b = s[j + 1];
      out.push_back(static_cast<double>(j) + (a == b ? 0.0 : a / (a - b)));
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

// Consecutive half periods form a run until the frequency jumps by more than `jump`
// from one half period to the next (a single half period wobbles by well under 1%; the
// tones to tell apart differ by 6% and more). Runs of fewer than minHalves half periods
// (the half period in which a tone changed, say) are dropped. A gap ends a run.
inline std::vector<ToneRun> ToneRuns(const std::vector<double>& crossings, int rate, double jump = 0.025,
                                     int minHalves = 2) {
  std::vector<ToneRun> runs;
  ToneRun cur;
  double previous = 0;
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
    if (cur.halves > 0 && std::abs(hz - previous) > jump * previous) flush();
    if (cur.halves == 0) cur.start = crossings[k - 1];
    cur.end = crossings[k];
    ++cur.halves;
    previous = hz;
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

inline long FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Waits until SDL's disk driver has written another `millis` of 16-bit mono audio at
// 48 kHz to `path`. The driver's thread may be held up for a while on a busy machine;
// once it has gone this far past the last tone change, every change has been rendered.
// The deadline only guards against a hang.
inline bool WaitForMoreAudio(const std::string& path, int millis) {
  const long want = FileSize(path) + millis * 48L * 2;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (FileSize(path) < want) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace audio_test

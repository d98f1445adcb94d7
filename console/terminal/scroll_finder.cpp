#include "console/terminal/scroll_finder.h"

#include <algorithm>
#include <cstdlib>

namespace console::terminal {

std::vector<ScrollMove> FindScrolls(const std::vector<std::uint64_t>& shown, const std::vector<std::uint64_t>& wanted,
                                    std::size_t most) {
  const int rows = static_cast<int>(std::min(shown.size(), wanted.size()));
  // The moves worth a look: a changed row found elsewhere on the terminal.
  std::vector<std::pair<std::uint64_t, int>> where;
  for (int r = 0; r < rows; ++r) where.emplace_back(shown[r], r);
  std::sort(where.begin(), where.end());
  std::vector<int> moves;  // dir * k
  for (int r = 0; r < rows; ++r) {
    if (wanted[r] == shown[r]) continue;
    auto it = std::lower_bound(where.begin(), where.end(), std::make_pair(wanted[r], 0));
    for (; it != where.end() && it->first == wanted[r]; ++it) moves.push_back(it->second - r);
  }
  std::sort(moves.begin(), moves.end());
  moves.erase(std::unique(moves.begin(), moves.end()), moves.end());

  std::vector<ScrollMove> found;
  for (const int move : moves) {
    const int dir = move > 0 ? 1 : -1, k = std::abs(move);
    // Wanted row r would come from shown row r + move.
    const int first = dir > 0 ? 0 : k, last = dir > 0 ? rows - 1 - k : rows - 1;
    int runStart = -1, gain = 0;
    for (int r = first; r <= last + 1; ++r) {
      const bool match = r <= last && wanted[r] == shown[r + move];
      if (match) {
        if (runStart < 0) runStart = r, gain = 0;
        if (wanted[r] != shown[r]) ++gain;
        continue;
      }
      if (runStart >= 0 && gain > 0) {
        // Up: the region reaches down to where the last row comes from; down: up to
        // where the first row comes from.
        const int top = dir > 0 ? runStart : runStart - k, bottom = dir > 0 ? r - 1 + k : r - 1;
        found.push_back({top + 1, bottom + 1, move, gain});
      }
      runStart = -1;
    }
  }
  std::sort(found.begin(), found.end(), [](const ScrollMove& a, const ScrollMove& b) {
    if (a.gain != b.gain) return a.gain > b.gain;
    if (std::abs(a.lines) != std::abs(b.lines)) return std::abs(a.lines) < std::abs(b.lines);
    return a.bottom - a.top < b.bottom - b.top;
  });
  if (found.size() > most) found.resize(most);
  return found;
}

}  // namespace console::terminal

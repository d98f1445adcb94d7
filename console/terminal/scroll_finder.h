// Finds where a terminal's scroll would bring rows into place: rows that the wanted picture
// has moved up or down as a whole, every cell intact. Works on one hash per row, so it
// costs little beside the cell diff; the renderer then checks the rows themselves and
// weighs the bytes of a scroll against repainting.
#pragma once

#include <cstdint>
#include <vector>

namespace console::terminal {

struct ScrollMove {
  int top = 0, bottom = 0;  // the scroll region, rows 1-based, inclusive
  int lines = 0;            // > 0: the rows move up by lines; < 0: down
  int gain = 0;             // rows that are wrong now and right after the move
  friend bool operator==(const ScrollMove&, const ScrollMove&) = default;
};

// shown, wanted: one hash per row, top to bottom (the same count). A row of shown that
// holds unknown cells must have a hash no row of wanted has. The best `most` moves, by
// gain, then by the smaller move and region.
std::vector<ScrollMove> FindScrolls(const std::vector<std::uint64_t>& shown, const std::vector<std::uint64_t>& wanted,
                                    std::size_t most);

}  // namespace console::terminal

// The cluster table: every grapheme cluster of two or more code points the programs have
// met (a letter with its marks, an emoji sequence, Hangul jamo, a flag), each kept once,
// as its exact bytes, under a number a glyph carries (glyph.h). Append-only for the life
// of the process, so a glyph and the text ClusterText gives for it stay valid.
//
// Used on the main thread only, as the screen is. Bounded: past kMostClusters handles or
// kMostClusterText bytes a new cluster gets no glyph (a hostile file is the only way
// there); callers then show its first code point, or refuse the text (the editor).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/glyph.h"

namespace text {

inline constexpr std::size_t kMostClusters = std::size_t{1} << 21;
inline constexpr std::size_t kMostClusterText = std::size_t{8} << 20;

// The glyph of a cluster given as valid UTF-8 of two or more code points (as the character
// reader of characters.h finds them); nullopt when the table is full.
std::optional<Glyph> InternCluster(std::string_view utf8);

// A cluster's bytes (empty for a number the table never gave).
std::string_view ClusterText(Glyph g);
// The cells a cluster takes: 1 or 2.
int ClusterWidth(Glyph g);
// Whether terminals disagree on its width (it holds a zero-width joiner or a variation
// selector): the cursor's column after it is not to be trusted.
bool ClusterWidthVaries(Glyph g);

std::size_t ClusterCount();

// For tests: the table refuses new clusters past these many (0 and 0 restore the limits).
void LimitClustersForTests(std::size_t handles, std::size_t bytes);

}  // namespace text

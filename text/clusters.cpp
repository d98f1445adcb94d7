#include "text/clusters.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "text/characters.h"

namespace text {
namespace {

// The text of the clusters is kept in chunks that never move, so that the views handed
// out stay valid; a cluster never straddles two chunks.
constexpr std::size_t kChunk = 64 * 1024;
static_assert(kLongestCluster <= kChunk && kLongestCluster < 256);

struct Entry {
  std::uint32_t offset;  // in the chunks, as if they were one
  std::uint8_t length;
  std::uint8_t width;
  bool varies;
};

struct Table {
  std::vector<std::unique_ptr<char[]>> chunks;
  std::size_t usedInChunk = kChunk;  // of the last chunk; none yet
  std::size_t bytes = 0;
  std::vector<Entry> entries;
  std::vector<std::uint32_t> slots;  // open addressing over entries: index + 1, 0 for none
  std::size_t mostHandles = kMostClusters, mostBytes = kMostClusterText;
};

Table& TheTable() {
  static auto* table = new Table;  // never destroyed: glyphs may be shown until the very end
  return *table;
}

std::uint64_t Hash(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

std::string_view TextOf(const Table& t, const Entry& e) {
  return {t.chunks[e.offset / kChunk].get() + e.offset % kChunk, e.length};
}

void Place(Table& t, std::uint32_t index) {
  const std::size_t mask = t.slots.size() - 1;
  std::size_t i = Hash(TextOf(t, t.entries[index])) & mask;
  while (t.slots[i] != 0) i = (i + 1) & mask;
  t.slots[i] = index + 1;
}

}  // namespace

std::optional<Glyph> InternCluster(std::string_view utf8) {
  Table& t = TheTable();
  if (utf8.empty() || utf8.size() > kLongestCluster) return std::nullopt;
  if (!t.slots.empty()) {
    const std::size_t mask = t.slots.size() - 1;
    for (std::size_t i = Hash(utf8) & mask; t.slots[i] != 0; i = (i + 1) & mask) {
      const std::uint32_t index = t.slots[i] - 1;
      if (TextOf(t, t.entries[index]) == utf8) return kClusterTag + index;
    }
  }
  if (t.entries.size() >= t.mostHandles || t.bytes + utf8.size() > t.mostBytes) return std::nullopt;

  if (t.usedInChunk + utf8.size() > kChunk) {
    t.chunks.push_back(std::make_unique<char[]>(kChunk));
    t.usedInChunk = 0;
  }
  const auto offset = static_cast<std::uint32_t>((t.chunks.size() - 1) * kChunk + t.usedInChunk);
  std::memcpy(t.chunks.back().get() + t.usedInChunk, utf8.data(), utf8.size());
  t.usedInChunk += utf8.size();
  t.bytes += utf8.size();
  const auto index = static_cast<std::uint32_t>(t.entries.size());
  t.entries.push_back({offset, static_cast<std::uint8_t>(utf8.size()),
                       static_cast<std::uint8_t>(ClusterWidthOfText(utf8)), WidthVariesInText(utf8)});

  // At most half full, so that a look-up meets an empty slot soon.
  if (t.entries.size() * 2 > t.slots.size()) {
    t.slots.assign(t.slots.empty() ? 64 : t.slots.size() * 2, 0);
    for (std::uint32_t i = 0; i < t.entries.size(); ++i) Place(t, i);
  } else {
    Place(t, index);
  }
  return kClusterTag + index;
}

std::string_view ClusterText(Glyph g) {
  const Table& t = TheTable();
  if (!IsCluster(g) || g - kClusterTag >= t.entries.size()) return {};
  return TextOf(t, t.entries[g - kClusterTag]);
}

int ClusterWidth(Glyph g) {
  const Table& t = TheTable();
  if (!IsCluster(g) || g - kClusterTag >= t.entries.size()) return 1;
  return t.entries[g - kClusterTag].width;
}

bool ClusterWidthVaries(Glyph g) {
  const Table& t = TheTable();
  return IsCluster(g) && g - kClusterTag < t.entries.size() && t.entries[g - kClusterTag].varies;
}

std::size_t ClusterCount() { return TheTable().entries.size(); }

void LimitClustersForTests(std::size_t handles, std::size_t bytes) {
  Table& t = TheTable();
  const bool restore = handles == 0 && bytes == 0;
  t.mostHandles = restore ? kMostClusters : handles;
  t.mostBytes = restore ? kMostClusterText : bytes;
}

}  // namespace text

#include "console/terminal/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace console::terminal {
namespace {

// The format's two magic numbers: numbers of 16 bits, or of 32 bits.
constexpr int kMagic16 = 0432, kMagic32 = 01036;
// The string capabilities read, by their number in every entry.
constexpr int kCursorAddress = 10, kEnterAcs = 25, kExitAcs = 38, kAcsChars = 146, kEnableAcs = 155;
// Larger than any entry the format allows.
constexpr std::size_t kMaxEntry = 1 << 17;

int Short(std::string_view b, std::size_t at) {
  const auto lo = static_cast<unsigned char>(b[at]), hi = static_cast<unsigned char>(b[at + 1]);
  const int v = lo | hi << 8;
  return v >= 0x8000 ? v - 0x10000 : v;
}

// The value of an extended string capability, from the extended part that may follow
// the standard one at offset at: its header (counts of booleans, numbers and strings, of
// table items, the table's size), the booleans (padded to an even length), the numbers,
// the offsets of the string values and then of every name, and the table: the values
// first, then the names, whose offsets count from the end of the last value. Empty when
// there is no such part or no such capability.
std::string ExtendedString(std::string_view b, std::size_t at, bool wideNumbers, std::string_view name) {
  if (at % 2) ++at;
  if (at + 10 > b.size()) return {};
  const int bools = Short(b, at), numbers = Short(b, at + 2), strings = Short(b, at + 4), tableSize = Short(b, at + 8);
  if (bools < 0 || numbers < 0 || strings < 0 || tableSize < 0) return {};
  at += 10 + static_cast<std::size_t>(bools);
  if (at % 2) ++at;
  at += static_cast<std::size_t>(numbers) * (wideNumbers ? 4 : 2);
  const std::size_t names = static_cast<std::size_t>(bools) + static_cast<std::size_t>(numbers) + static_cast<std::size_t>(strings);
  const std::size_t offsets = at, tableAt = offsets + (static_cast<std::size_t>(strings) + names) * 2;
  if (tableAt + static_cast<std::size_t>(tableSize) > b.size()) return {};
  const std::string_view table = b.substr(tableAt, static_cast<std::size_t>(tableSize));
  auto stringAt = [&](std::size_t off) -> std::optional<std::string_view> {
    if (off >= table.size()) return std::nullopt;
    const std::size_t end = table.find('\0', off);
    if (end == std::string_view::npos) return std::nullopt;
    return table.substr(off, end - off);
  };
  std::size_t namesBase = 0;
  for (int i = 0; i < strings; ++i) {
    const int off = Short(b, offsets + static_cast<std::size_t>(i) * 2);
    if (off < 0) continue;
    if (const auto v = stringAt(static_cast<std::size_t>(off)))
      namesBase = std::max(namesBase, static_cast<std::size_t>(off) + v->size() + 1);
  }
  for (int i = 0; i < strings; ++i) {
    const std::size_t nameIndex = static_cast<std::size_t>(bools) + static_cast<std::size_t>(numbers) + static_cast<std::size_t>(i);
    const int nameOff = Short(b, offsets + (static_cast<std::size_t>(strings) + nameIndex) * 2);
    const int valueOff = Short(b, offsets + static_cast<std::size_t>(i) * 2);
    if (nameOff < 0 || valueOff < 0) continue;
    const auto n = stringAt(namesBase + static_cast<std::size_t>(nameOff));
    if (!n || *n != name) continue;
    const auto v = stringAt(static_cast<std::size_t>(valueOff));
    return v ? std::string(*v) : std::string();
  }
  return {};
}

}  // namespace

std::optional<TermInfo> ParseTermInfo(std::string_view b) {
  if (b.size() < 12) return std::nullopt;
  const int magic = Short(b, 0);
  if (magic != kMagic16 && magic != kMagic32) return std::nullopt;
  const int names = Short(b, 2), bools = Short(b, 4), numbers = Short(b, 6), strings = Short(b, 8),
            table = Short(b, 10);
  if (names < 0 || bools < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
  std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
  if (at % 2) ++at;  // the numbers start on an even byte
  at += static_cast<std::size_t>(numbers) * (magic == kMagic32 ? 4 : 2);
  const std::size_t offsets = at;
  const std::size_t tableAt = offsets + static_cast<std::size_t>(strings) * 2;
  if (tableAt + static_cast<std::size_t>(table) > b.size()) return std::nullopt;
  const std::string_view strs = b.substr(tableAt, static_cast<std::size_t>(table));
  auto get = [&](int index) -> std::optional<std::string> {
    if (index >= strings) return std::nullopt;
    const int off = Short(b, offsets + static_cast<std::size_t>(index) * 2);
    if (off < 0 || static_cast<std::size_t>(off) >= strs.size()) return std::nullopt;  // absent or cancelled
    const std::size_t end = strs.find('\0', static_cast<std::size_t>(off));
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(strs.substr(static_cast<std::size_t>(off), end - static_cast<std::size_t>(off)));
  };
  TermInfo info;
  info.resetCursorStyle = ExtendedString(b, tableAt + static_cast<std::size_t>(table), magic == kMagic32, "Se");
  info.cursorAddress = get(kCursorAddress).has_value();
  info.smacs = get(kEnterAcs).value_or("");
  info.rmacs = get(kExitAcs).value_or("");
  info.acsc = get(kAcsChars).value_or("");
  info.enacs = get(kEnableAcs).value_or("");
  return info;
}

std::vector<std::string> TermInfoFolders(const char* terminfo, const char* home, const char* terminfoDirs) {
  std::vector<std::string> folders;
  if (terminfo && *terminfo) folders.emplace_back(terminfo);
  if (home && *home) folders.push_back(std::string(home) + "/.terminfo");
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  if (terminfoDirs && *terminfoDirs) {
    std::string_view dirs = terminfoDirs;
    while (true) {
      const std::size_t colon = dirs.find(':');
      const std::string_view one = dirs.substr(0, colon);
      if (one.empty()) {
        folders.insert(folders.end(), system.begin(), system.end());  // an empty one stands for them
      } else {
        folders.emplace_back(one);
      }
      if (colon == std::string_view::npos) break;
      dirs.remove_prefix(colon + 1);
    }
  } else {
    folders.insert(folders.end(), system.begin(), system.end());
  }
  return folders;
}

std::optional<TermInfo> LoadTermInfo(std::string_view name, const std::vector<std::string>& folders) {
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return std::nullopt;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
  for (const std::string& folder : folders) {
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      const std::string path = folder + "/" + sub + "/" + std::string(name);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      std::string bytes;
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0 || bytes.size() > kMaxEntry) break;
        bytes.append(buf, static_cast<std::size_t>(n));
      }
      ::close(fd);
      if (auto info = ParseTermInfo(bytes)) return info;
    }
  }
  return std::nullopt;
}

}  // namespace console::terminal

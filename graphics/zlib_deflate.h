// zlib's compression, for the frames of the kitty graphics protocol: loaded with the
// first frame that needs it (zlib1g's runtime library), so no other run maps it.
#pragma once

#include <string>
#include <string_view>

namespace graphics {

inline constexpr const char* kZlibLibrary = "libz.so.1";

// bytes packed in the zlib format at that level (0..9); empty when zlib is missing or fails.
std::string ZlibCompress(std::string_view bytes, int level, const char* library = kZlibLibrary);

}  // namespace graphics

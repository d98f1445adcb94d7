/*
 * Packs bytes in the zlib format through zlib loaded at run time, finding compressBound and
 * compress2 by name; returns an empty string when either is missing or compression fails.
 */
#include "graphics/zlib_deflate.h"

#include <zlib.h>

#include "system/shared_library.h"

namespace graphics {

std::string ZlibCompress(std::string_view bytes, int level, const char* library) {
  void* lib = sys::LoadLibraryOnce(library);
  decltype(&compressBound) bound = nullptr;
  decltype(&compress2) compress = nullptr;
  if (!sys::TakeFunction(lib, "compressBound", bound) || !sys::TakeFunction(lib, "compress2", compress)) return {};
  // The buffer is sized to zlib's worst case; compress2 then sets size to the bytes it wrote,
  // which the resize keeps.
  uLongf size = bound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
               static_cast<uLong>(bytes.size()), level) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

}  // namespace graphics

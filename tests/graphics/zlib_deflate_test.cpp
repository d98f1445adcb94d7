// zlib, loaded when a kitty frame first needs it: what it packs unpacks to the same bytes,
// and without the library the packing is empty instead of a failure.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "graphics/zlib_deflate.h"
#include "system/shared_library.h"

namespace {

using graphics::ZlibCompress;

TEST(ZlibDeflate, PacksWhatZlibUnpacks) {
  std::string pixels;
  for (int i = 0; i < 30000; ++i) pixels += static_cast<char>((i / 7) % 5 * 40);
  const std::string packed = ZlibCompress(pixels, 6);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), pixels.size() / 10);
  std::string back(pixels.size(), '\0');
  uLongf size = back.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       packed.size()),
            Z_OK);
  EXPECT_EQ(size, pixels.size());
  EXPECT_EQ(back, pixels);
}

TEST(ZlibDeflate, WithoutTheLibraryPacksNothing) {
  EXPECT_EQ(sys::LoadLibraryOnce("libz-missing.so.1"), nullptr);
  EXPECT_EQ(sys::LoadLibraryOnce("libz-missing.so.1"), nullptr);  // asked again: the same answer
  EXPECT_EQ(ZlibCompress("some bytes", 6, "libz-missing.so.1"), "");
}

}  // namespace

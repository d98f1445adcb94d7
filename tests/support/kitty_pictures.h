// Reading back what a program sent with the kitty graphics protocol: its commands (the
// chunks of one command joined), and the pictures they carry (PNG with a palette, or
// zlib-compressed 24-bit RGB), as the standard colour of each pixel.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct KittyCommand {
  std::map<std::string, std::string> keys;  // a=T, i=7001, ...
  std::string payload;                      // base64, every chunk's
  std::string Key(const std::string& k) const {
    const auto it = keys.find(k);
    return it == keys.end() ? std::string() : it->second;
  }
};
std::vector<KittyCommand> KittyCommands(std::string_view output);

// A picture: w x h pixels, each the DOS colour number nearest to it (0..15), -1 where it
// is transparent.
struct KittyPicture {
  int w = 0, h = 0, depth = 0;  // depth: a PNG's bits a pixel (0: 24-bit RGB)
  std::vector<int> px;
  int Count(int colour) const;
};
// The picture of a command that carries one (a=T, a=t, a=f); empty when it carries none.
KittyPicture DecodeKittyPicture(const KittyCommand& c);

// Helpers of the decoding, for tests that read payloads themselves.
std::string Unbase64(std::string_view s);
std::string Inflate(std::string_view z, std::size_t size);  // empty when it is not that size
// A PNG with a palette as RGBA (filter 0 on every row, as the programs write it); its
// depth in bits a pixel.
std::string DecodePalettePng(std::string_view png, int& w, int& h, int& depth);

}  // namespace testing_support

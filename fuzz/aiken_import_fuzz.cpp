// The Aiken reader of torva --import on arbitrary bytes (import_properties.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/import_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::CheckImport(data, size, check::exchange::Format::Aiken);
  return 0;
}

// For fuzz targets whose code opens files by bare name, as the programs do: a folder
// of their own under /tmp to work in, removed with everything inside when the fuzzer
// ends. (Give the corpus directories as absolute paths.)
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

inline std::string& WorkDir() {
  static std::string dir;
  return dir;
}

inline void EnterWorkDir(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!::mkdtemp(tmpl.data()) || ::chdir(tmpl.c_str()) != 0) std::abort();
  WorkDir() = tmpl;
  std::atexit([] {
    std::error_code ec;
    if (::chdir("/") == 0) std::filesystem::remove_all(WorkDir(), ec);
  });
}

}  // namespace fuzzing

#include "system/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

#include "system/diagnostic_log.h"

namespace sys {

void* LoadLibraryOnce(const char* soname) {
  static std::mutex mutex;
  // Never destroyed: a thread may still load a library while the program ends.
  static auto* loaded = new std::map<std::string, void*>;
  std::lock_guard<std::mutex> lock(mutex);
  const auto it = loaded->find(soname);
  if (it != loaded->end()) return it->second;
  // RTLD_LOCAL: the library's symbols stay out of the program's namespace.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) {
    Log("library", std::string(soname) + ": loaded");
  } else {
    const char* why = ::dlerror();
    Log("library", std::string(soname) + ": not loaded: " + (why != nullptr ? why : "not found"));
  }
  loaded->emplace(soname, handle);
  return handle;
}

void* FindSymbol(void* library, const char* name) { return library != nullptr ? ::dlsym(library, name) : nullptr; }

}  // namespace sys

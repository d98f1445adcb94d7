#include "system/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace console {

void* LoadLibraryOnce(const char* soname) {
  static std::mutex mutex;
  // Never destroyed: a thread may still load a library while the program ends.
  static auto* loaded = new std::map<std::string, void*>;
  std::lock_guard<std::mutex> lock(mutex);
  const auto it = loaded->find(soname);
  if (it != loaded->end()) return it->second;
  // RTLD_LOCAL: the library's symbols stay out of the program's namespace.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  loaded->emplace(soname, handle);
  return handle;
}

void* FindSymbol(void* library, const char* name) { return library != nullptr ? ::dlsym(library, name) : nullptr; }

}  // namespace console

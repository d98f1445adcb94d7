// Libraries that only some runs need (the audio library, zlib for one graphics protocol)
// are loaded when first needed instead of being linked: a linked library is mapped and
// relocated before main in every run, needed or not.
#pragma once

namespace sys {

// Loads the library of that name for the life of the process (never closed: its threads
// and exit hooks must keep their code); the handle, or nullptr when it is missing. Each
// name is looked for once, however often asked; safe from any thread.
void* LoadLibraryOnce(const char* soname);

// Takes the function of that name from a loaded library into fn; whether it was there.
template <typename Fn>
bool TakeFunction(void* library, const char* name, Fn& fn);

void* FindSymbol(void* library, const char* name);

template <typename Fn>
bool TakeFunction(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(FindSymbol(library, name));
  return fn != nullptr;
}

}  // namespace sys

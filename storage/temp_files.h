// Files a program is in the middle of writing (a save's temporary file) and that must
// not outlive it when a signal ends it. Registering is cheap and thread-safe; the
// removal runs inside a signal handler, so it uses fixed slots and no allocation. The
// removal is what this layer gives the console's end-of-program signal handlers
// (console/signal_cleanup.h).
#pragma once

#include <string>

namespace storage {

// Keeps path registered for as long as it lives (or until Release).
class TempFileGuard {
 public:
  explicit TempFileGuard(const std::string& path);
  ~TempFileGuard() { Release(); }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  // The file is in place or gone (or must now outlive a signal): nothing to remove.
  void Release();

 private:
  int slot_ = -1;
};

// Async-signal-safe: removes every file still registered.
void RemoveTempFilesFromSignal();

}  // namespace storage

#include "storage/temp_files.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "console/signal_cleanup.h"

namespace storage {
namespace {

constexpr int kSlots = 16;
constexpr std::size_t kMaxPath = 4096;

enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kMaxPath];
};

Slot g_slots[kSlots];

// The console's signal handlers remove what is registered here.
void Register() {
  static const bool registered = (console::SetSignalCleanup(&RemoveTempFilesFromSignal), true);
  (void)registered;
}

}  // namespace

TempFileGuard::TempFileGuard(const std::string& path) {
  if (path.empty() || path.size() >= kMaxPath) return;
  Register();
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].state.store(kReady, std::memory_order_release);
    slot_ = i;
    return;
  }
  // Every slot taken: such a file is then left behind by a signal, as before.
}

void TempFileGuard::Release() {
  if (slot_ < 0) return;
  g_slots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

void RemoveTempFilesFromSignal() {
  for (Slot& s : g_slots) {
    int expected = kReady;
    if (s.state.compare_exchange_strong(expected, kFilling)) ::unlink(s.path);
  }
}

}  // namespace storage

/*
 * Holds the single cleanup routine in an atomic that a signal handler can load without taking a
 * lock.
 */
#include "console/signal_cleanup.h"

#include <atomic>

namespace console {
namespace {
std::atomic<SignalCleanup> g_cleanup{nullptr};
static_assert(std::atomic<SignalCleanup>::is_always_lock_free, "read inside a signal handler");
}  // namespace

void SetSignalCleanup(SignalCleanup cleanup) { g_cleanup.store(cleanup); }

void RunSignalCleanup() {
  // A null pointer means nothing is registered.
  if (const SignalCleanup cleanup = g_cleanup.load()) cleanup();
}

}  // namespace console

// Work that must be done when a signal ends a program, registered by the layers above
// (the file layer removes the temporary files of a save that did not finish). The
// end-of-program signal handlers call RunSignalCleanup; what is registered must be
// async-signal-safe.
#pragma once

namespace console {

using SignalCleanup = void (*)();
// One routine; registering another replaces it.
void SetSignalCleanup(SignalCleanup cleanup);
// Async-signal-safe: runs the registered routine, if any.
void RunSignalCleanup();

}  // namespace console

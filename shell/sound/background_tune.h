// A tune in the background of a screen: the celebration and the exit screen both play
// theirs this way.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "shell/sound/tune_player.h"

namespace shell {

// Start keeps the tick handler that was in place, installs TuneTick and starts the tune at
// tempo 1; the screen then does its work while the tune plays; Stop puts the kept handler
// back, leaves the player idle and silences the speaker. A tune still running at Stop
// simply stops. Stop runs on destruction too, so a screen left by an exception never
// leaves the player installed.
class BackgroundTune {
 public:
  BackgroundTune() = default;
  ~BackgroundTune() { Stop(); }
  BackgroundTune(const BackgroundTune&) = delete;
  BackgroundTune& operator=(const BackgroundTune&) = delete;

  void Start(Tune tune, std::int16_t passes);
  void Stop();
  bool Installed() const { return installed_; }

 private:
  console::TickHandler savedTickVector_ = nullptr;
  bool installed_ = false;
};

}  // namespace shell

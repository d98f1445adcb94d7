#include "shell/sound/background_tune.h"

namespace shell {

void BackgroundTune::Start(Tune tune, std::int16_t passes) {
  Stop();
  savedTickVector_ = console::GetTickHandler();
  console::SetTickHandler(&TuneTick);
  installed_ = true;
  StartTune(tune, passes, 1);
}

void BackgroundTune::Stop() {
  if (!installed_) return;
  installed_ = false;
  console::SetTickHandler(savedTickVector_);
  StopTune();  // a tune stopped midway is over: the next start finds the player idle
  console::NoSound();
}

}  // namespace shell

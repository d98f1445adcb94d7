// The PC speaker as a square wave on the machine's audio device.
#pragma once

#include <memory>

namespace console {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // hz > 0 sounds a tone, 0 is silence. Safe to call from any thread.
  virtual void SetTone(int hz) = 0;
};

// The audio device's speaker, or a silent one when there is no device.
std::unique_ptr<Speaker> OpenSpeaker();

}  // namespace console

#include "console/audio/speaker.h"

namespace console {
namespace {
class SilentSpeaker : public Speaker {
 public:
  void SetTone(int) override {}
};
}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() { return std::make_unique<SilentSpeaker>(); }

}  // namespace console

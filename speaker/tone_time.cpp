/*
 * Each thread keeps its own tone time; -1 means none, and each ToneTime saves and restores the
 * outer one, so they nest.
 */
#include "speaker/tone_time.h"

#include "system/real_clock.h"

namespace speaker {
namespace {

thread_local std::int64_t t_toneMicros = -1;

}  // namespace

std::int64_t ToneMicros() { return t_toneMicros >= 0 ? t_toneMicros : sys::SteadyMicros(); }

ToneTime::ToneTime(std::int64_t micros) : outer_(t_toneMicros) { t_toneMicros = micros; }

ToneTime::~ToneTime() { t_toneMicros = outer_; }

}  // namespace speaker

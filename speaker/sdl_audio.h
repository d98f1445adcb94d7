// The few functions of SDL's audio subsystem the speaker uses, taken from the SDL runtime
// library when the first tone needs them rather than linked into the programs.
//
// SDL pulls in some fifty shared libraries (X11, Wayland, the sound servers' clients,
// codecs); linked, the dynamic linker maps and relocates all of them before main, which
// cost most of a start and most of the memory of a run that never sounds a note. Loaded
// here, they arrive with the first tone, and a machine without the library runs silent.
// The SDL headers still give the types and constants; nothing of SDL is linked.
#pragma once

#include <SDL2/SDL.h>

namespace speaker::audio {

// The runtime library's name (Debian: libsdl2-2.0-0).
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

struct SdlAudioApi {
  decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_TLSCleanup) TLSCleanup = nullptr;
  // For the diagnostic log only; may be missing.
  decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
};

// The functions from the library of that name, loaded once and kept for the life of the
// process (SDL's threads and exit hooks must never lose their code); nullptr when the
// library or one of the functions is missing. Safe to call from any thread.
const SdlAudioApi* LoadSdlAudio(const char* library = kSdlLibrary);

}  // namespace speaker::audio

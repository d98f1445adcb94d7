#include "speaker/sdl_audio.h"

#include <map>
#include <mutex>
#include <string>

#include "system/shared_library.h"

namespace speaker::audio {

const SdlAudioApi* LoadSdlAudio(const char* library) {
  static std::mutex mutex;
  static auto* apis = new std::map<std::string, SdlAudioApi>;  // never destroyed, as the library
  std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = apis->find(library); it != apis->end()) return &it->second;
  void* lib = sys::LoadLibraryOnce(library);
  SdlAudioApi api;
  const bool complete =
      lib != nullptr && sys::TakeFunction(lib, "SDL_LogSetOutputFunction", api.LogSetOutputFunction) &&
      sys::TakeFunction(lib, "SDL_SetHint", api.SetHint) && sys::TakeFunction(lib, "SDL_InitSubSystem", api.InitSubSystem) &&
      sys::TakeFunction(lib, "SDL_QuitSubSystem", api.QuitSubSystem) &&
      sys::TakeFunction(lib, "SDL_OpenAudioDevice", api.OpenAudioDevice) &&
      sys::TakeFunction(lib, "SDL_PauseAudioDevice", api.PauseAudioDevice) &&
      sys::TakeFunction(lib, "SDL_CloseAudioDevice", api.CloseAudioDevice) &&
      sys::TakeFunction(lib, "SDL_TLSCleanup", api.TLSCleanup);
  if (!complete) return nullptr;
  sys::TakeFunction(lib, "SDL_GetCurrentAudioDriver", api.GetCurrentAudioDriver);
  sys::TakeFunction(lib, "SDL_GetError", api.GetError);  // looked for again next time, cheaply: the library is remembered
  return &apis->emplace(library, api).first->second;
}

}  // namespace speaker::audio

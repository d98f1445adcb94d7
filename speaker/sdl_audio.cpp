#include "speaker/sdl_audio.h"

#include <map>
#include <mutex>
#include <string>

#include "system/shared_library.h"

namespace console::audio {

const SdlAudioApi* LoadSdlAudio(const char* library) {
  static std::mutex mutex;
  static auto* apis = new std::map<std::string, SdlAudioApi>;  // never destroyed, as the library
  std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = apis->find(library); it != apis->end()) return &it->second;
  void* lib = LoadLibraryOnce(library);
  SdlAudioApi api;
  const bool complete =
      lib != nullptr && TakeFunction(lib, "SDL_LogSetOutputFunction", api.LogSetOutputFunction) &&
      TakeFunction(lib, "SDL_SetHint", api.SetHint) && TakeFunction(lib, "SDL_InitSubSystem", api.InitSubSystem) &&
      TakeFunction(lib, "SDL_QuitSubSystem", api.QuitSubSystem) &&
      TakeFunction(lib, "SDL_OpenAudioDevice", api.OpenAudioDevice) &&
      TakeFunction(lib, "SDL_PauseAudioDevice", api.PauseAudioDevice) &&
      TakeFunction(lib, "SDL_CloseAudioDevice", api.CloseAudioDevice) &&
      TakeFunction(lib, "SDL_TLSCleanup", api.TLSCleanup);
  if (!complete) return nullptr;
  TakeFunction(lib, "SDL_GetCurrentAudioDriver", api.GetCurrentAudioDriver);
  TakeFunction(lib, "SDL_GetError", api.GetError);  // looked for again next time, cheaply: the library is remembered
  return &apis->emplace(library, api).first->second;
}

}  // namespace console::audio

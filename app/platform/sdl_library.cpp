// The one place that loads SDL: the functions are looked up by their own names, so the
// header's renaming macros are left out here.
#define STRIPEVELD_SDL_LOADER 1
#include "app/platform/sdl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace app::sdl {

#define STRIPEVELD_SDL_DEFINE(name) decltype(&::name) name = nullptr;
STRIPEVELD_SDL_FUNCTIONS(STRIPEVELD_SDL_DEFINE)
#undef STRIPEVELD_SDL_DEFINE

bool LoadSdl(std::string& whyNot) {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      failure = std::string("SDL cannot be loaded: ") + (why ? why : "no reason given");
      return;
    }
    std::string missing;
#define STRIPEVELD_SDL_BIND(name)                                    \
  name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (!name) missing += (missing.empty() ? "" : ", ") + std::string(#name);
    STRIPEVELD_SDL_FUNCTIONS(STRIPEVELD_SDL_BIND)
#undef STRIPEVELD_SDL_BIND
    if (!missing.empty()) failure = "the SDL loaded lacks " + missing;
  });
  if (!failure.empty()) whyNot = failure;
  return failure.empty();
}

}  // namespace app::sdl

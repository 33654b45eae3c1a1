#pragma once

// SDL for the front end, loaded when a window or an audio device is first opened rather than
// at process start: a headless run never needs it, and SDL with the display, sound and codec
// libraries it pulls in is most of the libraries the program would otherwise load. The files
// that call SDL include this header instead of <SDL.h>; their calls go through the pointers
// below, which LoadSdl() fills. Private to app/.

#include <SDL.h>

#include <string>

/// Every SDL function the front end calls. A new one goes here too (the build fails to link
/// until it does, since the program does not link SDL).
#define STRIPEVELD_SDL_FUNCTIONS(X) \
  X(SDL_CloseAudioDevice)           \
  X(SDL_CreateWindow)               \
  X(SDL_Delay)                      \
  X(SDL_DestroyWindow)              \
  X(SDL_GL_CreateContext)           \
  X(SDL_GL_DeleteContext)           \
  X(SDL_GL_GetDrawableSize)         \
  X(SDL_GL_MakeCurrent)             \
  X(SDL_GL_SetAttribute)            \
  X(SDL_GL_SetSwapInterval)         \
  X(SDL_GL_SwapWindow)              \
  X(SDL_GetAudioDriver)             \
  X(SDL_GetCurrentVideoDriver)      \
  X(SDL_GetError)                   \
  X(SDL_GetNumAudioDrivers)         \
  X(SDL_GetPerformanceCounter)      \
  X(SDL_GetPerformanceFrequency)    \
  X(SDL_GetQueuedAudioSize)         \
  X(SDL_GetWindowSize)              \
  X(SDL_InitSubSystem)              \
  X(SDL_OpenAudioDevice)            \
  X(SDL_PauseAudioDevice)           \
  X(SDL_PollEvent)                  \
  X(SDL_QueueAudio)                 \
  X(SDL_QuitSubSystem)              \
  X(SDL_ResetHint)                  \
  X(SDL_SetClipboardText)           \
  X(SDL_SetHint)                    \
  X(SDL_StartTextInput)             \
  X(SDL_StopTextInput)              \
  X(SDL_WasInit)

namespace app::sdl {

#define STRIPEVELD_SDL_DECLARE(name) extern decltype(&::name) name;
STRIPEVELD_SDL_FUNCTIONS(STRIPEVELD_SDL_DECLARE)
#undef STRIPEVELD_SDL_DECLARE

/// Loads SDL once per process (it stays loaded to the end) and fills the pointers. False, with
/// the reason in `whyNot`, when the library or one of the functions is missing; the pointers
/// are then not to be called.
bool LoadSdl(std::string& whyNot);

}  // namespace app::sdl

// The calls in the including file go through the loaded library. (A function named here and
// not in the list above fails to compile; one in the list and not here fails to link.)
#ifndef STRIPEVELD_SDL_LOADER
#define SDL_CloseAudioDevice app::sdl::SDL_CloseAudioDevice
#define SDL_CreateWindow app::sdl::SDL_CreateWindow
#define SDL_Delay app::sdl::SDL_Delay
#define SDL_DestroyWindow app::sdl::SDL_DestroyWindow
#define SDL_GL_CreateContext app::sdl::SDL_GL_CreateContext
#define SDL_GL_DeleteContext app::sdl::SDL_GL_DeleteContext
#define SDL_GL_GetDrawableSize app::sdl::SDL_GL_GetDrawableSize
#define SDL_GL_MakeCurrent app::sdl::SDL_GL_MakeCurrent
#define SDL_GL_SetAttribute app::sdl::SDL_GL_SetAttribute
#define SDL_GL_SetSwapInterval app::sdl::SDL_GL_SetSwapInterval
#define SDL_GL_SwapWindow app::sdl::SDL_GL_SwapWindow
#define SDL_GetAudioDriver app::sdl::SDL_GetAudioDriver
#define SDL_GetCurrentVideoDriver app::sdl::SDL_GetCurrentVideoDriver
#define SDL_GetError app::sdl::SDL_GetError
#define SDL_GetNumAudioDrivers app::sdl::SDL_GetNumAudioDrivers
#define SDL_GetPerformanceCounter app::sdl::SDL_GetPerformanceCounter
#define SDL_GetPerformanceFrequency app::sdl::SDL_GetPerformanceFrequency
#define SDL_GetQueuedAudioSize app::sdl::SDL_GetQueuedAudioSize
#define SDL_GetWindowSize app::sdl::SDL_GetWindowSize
#define SDL_InitSubSystem app::sdl::SDL_InitSubSystem
#define SDL_OpenAudioDevice app::sdl::SDL_OpenAudioDevice
#define SDL_PauseAudioDevice app::sdl::SDL_PauseAudioDevice
#define SDL_PollEvent app::sdl::SDL_PollEvent
#define SDL_QueueAudio app::sdl::SDL_QueueAudio
#define SDL_QuitSubSystem app::sdl::SDL_QuitSubSystem
#define SDL_ResetHint app::sdl::SDL_ResetHint
#define SDL_SetClipboardText app::sdl::SDL_SetClipboardText
#define SDL_SetHint app::sdl::SDL_SetHint
#define SDL_StartTextInput app::sdl::SDL_StartTextInput
#define SDL_StopTextInput app::sdl::SDL_StopTextInput
#define SDL_WasInit app::sdl::SDL_WasInit
#endif  // STRIPEVELD_SDL_LOADER

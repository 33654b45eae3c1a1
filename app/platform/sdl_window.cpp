/*
 * Opens the program's window with an OpenGL 3.3 context and passes size queries and buffer swaps
 * on to SDL. Opening goes in a fixed order: load SDL, set hints, start video, choose GL
 * attributes, then make the window and its context. The first of these steps found to fail puts
 * its reason in `whyNot` and yields null. Once an Impl exists, its destructor undoes whatever was
 * reached.
 */
#include "app/platform/sdl_window.h"

#include <string>
#include <string_view>

#include "app/platform/sdl_library.h"
#include "app/render/gl.h"
#include "engine/platform/clipboard.h"

namespace app {

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  // Also runs after a half-finished Open, hence the null checks. The clipboard writer goes first,
  // since it calls SDL's video side, and the context goes before its window.
  ~Impl() {
    engine::Clipboard::SetWriter(nullptr);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& whyNot) {
  if (!sdl::LoadSdl(whyNot)) return nullptr;
  if (options.offscreen) {
    // SDL picks its driver while video starts, so this must come before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  // Touches arrive as touches; SDL's mouse copies of them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Without a display SDL falls back to drivers that show nothing; a person would see no window.
  if (!options.offscreen && (driver == "offscreen" || driver == "dummy" || driver.empty())) {
    whyNot = "no display server was found";
    // No Impl exists yet to balance the successful init, so it is done by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<SdlWindow> result(new SdlWindow());
  result->impl_ = std::make_unique<Impl>();
  result->offscreen_ = options.offscreen;
  // SDL reads these when it creates the window and context; set later, they would not affect
  // either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  result->impl_->window =
      SDL_CreateWindow("Stripeveld", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, flags);
  if (!result->impl_->window) {
    whyNot = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  result->impl_->context = SDL_GL_CreateContext(result->impl_->window);
  if (!result->impl_->context) {
    whyNot = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  // The swap interval below applies to the current context.
  SDL_GL_MakeCurrent(result->impl_->window, result->impl_->context);
  if (options.vsync && !options.offscreen) {
    // Adaptive v-sync where the driver has it, plain v-sync otherwise.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  // Shared text goes to the desktop's clipboard while the window is open (an offscreen one
  // keeps it in the program).
  if (!options.offscreen) {
    // The view need not end in a zero byte, so it is copied into a string for SDL.
    engine::Clipboard::SetWriter(
        [](std::string_view text) { return SDL_SetClipboardText(std::string(text).c_str()) == 0; });
  }
  return result;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
SdlWindow::~SdlWindow() = default;

void SdlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

void SdlWindow::WindowSize(int& width, int& height) const {
  SDL_GetWindowSize(impl_->window, &width, &height);
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(impl_->window); }

std::string SdlWindow::Description() const {
  // glGetString gives null on failure, shown as "?".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
}

void* SdlWindow::handle() const { return impl_->window; }

}  // namespace app

#pragma once

#include <memory>
#include <string>

namespace app {

struct WindowOptions {
  int width = 1280;  ///< window points (pixels before high-DPI scaling)
  int height = 720;
  bool fullscreen = false;
  /// Render without a display (SDL's offscreen driver, Mesa's software GL): screenshots.
  bool offscreen = false;
  bool vsync = true;
};

/// The program's window and its OpenGL 3.3 core context (current on the game thread from Open
/// to destruction). Owns SDL's video subsystem.
class SdlWindow {
 public:
  /// Null when no window can be made: no display, or no GL 3.3 context. `whyNot` says which.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& whyNot);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Pixels of the GL drawable (larger than the window's points on high-DPI screens).
  void DrawableSize(int& width, int& height) const;
  /// The window's size in the units SDL's mouse events use.
  void WindowSize(int& width, int& height) const;
  void Swap();
  bool offscreen() const { return offscreen_; }
  /// "GL version / renderer" of the context.
  std::string Description() const;
  /// SDL's window handle, for the event code in app/ (opaque here).
  void* handle() const;

 private:
  SdlWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool offscreen_ = false;
};

}  // namespace app

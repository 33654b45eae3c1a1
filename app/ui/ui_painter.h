#pragma once

#include <memory>
#include <string>
#include <vector>

namespace app {

/// Draws the running runtime's retained widget tree (UiSystem::BuildDrawList) with Dear ImGui
/// draw lists and the UI font: labels, images and sprite icons, filled bars, buttons in their
/// pressed and disabled looks, toggles, sliders and the text caret of a field being edited. Also
/// draws the front end's own controls overlay. Needs a current GL context from Init on; one
/// painter per process (Dear ImGui's context is process-wide).
class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Loads the font (falling back, with a log line, to Dear ImGui's own when the file is
  /// missing) and, `withGl`, the GL backend. False when the backend cannot start. Without GL the
  /// painter only prepares draw lists (for measuring them).
  bool Init(const std::string& fontPath, bool withGl = true);
  /// Builds this frame's draw lists on the CPU, `width` x `height` pixels; no GL. False when
  /// there is nothing to draw into (no context, an empty size).
  bool Prepare(int width, int height, double realtime);
  /// Prepares and draws over whatever is in the framebuffer.
  void Draw(int width, int height, double realtime);

  /// The UI font the program ships with.
  static std::string DefaultFontPath();

  /// Lines shown in a panel over the game while `show` is on (the controls help).
  void SetOverlay(std::vector<std::string> lines, bool show);
  bool overlayShown() const { return overlayShown_; }
  /// A short line at the bottom of the screen (empty for none), e.g. how to open the help.
  void SetHint(std::string hint) { hint_ = std::move(hint); }

  /// GL draw calls of the last prepared frame.
  int drawCalls() const { return drawCalls_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> overlay_;
  std::string hint_;
  bool overlayShown_ = false;
  int drawCalls_ = 0;
};

}  // namespace app

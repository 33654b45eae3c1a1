#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Canvas;
class Graphic;
class InputField;
class PointerHandler;
class RectTransform;

/// Lays out every canvas and routes pointers and typing to widgets.
///
/// FrameStep (after Update, also at time scale 0): layout, then each pointer's press, drag and
/// release in the order they happened, then typed text to the focused field. LateFrame: layout
/// again for drawing, so changes made in LateUpdate show the same frame.
class UiSystem final : public RuntimeSystem {
 public:
  /// What the front end draws, back to front.
  struct DrawItem {
    const Graphic* graphic = nullptr;  // for the duration of the drawing call only
    Rect screenRect;                   // pixels
    Vector2 scale;                     // pixels per canvas unit (font sizes, borders)
    Color color;                       // alpha is the effective alpha
  };

  int order() const override { return system_order::kUi; }
  void FrameStep(float deltaTime) override;
  void LateFrame() override;

  /// The running runtime's UI system, created on first use.
  static UiSystem& Get();
  /// The running runtime's UI system when it exists (null during and after shutdown).
  static UiSystem* Find();

  /// Recomputes every box now.
  void Layout();
  /// Lays out and lists the visible graphics, back to front. Read it at once: its pointers are
  /// not kept across frames.
  const std::vector<DrawItem>& BuildDrawList();

  /// The topmost raycast-target graphic under `screenPoint`, after a fresh layout; null when
  /// none.
  Graphic* RaycastAt(Vector2 screenPoint);
  /// The handler a press at `screenPoint` would go to; null when nothing takes it (no handler,
  /// or the topmost one is not interactable).
  PointerHandler* HandlerAt(Vector2 screenPoint);
  /// The handler pressed by `pointerId`, or null.
  PointerHandler* PressedBy(int pointerId) const;
  /// Drops a pointer's press without a release (used when a widget ends a drag itself).
  void CancelPress(int pointerId);

  InputField* focusedField() const { return focused_.Get(); }
  /// Focuses `field` (ending any other edit); null ends the current edit.
  void SetFocus(InputField* field);

 private:
  friend class Canvas;
  friend class InputField;
  // Graphics in draw order. Raw pointers live only from a layout to the next handler call or
  // frame phase: the layout is marked stale whenever a handler runs.
  struct Node {
    Graphic* graphic;
    Rect screenRect;
    Vector2 scale;
    float alpha;  // effective
    bool raycast;
  };
  struct Press {
    int pointerId;
    Ref<PointerHandler> handler;
    Vector2 lastPosition;
    Vector2 pressPosition;
  };

  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);
  void Visit(RectTransform& node, const Rect& local, Vector2 origin, Vector2 scale, float alpha,
             bool blocks);
  void EnsureLayout();
  void EndEdit(InputField& field);
  /// Forgets the focus without ending the edit.
  void DropFocus(InputField& field);
  void RouteFrame();
  void RouteDown(int pointerId, Vector2 position);
  void ReleasePress(size_t index, Vector2 position, bool deliver);
  void RouteMove(int pointerId, Vector2 position);
  void RouteUp(int pointerId, Vector2 position);
  void RouteTyping();
  int FindPress(int pointerId) const;
  Graphic* TopGraphicAt(Vector2 screenPoint) const;
  static PointerHandler* HandlerFor(Graphic& graphic);

  std::vector<Ref<Canvas>> canvases_;
  uint64_t nextCanvasSerial_ = 0;
  std::vector<Node> nodes_;  // draw order, rebuilt by each layout
  std::vector<DrawItem> drawList_;
  std::vector<Press> presses_;
  Ref<InputField> focused_;
  bool layoutStale_ = true;  // a handler ran since the last layout
};

}  // namespace engine

/*
 * Flattens the canvas trees into one list of screen-space graphics in draw order, which drawing
 * reads forwards and hit testing backwards. A frame step lays out, routes the pointers, then
 * passes typed text to the focused field. Each pointer that goes down gets an entry in presses_
 * that remembers its handler, so drags and the release reach the widget that was pressed wherever
 * the pointer is by then. Pointer handlers may change the tree, so the layout is marked stale
 * around those calls and rebuilt before routing tests for a hit again.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// [SECTION] Access

UiSystem& UiSystem::Get() { return Runtime::Get().System<UiSystem>(); }

UiSystem* UiSystem::Find() {
  return Runtime::Exists() ? Runtime::Get().GetSystem<UiSystem>() : nullptr;
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  // Registering again gives a higher serial, so the canvas moves in front of others with the same
  // sortOrder; the search below only keeps it from being listed twice.
  canvas.enableSerial_ = ++nextCanvasSerial_;
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
    canvases_.emplace_back(&canvas);
  }
  layoutStale_ = true;
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
  layoutStale_ = true;
}

// [SECTION] Layout

void UiSystem::FrameStep(float) {
  Layout();
  RouteFrame();
  RouteTyping();
}

void UiSystem::LateFrame() { Layout(); }

void UiSystem::EnsureLayout() {
  if (layoutStale_) Layout();
}

void UiSystem::Layout() {
  layoutStale_ = false;
  nodes_.clear();
  // Dead refs must go before the sort, whose comparison dereferences every entry.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
                     if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
                     return a->enableSerial_ < b->enableSerial_;
                   });
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas& canvas = *ref;
    // A canvas that is not a root is reached through its parents in Visit; starting from it here
    // as well could list its graphics twice.
    if (!canvas.isActiveAndEnabled() || canvas.IsDestroying() || !canvas.isRootCanvas()) continue;
    RectTransform& rt = canvas.rectTransform();
    const float f = canvas.scaleFactor();
    // Boxes are measured from the pivot, so the origin is the pivot's place in pixels: (0.5, 0.5)
    // on a 1280 by 720 screen gives (640, 360).
    const Vector2 origin = Vector2::Scale(rt.pivot(), Canvas::screenSize());
    // The Transform mirrors the screen mapping so world positions below read in pixels.
    Transform& t = canvas.transform();
    t.SetLocalPosition({origin.x, origin.y, 0.f});
    t.SetLocalScale({f, f, 1.f});
    Visit(rt, rt.rect(), origin, {f, f}, 1.f, true);
  }
}

void UiSystem::Visit(RectTransform& node, const Rect& local, Vector2 origin, Vector2 scale,
                     float alpha, bool blocks) {
  // Both values are passed by value, so a group affects its own object and what is below it, not
  // its siblings. Under a parent alpha of 0.5, a group at 0.5 gives 0.25, or 0.5 when it ignores
  // parent groups.
  if (CanvasGroup* g = node.canvasGroup(); g && g->enabled()) {
    alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
  }
  if (Graphic* graphic = node.graphic(); graphic && graphic->enabled()) {
    const Vector2 min = origin + Vector2::Scale(local.min(), scale);
    const Vector2 size = Vector2::Scale(local.size(), scale);
    // A negative scale gives a negative size, so the edges are put in order: a corner at x 100
    // with width -40 becomes a left edge at 60 with width 40.
    Rect screen(std::min(min.x, min.x + size.x), std::min(min.y, min.y + size.y), std::abs(size.x),
                std::abs(size.y));
    // Added before the children are visited, so children draw over their parent and are hit before
    // it.
    nodes_.push_back(
        {graphic, screen, scale, alpha * graphic->color.a, blocks && graphic->raycastTarget});
  }
  for (Transform* child : node.transform().children()) {
    GameObject& go = child->gameObject();
    if (!go.activeInHierarchy() || go.IsDestroying()) continue;
    RectTransform* rt = RectTransform::Of(go);
    if (!rt) continue;
    const RectTransform::Placement p = rt->PlaceIn(local);
    rt->CommitPlacement(p.pivotInParent);
    const Vector3 own = child->localScale();
    // The child's pivot is placed with the parent's scale; its own scale applies only from its
    // pivot inwards. With origin (640, 360), scale 2 and a pivot at (10, 0), the child's origin is
    // (660, 360), and a localScale of 0.5 lays out its content at scale 1.
    Visit(*rt, p.localRect, origin + Vector2::Scale(p.pivotInParent, scale),
          Vector2::Scale(scale, {own.x, own.y}), alpha, blocks);
  }
}

const std::vector<UiSystem::DrawItem>& UiSystem::BuildDrawList() {
  Layout();
  drawList_.clear();
  for (const Node& n : nodes_) {
    // Only drawing skips a fully transparent graphic; it stays in nodes_ and can still take a
    // pointer hit.
    if (n.alpha <= 0.f) continue;
    drawList_.push_back({n.graphic, n.screenRect, n.scale, n.graphic->color.WithAlpha(n.alpha)});
  }
  return drawList_;
}

// [SECTION] Hit testing

Graphic* UiSystem::TopGraphicAt(Vector2 p) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->raycast && it->screenRect.Contains(p) && it->graphic->IsAlive()) return it->graphic;
  }
  return nullptr;
}

PointerHandler* UiSystem::HandlerFor(Graphic& graphic) {
  // The nearest enabled handler on the graphic's object or above it, within its canvas.
  for (Transform* t = &graphic.transform(); t; t = t->parent()) {
    GameObject& go = t->gameObject();
    for (PointerHandler* h : go.GetComponents<PointerHandler>()) {
      // Whether the handler is interactable is left to the callers, so a widget that is not
      // interactable hides the handlers above it instead of passing them the press.
      if (h->enabled() && !h->IsDestroying()) return h;
    }
    // Tested after the object's own handlers, so one placed on the root canvas itself is still
    // found.
    if (auto* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) break;
  }
  return nullptr;
}

Graphic* UiSystem::RaycastAt(Vector2 screenPoint) {
  Layout();
  return TopGraphicAt(screenPoint);
}

PointerHandler* UiSystem::HandlerAt(Vector2 screenPoint) {
  Layout();
  Graphic* g = TopGraphicAt(screenPoint);
  PointerHandler* h = g ? HandlerFor(*g) : nullptr;
  return h && h->IsInteractable() ? h : nullptr;
}

// [SECTION] Pointer routing

int UiSystem::FindPress(int pointerId) const {
  for (size_t i = 0; i < presses_.size(); ++i) {
    if (presses_[i].pointerId == pointerId) return static_cast<int>(i);
  }
  return -1;
}

PointerHandler* UiSystem::PressedBy(int pointerId) const {
  const int i = FindPress(pointerId);
  return i < 0 ? nullptr : presses_[static_cast<size_t>(i)].handler.Get();
}

void UiSystem::CancelPress(int pointerId) {
  const int i = FindPress(pointerId);
  // Without delivery the position is not used; the press is removed and the handler's count goes
  // down.
  if (i >= 0) ReleasePress(static_cast<size_t>(i), Vector2::zero, false);
}

void UiSystem::RouteFrame() {
  // A copy: handlers may feed input (a test harness, an autopilot) while we route.
  const std::vector<Touch> pointers = Runtime::Get().input().pointers();
  for (const Touch& t : pointers) {
    if (t.downThisFrame) {
      // The old press must end first: two entries with one id would leave the second out of reach
      // of FindPress.
      if (FindPress(t.fingerId) >= 0) RouteUp(t.fingerId, t.pressPosition);  // up and down again
      RouteDown(t.fingerId, t.pressPosition);
      if (t.position != t.pressPosition) RouteMove(t.fingerId, t.position);
      // A quick tap can go down and up between two frames; it is replayed here as down, move if
      // the position changed, and up, all in this frame.
      if (!t.held) RouteUp(t.fingerId, t.position);
      continue;
    }
    const int i = FindPress(t.fingerId);
    // A pointer at rest sends no drag. The move goes out before the release, so going from (5, 5)
    // to (8, 5) and lifting in one frame normally gives a drag of (3, 0), then a release with zero
    // delta.
    if (i >= 0 && presses_[static_cast<size_t>(i)].lastPosition != t.position) {
      RouteMove(t.fingerId, t.position);
    }
    if (t.upThisFrame) RouteUp(t.fingerId, t.position);
  }
  // Presses whose pointer vanished without an up (input reset) end without a click.
  for (size_t i = presses_.size(); i-- > 0;) {
    const int id = presses_[i].pointerId;
    const bool present = std::any_of(pointers.begin(), pointers.end(),
                                     [id](const Touch& t) { return t.fingerId == id; });
    if (!present) ReleasePress(i, presses_[i].lastPosition, true);
  }
}

void UiSystem::RouteDown(int pointerId, Vector2 position) {
  EnsureLayout();
  Graphic* g = TopGraphicAt(position);
  PointerHandler* h = g ? HandlerFor(*g) : nullptr;
  if (h && !h->IsInteractable()) h = nullptr;  // swallowed: nothing below takes it
  // A press anywhere else ends the current edit.
  if (InputField* field = focused_.Get(); field && field != h) SetFocus(nullptr);
  // Recorded before OnPointerDown runs, so the handler can already look up or cancel its own
  // press.
  presses_.push_back({pointerId, Ref<PointerHandler>(h), position, position});
  if (!h) return;
  // One count for each pointer holding the widget, taken back in ReleasePress: with two fingers
  // down it is 2, and lifting one leaves 1.
  ++h->pressCount_;
  layoutStale_ = true;
  h->OnPointerDown({pointerId, position, Vector2::zero, position});
}

void UiSystem::RouteMove(int pointerId, Vector2 position) {
  const int i = FindPress(pointerId);
  if (i < 0) return;
  Press& press = presses_[static_cast<size_t>(i)];
  // Built before lastPosition is overwritten, or the delta would come out as zero.
  const PointerEvent event{pointerId, position, position - press.lastPosition, press.pressPosition};
  press.lastPosition = position;
  PointerHandler* h = press.handler.Get();
  if (!h) return;
  layoutStale_ = true;
  h->OnDrag(event);  // may end the press: `press` is not used after this
}

void UiSystem::RouteUp(int pointerId, Vector2 position) {
  const int i = FindPress(pointerId);
  if (i >= 0) ReleasePress(static_cast<size_t>(i), position, true);
}

void UiSystem::ReleasePress(size_t index, Vector2 position, bool deliver) {
  // Taken out of the list before any handler runs, so a CancelPress from inside OnPointerUp finds
  // nothing and pressCount_ is not lowered twice.
  Press press = std::move(presses_[index]);
  presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(index));
  PointerHandler* h = press.handler.Get();
  if (!h) return;
  --h->pressCount_;
  if (!deliver) return;
  const PointerEvent event{press.pointerId, position, position - press.lastPosition,
                           press.pressPosition};
  layoutStale_ = true;
  h->OnPointerUp(event);
  // The handler may have died or changed in its release handler: look again.
  h = press.handler.Get();
  if (!h || !h->IsInteractable()) return;
  EnsureLayout();
  Graphic* g = TopGraphicAt(position);
  // A click needs the release to land on the handler that took the press, though not on the same
  // graphic: pressing a button's label and releasing on its background still counts, as both climb
  // to one handler.
  if (!g || HandlerFor(*g) != h) return;
  layoutStale_ = true;
  h->OnPointerClick(event);
}

// [SECTION] Typing and focus

void UiSystem::RouteTyping() {
  InputField* field = focused_.Get();
  if (!field) return;
  // A field that was disabled while focused ends its edit here and gets none of this frame's text.
  if (!field->isActiveAndEnabled()) {
    SetFocus(nullptr);
    return;
  }
  const Input& input = Runtime::Get().input();
  const int backspaces = input.GetKeyDown(KeyCode::kBackspace) ? 1 : 0;
  if (!input.inputString().empty() || backspaces > 0) {
    field->ProcessTyping(input.inputString(), backspaces);
  }
  if (input.GetKeyDown(KeyCode::kReturn)) {
    // ProcessTyping may have moved the focus, so Return ends the edit only when this same field
    // still holds it.
    if (InputField* still = focused_.Get(); still == field) SetFocus(nullptr);
  }
}

void UiSystem::SetFocus(InputField* field) {
  InputField* old = focused_.Get();
  if (old == field) return;
  // Changed before EndEdit calls the listeners, so a listener that sets the focus itself sees the
  // new state and its choice is not overwritten afterwards.
  focused_ = field;
  if (field) field->focused_ = true;
  if (old) EndEdit(*old);
}

void UiSystem::DropFocus(InputField& field) {
  // Another field's focus is left alone, and onEndEdit is not invoked, unlike with
  // SetFocus(nullptr).
  if (focused_.Get() == &field) focused_.Reset();
  field.focused_ = false;
}

void UiSystem::EndEdit(InputField& field) {
  field.focused_ = false;
  const std::string text = field.text();  // a handler may change it
  field.onEndEdit.Invoke(text);
}

}  // namespace engine

/*
 * Fills the map page with icons when it is enabled and clears them when it is disabled. With a
 * session running, each usable marker becomes an icon whose world position is projected through
 * the map camera onto the icon layer, and the cat's arrow is placed last. Without a session the
 * page holds no icons and no arrow. The list of placed icons is what removal works from, so each
 * icon that stays on the layer must be in it.
 */
#include "game/core/full_screen_map.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/map_item.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

// Anchoring at the centre matches MapPosition, which measures from the layer's centre.
constexpr engine::Vector2 kCentre{0.5f, 0.5f};

engine::Vector3 OnGround(engine::Vector3 p) { return {p.x, 0.f, p.z}; }

}  // namespace

const std::vector<std::string>& FullScreenMap::DefaultTopIcons() {
  static const std::vector<std::string> names = {
      "map_green",     "book",         "nymph",          "map_orange",
      "map_black",     "map_blue",     "map_queen",      "map_red",
      "map_ant",       "map_wizard",   "map_yellow",     "MapIcon_Home",
      "MapIcon_Quest", "MapIcon_Boss", "MapIcon_Family", "MapIcon_Character"};
  return names;
}

void FullScreenMap::Awake() {
  // Saved because OnEnable sets the height to 0 when no session runs and needs this value to put
  // it back.
  if (auto* layer = iconsParent.Get()) originalYPos = layer->anchoredPosition().y;
}

void FullScreenMap::OnEnable() {
  const GameController* session = GameController::SharedController();
  if (session && session->isGameStarted) {
    SetLayerHeight(originalYPos);
    if (auto* arrow = playerIconRect.Get()) arrow->gameObject().SetActive(true);
    RemoveIcons();
    AddIcons();
  } else {
    // Before the session there is no cat, and the world has nothing to show yet.
    RemoveIcons();
    if (auto* arrow = playerIconRect.Get()) arrow->gameObject().SetActive(false);
    SetLayerHeight(0.f);
  }
}

void FullScreenMap::OnDisable() { RemoveIcons(); }

std::size_t FullScreenMap::iconCount() const {
  std::size_t count = 0;
  for (const auto& icon : iconItems) count += icon ? 1 : 0;
  return count;
}

void FullScreenMap::SetLayerHeight(float y) {
  if (auto* layer = iconsParent.Get()) layer->SetAnchoredPosition({0.f, y});
}

void FullScreenMap::RemoveIcons() {
  // At once: opening the page again in the same frame must not count the old icons.
  while (!iconItems.empty()) {
    engine::Ref<engine::GameObject> icon = iconItems.back();
    iconItems.pop_back();
    // An icon may already be on its way out, for example along with its parent, and must not be
    // destroyed twice.
    if (auto* object = icon.Get(); object && !object->IsDestroying()) {
      engine::DestroyImmediate(*object);
    }
  }
  iconItems.clear();
}

engine::Vector2 FullScreenMap::MapPosition(engine::Vector3 world) const {
  const engine::Camera* camera = fullScreenMapCamera.Get();
  const engine::RectTransform* layer = iconsParent.Get();
  if (!camera || !layer) return {};
  const engine::Vector2 size = layer->rect().size();
  engine::Vector2 viewport;
  if (camera->orthographic && size.y > 0.f) {
    // The picture is the camera's view at the picture's own shape (as a camera drawing into a
    // texture of that size sees), not at the window's.
    const engine::Vector3 view = camera->worldToCameraMatrix().MultiplyPoint(world);
    // The view is 2 * half high and aspect times as wide. For an 800 by 400 layer and half = 50 it
    // covers 200 by 100 units, so view (50, -25) gives viewport (0.75, 0.25) and, below, the layer
    // position (200, -100).
    const float half = camera->orthographicSize();
    const float aspect = size.x / size.y;
    viewport = {0.5f + view.x / (2.f * half * aspect), 0.5f + view.y / (2.f * half)};
  } else {
    const engine::Vector3 v = camera->WorldToViewportPoint(world);
    viewport = {v.x, v.y};
  }
  return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

bool FullScreenMap::IsTopIcon(std::string_view sprite) const {
  for (const std::string& name : topIcons) {
    // Matches any part of the sprite name. An empty entry is skipped because it would be found in
    // every name.
    if (!name.empty() && sprite.find(name) != std::string_view::npos) return true;
  }
  return false;
}

void FullScreenMap::AddIcons() {
  iconItems.clear();
  engine::RectTransform* layer = iconsParent.Get();
  if (!layer || !fullScreenMapCamera) return;
  // Markers on inactive objects have not started and have no target yet: they get no icon.
  for (const engine::MapItem* item :
       engine::Runtime::Get().scene().FindObjectsOfType<engine::MapItem>()) {
    if (!item->enabled() || item->IsDestroying() || item->icon.empty()) continue;
    AddIcon(*item);
  }
  engine::RectTransform* arrow = playerIconRect.Get();
  const GameController* session = GameController::SharedController();
  const VelPlayer* cat = session ? session->player.Get() : nullptr;
  if (!arrow) return;
  if (!cat) {
    arrow->gameObject().SetActive(false);
    return;
  }
  arrow->SetAnchors(kCentre, kCentre);
  arrow->SetAnchoredPosition(MapPosition(OnGround(cat->transform().position())));
  // The yaw is negated to become a turn about z: a yaw of 90 gives -90.
  arrow->transform().SetLocalEulerAngles({0.f, 0.f, -cat->transform().eulerAngles().y});
  // Done after the loop, since top icons also move themselves to the end and would cover the
  // arrow.
  arrow->transform().SetAsLastSibling();
}

void FullScreenMap::AddIcon(const engine::MapItem& item) {
  engine::RectTransform* layer = iconsParent.Get();
  engine::GameObject* icon =
      engine::Instantiate(buttonItemTemplate, layer->transform().position(),
                          layer->transform().rotation(), &layer->transform());
  if (!icon) return;  // Instantiate logged the missing template
  auto* rect = engine::RectTransform::Of(*icon);
  auto* image = icon->GetComponent<engine::Image>();
  if (!rect || !image) {
    // Not in iconItems yet, so RemoveIcons would never find it; it has to go here.
    engine::DestroyImmediate(*icon);
    return;
  }
  image->sprite = item.icon;
  icon->transform().SetLocalScale(engine::Vector3::one);
  icon->transform().SetLocalPosition(engine::Vector3::zero);
  rect->SetAnchors(kCentre, kCentre);
  const float edge = item.size * kIconScale;
  rect->SetSizeDelta({edge, edge});
  // Only the marker's own height is dropped; the offset is added afterwards and kept whole.
  rect->SetAnchoredPosition(MapPosition(OnGround(item.targetTransform().position()) + item.offset));
  iconItems.emplace_back(icon);
  // Each icon goes to one end of the order. Creature A, quest B, creature C end up as C, A, B,
  // with B on top.
  if (IsTopIcon(item.icon)) {
    icon->transform().SetAsLastSibling();
  } else {
    // Under every other icon; the layer holds nothing but icons and the arrow.
    icon->transform().SetAsFirstSibling();
  }
}

}  // namespace game

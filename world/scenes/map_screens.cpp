#include "world/scenes/map_screens.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/full_screen_map.h"
#include "world/scenes/game_world.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

constexpr float kCameraHeight = 400.f;  // world units above the ground, over every hill
constexpr float kArrowSize = 44.f;      // canvas units

engine::GameObject& MapIcon(engine::Scene& scene) {
  engine::GameObject& icon = scene.CreateObject("mapIcon");
  icon.AddComponent<engine::RectTransform>();
  icon.AddComponent<engine::Image>().raycastTarget = false;
  return icon;
}

// The corner map draws a marker from the marker's own data; its graphic is a place holder
// the kit keeps under the map.
engine::GameObject& MapItemGraphic(engine::Scene& scene) {
  engine::GameObject& graphic = scene.CreateObject("mapItemGraphic");
  graphic.AddComponent<engine::RectTransform>();
  return graphic;
}

}  // namespace

void RegisterMapTemplates() {
  engine::Templates::Register(std::string(kMapIconTemplate), MapIcon);
  engine::Templates::Register(std::string(kMapItemGraphicTemplate), MapItemGraphic);
}

void BuildFullScreenMap(engine::GameObject& fullMap, const GameWorld& world) {
  RegisterMapTemplates();
  engine::Scene& scene = engine::Runtime::Get().scene();

  // Straight down with north (+Z) at the top of the picture. Never drawn to the screen: the
  // picture is made from the same view by the front end.
  engine::GameObject& cameraObject = scene.CreateObject("FullScreenMapCamera");
  cameraObject.transform().SetPosition({0.f, kCameraHeight, 0.f});
  cameraObject.transform().SetRotation(engine::Quaternion::Euler(90.f, 0.f, 0.f));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographic = true;
  camera.SetOrthographicSize(world.landscape.halfSize());
  camera.SetNearClipPlane(1.f);
  camera.SetFarClipPlane(kCameraHeight * 2.f);
  camera.SetEnabled(false);

  engine::GameObject& icons = Layer("fullMapIcons", fullMap.transform());
  engine::GameObject& arrow =
      Panel("fullMapPlayerIcon", icons.transform(), {kArrowSize, kArrowSize});
  Backdrop(arrow).sprite = "MapIcon_Player";
  arrow.GetComponent<engine::Image>()->raycastTarget = false;

  // Off while the object is built, so the map wakes with its references in place.
  const bool wasActive = fullMap.activeSelf();
  fullMap.SetActive(false);
  auto& map = fullMap.AddComponent<game::FullScreenMap>();
  map.iconsParent = engine::RectTransform::Of(icons);
  map.fullScreenMapCamera = &camera;
  map.playerIconRect = engine::RectTransform::Of(arrow);
  map.buttonItemTemplate = engine::Template{std::string(kMapIconTemplate)};
  fullMap.SetActive(wasActive);
}

}  // namespace world

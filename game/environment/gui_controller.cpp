/*
 * Builds a debug panel in code and swaps the model on show when one of its buttons is pressed.
 * Start lays out a box, a title and the buttons through the Box and Label helpers, and each button
 * calls Show with its own number. Show finds the old models by tag, destroys them and creates the
 * new one with the same tag, so the tag is the link between one press and the next.
 */
#include "game/environment/gui_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/scene_contract.h"
#include "game/environment/rotate.h"

namespace game {
namespace {

// The panel's layout in screen points from the top left corner.
constexpr engine::Vector2 kBoxAt{10.f, 10.f};
constexpr engine::Vector2 kBoxSize{100.f, 340.f};
constexpr float kButtonX = 20.f;
constexpr float kFirstButtonY = 40.f;
constexpr float kButtonStep = 30.f;
constexpr engine::Vector2 kButtonSize{80.f, 20.f};
constexpr int kPanelSortOrder = 100;

/// A box whose top left corner sits `at` points right of and below the parent's.
engine::GameObject& Box(const char* name, engine::Transform& parent, engine::Vector2 at,
                        engine::Vector2 size) {
  engine::GameObject& object = engine::CreateUiObject(name, parent, size);
  auto* rect = engine::RectTransform::Of(object);
  // Anchors and pivot all sit at the top left corner, so the position below is the offset between
  // the two top left corners.
  rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  rect->SetPivot({0.f, 1.f});
  // Canvas y grows upwards while the layout counts downwards, hence the sign: 30 points down
  // becomes -30.
  rect->SetAnchoredPosition({at.x, -at.y});
  rect->SetSizeDelta(size);
  return object;
}

void Label(engine::GameObject& on, std::string text, engine::TextAnchor alignment) {
  auto& label = on.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = 14;
  label.alignment = alignment;
}

}  // namespace

void GUIController::Start() {
  // One pixel a canvas unit, as a debug panel is laid out; over every other canvas.
  engine::GameObject& canvas = engine::CreateCanvas("Modelli Canvas", engine::Canvas::screenSize());
  canvas.GetComponent<engine::Canvas>()->sortOrder = kPanelSortOrder;
  engine::GameObject& box = Box("Modelli", canvas.transform(), kBoxAt, kBoxSize);
  box.AddComponent<engine::Image>().color = {0.f, 0.f, 0.f, 0.5f};
  // The title fills the space above the first button: 40 - 10 = 30 points high.
  engine::GameObject& title =
      Box("Title", box.transform(), {0.f, 0.f}, {kBoxSize.x, kFirstButtonY - kBoxAt.y});
  Label(title, "Modelli", engine::TextAnchor::kMiddleCenter);
  // Inside the box, button 1 lands at (10, 30) and button 10 at (10, 300); the last one ends at
  // 320, within the box's height of 340.
  for (int n = 1; n <= kButtons; ++n) {
    const std::string name = "Modello " + std::to_string(n);
    // Buttons are placed on the screen; the box starts at kBoxAt.
    const engine::Vector2 at{kButtonX - kBoxAt.x,
                             kFirstButtonY + kButtonStep * static_cast<float>(n - 1) - kBoxAt.y};
    engine::GameObject& button = Box(name.c_str(), box.transform(), at, kButtonSize);
    button.AddComponent<engine::Image>().color = {0.85f, 0.85f, 0.85f, 1.f};
    // The number is captured by value, since the loop variable changes and is gone by the time of
    // a click.
    button.AddComponent<engine::Button>().onClick.Add([this, n] { Show(n); }, this);
    engine::GameObject& text = Box("Text", button.transform(), {0.f, 0.f}, kButtonSize);
    Label(text, name, engine::TextAnchor::kMiddleCenter);
  }
}

void GUIController::Show(int n) {
  if (n < 1 || n > kButtons) return;
  // Holds the finds of this press alone, so the previous list is dropped first.
  ListTemplate.clear();
  for (engine::GameObject* shown :
       gameObject().scene().FindGameObjectsWithTag(tags::kPreviewModel)) {
    ListTemplate.emplace_back(shown);
    engine::Destroy(*shown);
  }
  const size_t index = static_cast<size_t>(n - 1);
  // With 4 templates, button 5 gives index 4 and stops here, after the old model has been taken
  // away.
  if (index >= ListaPrefInst.size()) {
    engine::Log::Warning("GUIController", "there is no model " + std::to_string(n) + " to show");
    return;
  }
  engine::GameObject* model = engine::Instantiate(ListaPrefInst[index], engine::Vector3::zero,
                                                  engine::Quaternion::identity);
  if (!model) return;  // Instantiate has said why
  // Without this tag the next press would not find the model, and models would pile up at the
  // origin.
  model->tag = std::string(tags::kPreviewModel);
  model->AddComponent<Rotate>();
}

}  // namespace game

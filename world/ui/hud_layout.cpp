#include "world/ui/hud_layout.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/aspect_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/damage_numbers.h"
#include "game/core/hurt_feedback.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

using engine::Vector2;

constexpr Vector2 kTL = kAnchorTopLeft;
constexpr Vector2 kTR = kAnchorTopRight;
constexpr Vector2 kBL = kAnchorBottomLeft;
constexpr Vector2 kBR = kAnchorBottomRight;
constexpr Vector2 kC = kAnchorCentre;

constexpr Vector2 kMeter{360.f, 32.f};
constexpr Vector2 kBig{180.f, 180.f};
constexpr Vector2 kJump{160.f, 160.f};
constexpr Vector2 kRound{140.f, 140.f};
constexpr Vector2 kSmall{80.f, 80.f};

// Wide screens: the meters with the menu and map buttons under them at the top left, the map
// beside the meters, the stick at the bottom left, and at the bottom right three rows of round
// buttons (moves; sprint and the context buttons; magic and the family) that stay low and leave
// the middle of the screen, where the eat bar shows under the cat, to the world.
// Narrow screens: the map under the menu buttons, and the buttons in three columns that stack
// up the right edge, clear of the stick.
constexpr HudSlot kSlots[] = {
    {"healthSlider", kTL, {220.f, -40.f}, {220.f, -40.f}, kMeter},
    {"waterSlider", kTL, {220.f, -80.f}, {220.f, -80.f}, kMeter},
    {"hungerSlider", kTL, {220.f, -120.f}, {220.f, -120.f}, kMeter},
    {"gameMenuStaminaSlider", kTL, {220.f, -160.f}, {220.f, -160.f}, kMeter},
    {"menuButton", kTL, {60.f, -225.f}, {60.f, -225.f}, kSmall},
    {"mapButton", kTL, {160.f, -225.f}, {160.f, -225.f}, kSmall},
    {"miniMap", kTL, {570.f, -160.f}, {160.f, -440.f}, {280.f, 280.f}},
    {"joystickArea", kBL, {260.f, 260.f}, {210.f, 210.f}, {420.f, 420.f}},
    {"levelProgressSlider", kTR, {-210.f, -84.f}, {-210.f, -84.f}, kMeter},
    {"gameQuitButton", kTR, {-470.f, -56.f}, {-60.f, -160.f}, kSmall},
    {"chatButton", kTR, {-570.f, -56.f}, {-160.f, -160.f}, kSmall},
    {"eatProgressBar", kC, {0.f, -200.f}, {0.f, -200.f}, {280.f, 24.f}},
    {"attackButton", kBR, {-130.f, 130.f}, {-120.f, 125.f}, kBig},
    {"jumpButton", kBR, {-340.f, 120.f}, {-300.f, 120.f}, kJump},
    {"flyButton", kBR, {-540.f, 110.f}, {-460.f, 110.f}, kRound},
    {"sprintButton", kBR, {-110.f, 320.f}, {-120.f, 310.f}, kRound},
    {"eatButton", kBR, {-290.f, 320.f}, {-300.f, 310.f}, kRound},
    {"drinkButton", kBR, {-470.f, 320.f}, {-460.f, 310.f}, kRound},
    {"groupAttackButton", kBR, {-650.f, 320.f}, {-120.f, 470.f}, kRound},
    // Picking up and dropping take turns in one place.
    {"pickUpButton", kBR, {-750.f, 490.f}, {-300.f, 470.f}, kRound},
    {"dropButton", kBR, {-750.f, 490.f}, {-300.f, 470.f}, kRound},
    {"callButton", kBR, {-910.f, 490.f}, {-460.f, 470.f}, kRound},
    {"invincibilityButton", kBR, {-110.f, 490.f}, {-120.f, 630.f}, kRound},
    {"iceBallButton", kBR, {-270.f, 490.f}, {-300.f, 630.f}, kRound},
    {"fireballButton", kBR, {-430.f, 490.f}, {-460.f, 630.f}, kRound},
    {"lighteningButton", kBR, {-590.f, 490.f}, {-120.f, 790.f}, kRound},
};

/// The first object named `name` at or below `root`, depth first.
engine::GameObject* FindBelow(engine::Transform& root, std::string_view name) {
  if (root.gameObject().name == name) return &root.gameObject();
  for (engine::Transform* child : root.children()) {
    if (engine::GameObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

std::span<const HudSlot> HudSlots() { return kSlots; }

void ArrangeHud(engine::GameObject& hudRoot) {
  auto& layout = hudRoot.AddComponent<engine::AspectLayout>();
  layout.wideAspect = kHudWideAspect;
  for (const HudSlot& slot : kSlots) {
    engine::GameObject* found = FindBelow(hudRoot.transform(), slot.name);
    engine::RectTransform* rect = found ? engine::RectTransform::Of(*found) : nullptr;
    if (!rect) continue;
    layout.entries.push_back(
        {rect, {slot.anchor, slot.wide, slot.size}, {slot.anchor, slot.narrow, slot.size}});
  }
  layout.Apply();
}

void AddLevelReadout(engine::Transform& gameUI, game::UIController& ui) {
  // One line over the progress bar (which spans -390..-30 from the right edge): the words sit
  // against their numbers, so the line reads evenly whatever the numbers' widths.
  constexpr float kLine = -40.f;
  constexpr int kFont = 30;
  auto part = [&](std::string name, float x, float width, engine::TextAnchor align,
                  std::string text) -> engine::Text& {
    engine::Text& label =
        Label(std::move(name), gameUI, {x, kLine}, {width, 50.f}, kFont, std::move(text), kTR);
    label.alignment = align;
    return label;
  };
  part("levelCaption", -345.f, 90.f, engine::TextAnchor::kMiddleLeft, "Level");
  engine::Text& level = part("levelText", -280.f, 56.f, engine::TextAnchor::kMiddleLeft, {});
  ui.levelTextsGameplay.emplace_back(&level);
  ui.currencyText = &part("currencyText", -166.f, 172.f, engine::TextAnchor::kMiddleRight, {});
  engine::Text& unit = part("currencyCaption", -52.f, 44.f, engine::TextAnchor::kMiddleLeft, "AP");
  unit.color = {1.f, 0.85f, 0.4f, 1.f};
}

}  // namespace world

namespace world {

void AddHurtFeedback(engine::GameObject& hudRoot, game::UIController& ui) {
  engine::GameObject& flash = Layer("hurtFlash", hudRoot.transform());
  flash.transform().SetAsFirstSibling();
  engine::Image& image = Backdrop(flash, {0.85f, 0.05f, 0.03f, 0.f});
  image.raycastTarget = false;
  auto& feedback = flash.AddComponent<game::HurtFeedback>();
  feedback.flash = &image;
  if (game::VelSlider* health = ui.healthSlider.Get()) {
    feedback.healthMeter = health;
    feedback.pulse = &health->transform();
  }
}

void AddDamageNumbers(engine::GameObject& hudRoot) {
  constexpr int kPool = 8;  // bites land about once a second, and a number lasts under one
  constexpr engine::Vector2 kSize{160.f, 60.f};
  engine::GameObject& layer = Layer("damageNumbers", hudRoot.transform());
  // Over the hurt flash, under every button.
  layer.transform().SetSiblingIndex(1);
  std::vector<engine::Ref<engine::Text>> labels;
  std::vector<engine::Ref<engine::Text>> shadows;
  for (int i = 0; i < kPool; ++i) {
    const std::string n = std::to_string(i);
    // Each shadow before its number, so the number draws over it.
    engine::Text& shadow = Label("damageShadow" + n, layer.transform(), {}, kSize, 52, {}, kC);
    shadow.gameObject().SetActive(false);
    shadow.fontStyle = engine::FontStyle::kBold;
    shadows.emplace_back(&shadow);
    engine::Text& label = Label("damageNumber" + n, layer.transform(), {}, kSize, 52, {}, kC);
    label.gameObject().SetActive(false);
    label.fontStyle = engine::FontStyle::kBold;
    labels.emplace_back(&label);
  }
  auto& numbers = layer.AddComponent<game::DamageNumbers>();
  numbers.labels = std::move(labels);
  numbers.shadows = std::move(shadows);
}

}  // namespace world

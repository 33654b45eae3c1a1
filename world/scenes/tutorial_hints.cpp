#include "world/scenes/tutorial_hints.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/ui/aspect_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_controller.h"
#include "game/core/tutorial_check.h"
#include "game/core/tutorial_controller.h"
#include "game/core/tutorial_view.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "world/ui/hud_layout.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

using engine::Ref;

constexpr float kCreatureNear = 30.f;      // metres from the cat at which the hunting hint shows
constexpr float kCreatureScanStep = 0.5f;  // real seconds between looks for a creature
constexpr float kMeterWarning = 0.3f;      // water and hunger fill that counts as low
constexpr float kHealthWarning = 0.2f;

// [SECTION] The hints

// Hints met while playing leave the game running: the card sits at the top of the screen, clear
// of the controls, and the cat is not left standing while a creature closes in. Those met in
// the menu pause, which the menu has done already.

struct Hint {
  const char* name;
  const char* text;
  bool pause;
};

const Hint kFirstSteps{"FirstStepsHint",
                       "Drag the stick at the bottom left to walk (W A S D on a keyboard).\n"
                       "Hold the sprint button, or Shift, to run while your stamina lasts.",
                       false};
const Hint kHunting{"HuntingHint",
                    "A creature is close! Bite it with the claws button (J) until it falls.\n"
                    "Some bite back: keep an eye on your health.",
                    false};
const Hint kEating{"EatingHint",
                   "Your kill lies here. Hold the eat button (E) until the bar fills:\n"
                   "it fills your hunger meter and earns adventure points.",
                   false};
const Hint kDrinking{"DrinkingHint", "Water! Hold the drink button (F) to fill your water meter.",
                     false};
const Hint kThirst{"ThirstWarningHint",
                   "Your water meter is running low. Find a lake or a river and drink\n"
                   "before it empties, or your cat dies.",
                   false};
const Hint kHunger{"HungerWarningHint",
                   "Your hunger meter is running low. Hunt a creature and eat it\n"
                   "before the meter empties, or your cat dies.",
                   false};
const Hint kHealth{"HealthWarningHint",
                   "Your health is low! Get away from the fight; every kill refills your\n"
                   "health.",
                   false};
const Hint kMenu{"MenuHint",
                 "This is the menu. Spend adventure points on upgrades and magic,\n"
                 "change the settings, or open the map of the whole world.",
                 true};
const Hint kMagicPage{"MagicPageHint",
                      "Craft a magic from the books, potions and magic items you find in the\n"
                      "world; then buy its charges here with adventure points.",
                      true};
const Hint kMagicButtons{"MagicHint",
                         "You have magic! Tap its button (keys 1 to 4) to cast it at the\n"
                         "creatures in front of you.",
                         false};
const Hint kFamily{"FamilyHint",
                   "You have a family! Press the call button (Q) and they come to fight\n"
                   "at your side.",
                   false};

// [SECTION] The panel

constexpr engine::Vector2 kCardSize{860.f, 210.f};  // canvas units
constexpr float kCardGap = 20.f;                    // canvas units to the corner map

/// Pinned to the top left, just right of the HUD's corner map in its row (wide) or its column
/// (narrow) arrangement, `top` canvas units from the top of the screen.
engine::AspectLayout::Placement BesideTheCornerMap(bool wideHud, float top) {
  float mapRight = 0.f;
  for (const HudSlot& slot : HudSlots()) {
    if (slot.name != "miniMap") continue;
    mapRight = (wideHud ? slot.wide.x : slot.narrow.x) + slot.size.x * 0.5f;
  }
  return {kAnchorTopLeft,
          {mapRight + kCardGap + kCardSize.x * 0.5f, -(top + kCardSize.y * 0.5f)},
          kCardSize};
}

engine::GameObject& BuildTutorialView(engine::Scene& scene) {
  // Parented to the canvas by whoever instantiates it.
  engine::GameObject& root = scene.CreateObject("TutorialView");
  root.AddComponent<engine::RectTransform>();
  auto& view = root.AddComponent<game::TutorialView>();
  // The panel itself takes no pointer: without a pause the HUD under it keeps working. The card
  // sits clear of every control the HUD can show (placed by the layout below).
  engine::GameObject& card =
      Panel("tutorialCard", root.transform(), kCardSize, {0.f, -410.f}, kAnchorTop);
  // Opaque: two hints due together open two cards in one place, and the newer must hide the
  // older's text until it is closed rather than show both texts through each other.
  Backdrop(card, {0.1f, 0.12f, 0.1f, 1.f});
  view.tutorialText = &Label("tutorialText", card.transform(), {0.f, 32.f}, {820.f, 130.f}, 28);
  engine::Button& ok =
      MakeButton("tutorialOkButton", card.transform(), {0.f, -62.f}, {200.f, 66.f});
  view.button = &ok;
  view.buttonText = &Label("tutorialOkText", ok.transform(), {}, {180.f, 60.f}, 30);
  // Three shapes of screen. Upright phones: the corner map hangs under the meters, and the card
  // goes below it. Landscape up to 3:2, where the HUD keeps its columns: the card sits beside
  // the map, its top under the menu buttons, above the columns' tops. From 3:2 to 21:9 and
  // wider, where the buttons lie in rows at the bottom right that rise into the middle of the
  // shorter screens: the card goes up beside the map in its row, under the points read-out.
  auto& layout = root.AddComponent<engine::AspectLayout>();
  layout.wideAspect = 1.f;
  layout.entries.push_back({engine::RectTransform::Of(card),
                            BesideTheCornerMap(false, 285.f),
                            {kAnchorTop, {0.f, -700.f}, kCardSize}});
  layout.widerAspect = kHudWideAspect;
  layout.wider.push_back({engine::RectTransform::Of(card), BesideTheCornerMap(true, 115.f)});
  return root;
}

// [SECTION] The situations

engine::GameObject& HintObject(const Hint& hint, engine::Transform& parent, bool active) {
  engine::GameObject& object = engine::Runtime::Get().scene().CreateObject(hint.name, &parent);
  object.AddComponent<game::TutorialCheck>().shouldPauseGame = hint.pause;
  object.SetActive(active);
  return object;
}

/// One hint at a time: a situation that comes up while another hint is on the way or open
/// waits until that one is closed.
void Cue(const Hint& hint, engine::Transform& group, const Ref<game::TutorialController>& tutorials,
         std::function<bool()> condition) {
  engine::GameObject& object = HintObject(hint, group, false);
  auto& cue = object.transform().parent()->gameObject().AddComponent<game::TutorialCue>();
  cue.hint = &object;
  cue.condition = [tutorials, condition = std::move(condition)] {
    const game::TutorialController* t = tutorials.Get();
    return t && !t->busy() && condition();
  };
}

bool Active(const Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.Get();
  return o && o->activeInHierarchy();
}

template <class T>
bool ButtonShown(const Ref<T>& widget) {
  const T* w = widget.Get();
  return w && w->gameObject().activeInHierarchy();
}

/// The cat is in the world, the HUD is up and the clock runs.
std::function<bool()> Playing(Ref<game::GameController> session) {
  return [session] {
    const game::GameController* s = session.Get();
    if (!s || !s->isGameStarted || !s->CanInteract() || !Active(s->gameUI)) return false;
    const game::VelPlayer* p = s->player.Get();
    return p && p->State() != game::Constants::kPlayerDead;
  };
}

std::function<bool()> MeterLow(Ref<game::GameController> session,
                               game::SurvivalMeter game::SurvivalMeters::*meter, float mark) {
  auto playing = Playing(session);
  return [session, playing, meter, mark] {
    if (!playing()) return false;
    const auto& meters = session->survival;
    return meters && (*meters.*meter).fill() < mark;
  };
}

std::function<bool()> CreatureNear(Ref<game::GameController> session) {
  auto playing = Playing(session);
  // Looking through every creature each frame is wasted work; twice a second is enough.
  auto wait = std::make_shared<float>(0.f);
  return [session, playing, wait] {
    if (!playing()) return false;
    *wait -= engine::Time::unscaledDeltaTime();
    if (*wait > 0.f) return false;
    *wait = kCreatureScanStep;
    const engine::Vector3 cat = session->player->transform().position();
    for (const game::Enemy* enemy :
         engine::Runtime::Get().scene().FindObjectsOfType<game::Enemy>()) {
      if (enemy->State() == game::Constants::kEnemyDead) continue;
      if (engine::Vector3::Distance(enemy->transform().position(), cat) < kCreatureNear) {
        return true;
      }
    }
    return false;
  };
}

}  // namespace

void RegisterTutorialViewTemplate() {
  engine::Templates::Register(std::string(kTutorialViewTemplate), BuildTutorialView);
}

void BuildTutorial(engine::Transform& canvas, game::GameController& session,
                   game::UIController& ui) {
  engine::Scene& scene = engine::Runtime::Get().scene();
  RegisterTutorialViewTemplate();

  engine::GameObject& controllerObject = scene.CreateObject("TutorialController");
  auto& tutorials = controllerObject.AddComponent<game::TutorialController>();
  tutorials.tutorialViewTemplate = engine::Template{std::string(kTutorialViewTemplate)};
  tutorials.mainCanvasTransform = &canvas;
  for (const Hint* hint : {&kFirstSteps, &kHunting, &kEating, &kDrinking, &kThirst, &kHunger,
                           &kHealth, &kMenu, &kMagicPage, &kMagicButtons, &kFamily}) {
    tutorials.tutorialData.push_back({hint->name, hint->text});
  }
  session.tutorialController = &tutorials;

  // The eat and drink buttons show only where there is a kill or water: a hint below each asks
  // whenever its button comes up.
  if (auto* eat = ui.eatButton.Get()) HintObject(kEating, eat->transform(), true);
  if (auto* drink = ui.drinkButton.Get()) HintObject(kDrinking, drink->transform(), true);

  Ref<game::GameController> s = &session;
  Ref<game::UIController> u = &ui;
  Ref<game::TutorialController> t = &tutorials;
  auto playing = Playing(s);
  engine::Transform& cues = scene.CreateObject("TutorialCues").transform();
  auto group = [&cues, &scene](const Hint& hint) -> engine::Transform& {
    return scene.CreateObject(std::string(hint.name) + "Cue", &cues).transform();
  };
  Cue(kFirstSteps, group(kFirstSteps), t, playing);
  Cue(kHunting, group(kHunting), t, CreatureNear(s));
  Cue(kThirst, group(kThirst), t, MeterLow(s, &game::SurvivalMeters::water, kMeterWarning));
  Cue(kHunger, group(kHunger), t, MeterLow(s, &game::SurvivalMeters::hunger, kMeterWarning));
  Cue(kHealth, group(kHealth), t, MeterLow(s, &game::SurvivalMeters::health, kHealthWarning));
  // The menu over a running session (not the title screen before it).
  Cue(kMenu, group(kMenu), t, [s] {
    const game::GameController* c = s.Get();
    return c && c->isGameStarted && Active(c->menuUI);
  });
  engine::GameObject* magicPage = scene.Find("page_magic");
  Ref<engine::GameObject> page = magicPage;
  Cue(kMagicPage, group(kMagicPage), t, [s, page] {
    const game::GameController* c = s.Get();
    return c && c->isGameStarted && Active(page);
  });
  Cue(kMagicButtons, group(kMagicButtons), t, [playing, u] {
    const game::UIController* h = u.Get();
    return h && playing() &&
           (ButtonShown(h->invincibilityButton) || ButtonShown(h->iceBallButton) ||
            ButtonShown(h->fireballButton) || ButtonShown(h->lighteningButton));
  });
  // The game-over screen takes the place of any hint left open.
  auto& over = scene.CreateObject("TutorialGameOverCue", &cues).AddComponent<game::TutorialCue>();
  over.condition = [u] {
    const game::UIController* h = u.Get();
    return h && Active(h->gameOverItems);
  };
  over.action = [t] {
    if (auto* tutorials = t.Get()) tutorials->CloseAll();
  };
  Cue(kFamily, group(kFamily), t, [playing, u] {
    const game::UIController* h = u.Get();
    return h && playing() && ButtonShown(h->callButton);
  });
}

}  // namespace world

/*
 * Picks the quest object the autopilot should turn aside for, and works through the menu presses
 * that craft a magic kind. The search keeps a list of the scene's objects, tests each again on
 * every call, and times the chase of one target so that a fruitless one is dropped for a while.
 * Crafting is a separate state machine that moves on as the caller keeps calling it. Both measure
 * time by the caller's clock, so a clock that starts over needs a Reset first.
 */
#include "autopilot/quest_seeker.h"

#include <cmath>
#include <string>

#include "autopilot/input_action.h"
#include "autopilot/input_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/core/controller.h"
#include "game/core/craft_button.h"
#include "game/core/quest_item_indicators.h"
#include "game/quests/book.h"
#include "game/quests/chest.h"
#include "game/quests/nymph.h"
#include "game/quests/quest_characters.h"
#include "game/quests/surprise_object.h"

namespace autopilot {
namespace {

constexpr double kRelearn = 5.0;     // run seconds between looks at the world's quests
constexpr double kCraftCheck = 3.0;  // run seconds between looks at the recipes
constexpr double kStepWait = 0.3;    // run seconds for the menu to answer a press

// The menu's widgets, by magic kind value: fireball, lightning, ice ball, invincibility.
constexpr const char* kCraftButtons[] = {"craftFireballButton", "craftLighteningButton",
                                         "craftIceBallButton", "craftInvincibilityButton"};
constexpr const char* kBuyButtons[] = {"menuFireballButton", "menuLighteningButton",
                                       "menuIceBallButton", "menuInvincibilityButton"};
constexpr int32_t kPrices[] = {4000, 2000, 2000, 2000};

/// Whether `b` still waits for the cat.
bool Open(const engine::Behaviour& b) {
  if (!b.gameObject().activeInHierarchy() || b.gameObject().IsDestroying()) return false;
  if (const auto* item = dynamic_cast<const game::QuestItem*>(&b)) return !item->isCollected();
  if (const auto* surprise = dynamic_cast<const game::SurpriseObject*>(&b)) {
    return !surprise->isCollected && surprise->data.has_value();
  }
  if (const auto* nymph = dynamic_cast<const game::Nymph*>(&b)) {
    return nymph->state() == game::Nymph::kIdle;
  }
  if (const auto* fire = dynamic_cast<const game::Bonfire*>(&b)) return !fire->isTouched;
  // Anything without a branch above counts as closed, so a new type collected in Learn needs one
  // here unless it is a QuestItem.
  return false;
}

template <typename T>
void Collect(engine::Scene& scene, std::vector<engine::Ref<engine::Behaviour>>& into) {
  for (T* t : scene.FindObjectsOfType<T>(true)) into.emplace_back(t);
}

}  // namespace

// The crafted count is kept, so it adds up across scenes. The two start times left alone are set
// again before they are next read.
void QuestSeeker::Reset() {
  objects_.clear();
  ignored_.clear();
  chased_.Reset();
  learntAt_ = -1.0;
  lastCraftCheck_ = -1.0;
  step_ = 0;
  kind_ = -1;
}

void QuestSeeker::Learn(double now) {
  // A negative time means never learnt and forces a look. The list may then be up to five seconds
  // old, which is why Nearest checks each reference again.
  if (learntAt_ >= 0.0 && now - learntAt_ < kRelearn) return;
  learntAt_ = now;
  objects_.clear();
  engine::Scene& scene = engine::Runtime::Get().scene();
  Collect<game::Book>(scene, objects_);
  Collect<game::OtherMagicItem>(scene, objects_);
  Collect<game::Chest>(scene, objects_);
  Collect<game::Gem>(scene, objects_);
  Collect<game::SurpriseObject>(scene, objects_);
  Collect<game::Nymph>(scene, objects_);
  Collect<game::Bonfire>(scene, objects_);
}

bool QuestSeeker::IsIgnored(const engine::Behaviour& b, double now) const {
  for (const Ignored& i : ignored_) {
    if (i.object.Get() == &b && i.until > now) return true;
  }
  return false;
}

bool QuestSeeker::Nearest(engine::Vector3 at, float radius, double now, engine::Vector3& where) {
  Learn(now);
  std::erase_if(ignored_, [now](const Ignored& i) { return !i.object || i.until <= now; });
  float best = radius;
  engine::Behaviour* nearest = nullptr;
  for (const engine::Ref<engine::Behaviour>& ref : objects_) {
    engine::Behaviour* b = ref.Get();
    if (!b || !Open(*b) || IsIgnored(*b, now)) continue;
    const engine::Vector3 p = b->transform().position();
    // Only ground distance counts, so an object high above the cat can still be the nearest.
    const float d = std::hypot(p.x - at.x, p.z - at.z);
    // An object exactly at the radius is left out, and of two equally near the first in the list
    // wins.
    if (d >= best) continue;
    best = d;
    where = p;
    nearest = b;
  }
  if (!nearest) {
    chased_.Reset();
    return false;
  }
  // The clock runs only while the same object stays nearest; a change of target starts it afresh.
  if (chased_.Get() != nearest) {
    chased_ = nearest;
    chasedSince_ = now;
  } else if (now - chasedSince_ > kGiveUp) {
    // An object chased since 100 and still nearest at 131 is ignored until 431. This call returns
    // false even if another is in reach; the next can choose that one. The position has been
    // written by now, so callers may use it only on true.
    ignored_.push_back({chased_, now + kForget});
    chased_.Reset();
    return false;
  }
  return true;
}

bool QuestSeeker::Craft(InputDriver& driver, double now, bool mayStart) {
  if (step_ == 0) {
    // The caller's permission matters only for starting. A visit under way runs on to its last
    // press, so the menu is not left open halfway.
    if (!mayStart || (lastCraftCheck_ >= 0.0 && now - lastCraftCheck_ < kCraftCheck)) return false;
    lastCraftCheck_ = now;
    kind_ = -1;
    engine::Scene& scene = engine::Runtime::Get().scene();
    for (const game::CraftButton* button : scene.FindObjectsOfType<game::CraftButton>(true)) {
      if (!button->CanCraft() || !button->magicItem.Get()) continue;
      // The mask keeps the kind within the four-entry button and price tables.
      kind_ = static_cast<int>(button->magicItem.Get()->type) & 3;
      break;
    }
    if (kind_ < 0) return false;
    step_ = 1;
    // Backdated by one wait, so the opening press does not have to sit through it.
    stepAt_ = now - kStepWait;
  }
  if (now - stepAt_ < kStepWait) return true;
  stepAt_ = now;
  // The step moves on before its press is made, so each press is sent once and the next call finds
  // the following step.
  switch (step_++) {
    case 1:
      driver.Apply(InputAction::Press("menuButton"));
      return true;
    case 2:
      driver.Apply(InputAction::Press("magicToggle"));
      return true;
    case 3:
      driver.Apply(InputAction::Press(kCraftButtons[kind_]));
      return true;
    case 4:
      // Read one step after the craft button was pressed, which gives the menu at least kStepWait
      // to act on it.
      if (game::Controller::IsMagicCrafted(static_cast<game::MagicType>(kind_))) ++crafted_;
      // A balance equal to the price is enough. With less, this step passes without a press and
      // the next one still closes the menu.
      if (game::Controller::GetCurrency() >= kPrices[kind_]) {
        driver.Apply(InputAction::Press(kBuyButtons[kind_]));
      }
      return true;
    default:
      driver.Apply(InputAction::Press("resumeButton"));
      step_ = 0;
      return true;
  }
}

}  // namespace autopilot

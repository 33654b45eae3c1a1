#include "autopilot/session_stats.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "game/core/game_controller.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"

namespace autopilot {
namespace {

// A creature this close and attacking when the cat's health runs out is what killed it.
constexpr float kKillerReach = 8.f;
// A drink counts when it raised the water meter at least this much (a sip cut short at once
// does not).
constexpr float kDrinkMinimum = 0.01f;

float Fill(const engine::Ref<game::VelSlider>& meter) { return meter ? meter->fill() : 1.f; }

}  // namespace

SessionStats::SessionStats() {
  killSubscription_ = game::Enemy::AnyDeath().Add([this](game::Enemy& enemy) {
    // A carcass laid out by the scene dies as it starts, and a creature of no kind is nothing
    // the world spawns: neither was killed by anyone.
    if (enemy.isDeadAtStart || enemy.Type() == game::Constants::kEnemyNone) return;
    // Online every client sees a kill; it is the killer's alone.
    if (!enemy.deathIsLocalKill) return;
    ++kills_[enemy.Type()];
  });
}

SessionStats::~SessionStats() {
  game::Enemy::AnyDeath().Remove(killSubscription_);
  Unfollow();
}

std::string SessionStats::KindName(game::Constants::EnemyType kind) {
  // "kEnemyFireWolf" reads "fire wolf".
  std::string_view name = game::Constants::EnemyTypeName(kind);
  constexpr std::string_view kPrefix = "kEnemy";
  if (name.substr(0, kPrefix.size()) == kPrefix) name.remove_prefix(kPrefix.size());
  if (name.empty()) return "creature";
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      if (!out.empty()) out += ' ';
      c = static_cast<char>(c - 'A' + 'a');
    }
    out += c;
  }
  return out;
}

void SessionStats::Unfollow() {
  if (game::VelPlayer* player = followed_.Get()) {
    player->onMealEaten.Remove(mealSubscription_);
    player->onDeath.Remove(deathSubscription_);
  }
  followed_.Reset();
  mealSubscription_ = {};
  deathSubscription_ = {};
}

int SessionStats::kills() const {
  int total = 0;
  for (const auto& [kind, count] : kills_) total += count;
  return total;
}

void SessionStats::Follow(game::VelPlayer& player) {
  // A cat replaced while it still lives must not be counted twice.
  Unfollow();
  followed_ = &player;
  wasDrinking_ = false;
  // Owned by the player: a replaced or destroyed cat drops them by itself.
  mealSubscription_ = player.onMealEaten.Add([this] { ++meals_; }, &player);
  deathSubscription_ = player.onDeath.Add([this, &player](int32_t) { OnDeath(player); }, &player);
}

void SessionStats::OnDeath(game::VelPlayer& player) {
  ++deaths_;
  lastDeathTime_ = engine::Time::timeAsDouble();
  const game::GameController* session = game::GameController::SharedController();
  const game::UIController* hud = session ? session->uiController.Get() : nullptr;
  if (hud && Fill(hud->waterSlider) <= 0.f) {
    causeOfDeath_ = "thirst";
    return;
  }
  if (hud && Fill(hud->hungerSlider) <= 0.f) {
    causeOfDeath_ = "hunger";
    return;
  }
  causeOfDeath_ = "wounds";
  const engine::Vector3 at = player.transform().position();
  float nearest = kKillerReach * kKillerReach;
  for (game::Enemy* enemy : engine::Runtime::Get().scene().FindObjectsOfType<game::Enemy>()) {
    if (enemy->State() != game::Constants::kEnemyAttacking) continue;
    const float d = (enemy->transform().position() - at).sqrMagnitude();
    if (d > nearest) continue;
    nearest = d;
    causeOfDeath_ = "wounds from " + KindName(enemy->Type());
  }
}

void SessionStats::AfterFrame() {
  game::GameController* session = game::GameController::SharedController();
  game::VelPlayer* player = session ? session->player.Get() : nullptr;
  if (!player) return;
  if (player != followed_.Get()) Follow(*player);
  const game::UIController* hud = session->uiController.Get();
  const float water = hud ? Fill(hud->waterSlider) : 0.f;
  if (player->isDrinking && !wasDrinking_) waterAtDrinkStart_ = water;
  if (!player->isDrinking && wasDrinking_ && water >= waterAtDrinkStart_ + kDrinkMinimum) {
    ++drinks_;
  }
  wasDrinking_ = player->isDrinking;
}

}  // namespace autopilot

/*
 * Folds the state of a running session into one 64-bit number and formats such a number as hex. Of
 * feeds a single Hasher in a fixed sequence: clock, random source, live scene objects with their
 * components, the session if there is one, then the progress values. The helpers take that Hasher
 * by reference and continue from the hash so far, so the order of the calls is part of the result.
 * Moving, adding or dropping a call changes the digests, and they no longer compare with ones
 * stored earlier.
 */
#include "autopilot/state_hash.h"

#include <bit>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"

namespace autopilot {
namespace {

// FNV-1a over the bytes of each value, in a fixed order.
class Hasher {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      // The unsigned product wraps modulo 2^64. Multiplying after the XOR makes a byte's position
      // count, so swapped values give another digest.
      hash_ *= 0x100000001b3ull;
    }
  }
  void U64(uint64_t v) { Bytes(&v, sizeof v); }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  // The 32 bits are widened to eight bytes. Because bits are compared and not values, 0.0f and
  // -0.0f hash differently.
  void F32(float v) { U64(std::bit_cast<uint32_t>(v)); }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
  void Bool(bool v) { U64(v ? 1 : 0); }
  void Str(std::string_view s) {
    // The length goes in first to mark where the string ends: "ab" then "c" would otherwise feed
    // the same bytes as "a" then "bc".
    U64(s.size());
    Bytes(s.data(), s.size());
  }
  void Vec(engine::Vector3 v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Quat(engine::Quaternion q) {
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

void HashComponent(Hasher& h, engine::Component& c) {
  // Tested apart from the chain below, so a behaviour that is also one of the listed types adds
  // its flag and its own fields. The chain stops at the first match, and a type it doesn't list
  // adds no fields.
  if (const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&c)) {
    h.Bool(behaviour->enabled());
  }
  if (auto* body = dynamic_cast<engine::Rigidbody*>(&c)) {
    h.Vec(body->velocity());
    h.Vec(body->angularVelocity());
  } else if (auto* animator = dynamic_cast<engine::Animator*>(&c)) {
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo();
    h.Str(info.name);
    h.F32(info.normalizedTime);
  } else if (auto* text = dynamic_cast<engine::Text*>(&c)) {
    h.Str(text->text);
  } else if (auto* image = dynamic_cast<engine::Image*>(&c)) {
    h.F32(image->fillAmount());
  } else if (auto* meter = dynamic_cast<game::VelSlider*>(&c)) {
    h.F32(meter->currentValue);
    h.F32(meter->maxValue);
  } else if (auto* enemy = dynamic_cast<game::Enemy*>(&c)) {
    h.I64(enemy->Type());
    h.I64(enemy->State());
    h.I64(enemy->health);
    h.I64(enemy->damageValue);
    h.Bool(enemy->isEaten);
    h.Vec(enemy->targetDir);
  } else if (auto* cat = dynamic_cast<game::VelPlayer*>(&c)) {
    h.I64(cat->state);
    h.I64(cat->damageValue);
    h.F32(cat->movingVec.x);
    h.F32(cat->movingVec.y);
    h.Bool(cat->isGrounded);
    h.Bool(cat->isInvincible);
    h.Bool(cat->isDrinking);
    h.Bool(cat->isEating);
    h.Bool(cat->isCameraRotationComplete);
  }
}

void HashProgress(Hasher& h) {
  using game::Controller;
  for (const int32_t v :
       {Controller::GetCurrency(), Controller::GetTotalCurrency(), Controller::GetLevel(),
        Controller::GetStrength(), Controller::GetSpeed(), Controller::GetStamina(),
        Controller::GetAttack(), Controller::GetStrengthUpgradePrice(),
        Controller::GetStaminaUpgradePrice(), Controller::GetAttackUpgradePrice(),
        Controller::GetFireballs(), Controller::GetIceBalls(), Controller::GetLightenings(),
        Controller::GetInvincibilites()}) {
    h.I64(v);
  }
}

}  // namespace

uint64_t StateHash::Of(engine::Runtime& runtime) {
  Hasher h;
  const engine::GameClock& clock = runtime.clock();
  h.F64(clock.time);
  h.F64(clock.fixedTime);
  h.F64(clock.fixedResidual);
  h.F32(clock.timeScale);
  h.I64(clock.frameCount);
  h.U64(runtime.random().StateHash());

  // Objects are hashed in list order, so the same objects in another order give another digest.
  for (const auto& go : runtime.scene().objects()) {
    if (!go->IsAlive() || go->IsDestroying()) continue;
    h.Str(go->name);
    h.Bool(go->activeSelf());
    h.I64(go->layer);
    const engine::Transform& t = go->transform();
    h.Vec(t.localPosition());
    h.Quat(t.localRotation());
    h.Vec(t.localScale());
    for (const auto& component : go->components()) HashComponent(h, *component);
  }

  // Without a session nothing is added, not even a marker.
  if (const game::GameController* session = game::GameController::SharedController()) {
    h.I64(session->GameState());
    h.I64(session->collectedCurrency);
  }
  HashProgress(h);
  return h.value();
}

std::string StateHash::Hex(uint64_t hash) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i) {
    // The lowest four bits fill the last free place, so 0x1f puts 'f' at index 15 and '1' at 14,
    // and the rest stay '0'.
    out[static_cast<size_t>(i)] = kDigits[hash & 0xf];
    hash >>= 4;
  }
  return out;
}

}  // namespace autopilot

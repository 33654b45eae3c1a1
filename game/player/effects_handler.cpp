#include "game/player/effects_handler.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/player/propeller.h"
#include "game/player/vel_player.h"

namespace game {

void EffectsHandler::ShowThunderEffect(VelPlayer& player) {
  engine::Transform* face = player.faceTransform.Get();
  const engine::Vector3 at = face ? face->position() : player.transform().position();
  engine::GameObject* bolt =
      engine::Instantiate(electricityPropellerTemplate, at, engine::Quaternion::identity);
  if (!bolt) return;  // the missing template is logged by Instantiate
  auto* propeller = bolt->GetComponent<Propeller>();
  if (!propeller) {
    engine::Log::Error("EffectsHandler", "the lightning bolt template has no Propeller");
    return;
  }
  propeller->Init(player.transform());
}

void EffectsHandler::ShowForAWhile(const engine::Ref<engine::GameObject>& effect,
                                   const char* hideName) {
  engine::GameObject* e = effect.Get();
  if (!e) return;
  if (e->activeSelf()) e->SetActive(false);
  e->SetActive(true);
  CancelInvoke(hideName);
  Invoke(hideName, kEffectSeconds, [effect] { SetShown(effect, false); });
}

void EffectsHandler::ShowHeartEffect() { ShowForAWhile(heartEffect, "HideHeartEffect"); }
void EffectsHandler::ShowFloorEffect() { ShowForAWhile(floorEffect, "HideFloorEffect"); }

}  // namespace game

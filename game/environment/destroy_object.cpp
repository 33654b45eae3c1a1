/*
 * Queues two independent timers at start, one for destroying the object and one for the callback.
 */
#include "game/environment/destroy_object.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"

namespace game {

void DestroyObject::Start() {
  Invoke("DestroySelf", destroyDelay, [this] { DestroySelf(); });
  Invoke("CallDelegateEvent", destroyCallbackDelay, [this] { CallDelegateEvent(); });
}

void DestroyObject::DestroySelf() { engine::Destroy(gameObject()); }

void DestroyObject::CallDelegateEvent() {
  // The callback is optional; calling an empty std::function would throw.
  if (onDestroyObject) onDestroyObject();
}

}  // namespace game

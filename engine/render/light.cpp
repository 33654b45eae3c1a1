/*
 * Keeps the scene's list of lights in step with activation, whatever enabled() says.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

void Light::OnEngineActivate() { gameObject().scene().Enlist(*this); }

void Light::OnEngineDeactivate() { gameObject().scene().Delist(*this); }

}  // namespace engine

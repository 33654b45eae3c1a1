/*
 * Forwards the engine's invisibility call to OnGotInvisible when one is set.
 */
#include "game/family/parent_renderer.h"

namespace game {

void ParentRenderer::OnBecameInvisible() {
  if (OnGotInvisible) OnGotInvisible();
}

}  // namespace game

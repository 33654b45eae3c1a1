/*
 * Switches the background track when the local cat's solid collider enters one of a cave's
 * threshold volumes. The current clip is compared with the cave clip first, so a track is started
 * only when the volume calls for the other one.
 */
#include "game/core/cave_music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/player/vel_player.h"

namespace game {

void CaveMusic::OnTriggerEnter(engine::Collider& other) {
  if (other.isTrigger()) return;
  const VelPlayer* cat = other.gameObject().GetComponentInParent<VelPlayer>();
  if (!cat || !cat->IsOwnedHere()) return;
  SoundManager* sounds = Sounds();
  const engine::AudioSource* music = sounds ? sounds->backgroundSource.Get() : nullptr;
  if (!music) return;
  // The null test keeps an unset clip from matching an unset caveClip and passing for cave music.
  const bool caveMusic = music->clip && music->clip == sounds->caveClip;
  if (inside && !caveMusic) {
    sounds->PlayCaveSound();
  } else if (!inside && caveMusic) {
    sounds->PlayNormalBackgroundSound();
  }
}

}  // namespace game

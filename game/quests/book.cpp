/*
 * Gives the player ownership of spell books and magic ingredients the moment they are collected,
 * and clears away those already owned when a session begins. Start schedules a single delayed
 * ownership check; Collect stores the unlock first, then plays the sound and pays the points.
 */
#include "game/quests/book.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "game/core/controller.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/quests/guard_watch.h"
#include "game/quests/quest_names.h"

namespace game {

void Book::Start() {
  Invoke("CheckForAlreadyQuestCompletion", kOwnedCheckDelay,
         [this] { CheckForAlreadyQuestCompletion(); });
}

void Book::CheckForAlreadyQuestCompletion() {
  // A book collected within the first 0.3 seconds is unlocked by now too; without isCollected()
  // this check would destroy it and its guards as if it had been owned earlier.
  if (isCollected() || !Controller::IsBookUnlocked(type)) return;
  RemoveGuards(enemies);
  RemoveMarker();
  engine::Destroy(gameObject());
}

void Book::Collect() {
  Controller::UnlockBook(type);
  if (SoundManager* sounds = Sounds()) sounds->PlayBookSound();
  AnnounceCollected(std::string(BookName(type)) + " Book" + " Collected!");
  PayPoints(kReward);
}

void OtherMagicItem::Start() {
  Invoke("CheckForAlreadyQuestCompletion", Book::kOwnedCheckDelay,
         [this] { CheckForAlreadyQuestCompletion(); });
}

void OtherMagicItem::CheckForAlreadyQuestCompletion() {
  if (isCollected() || !Controller::IsOtherMagicItemUnlocked(type)) return;
  RemoveGuards(guardingEnemies);
  RemoveMarker();
  engine::Destroy(gameObject());
}

void OtherMagicItem::Collect() {
  Controller::UnlockOtherMagicItem(type);
  if (SoundManager* sounds = Sounds()) sounds->PlayOtherMagicItemSound();
  PayPoints(kReward);
}

}  // namespace game

/*
 * Routes the cat's touches to the quest object that was hit. The object's tag picks the component
 * type, which is then looked up from the object upwards, and its own touch method does the rest.
 * Triggers and solid contacts come in by separate functions, and a tag without its component is
 * ignored.
 */
#include "game/quests/quest_touch.h"

#include "engine/core/game_object.h"
#include "game/core/scene_contract.h"
#include "game/quests/book.h"
#include "game/quests/chest.h"
#include "game/quests/nymph.h"
#include "game/quests/quest_characters.h"
#include "game/quests/surprise_object.h"

namespace game {
namespace {

template <typename T>
T* Find(engine::GameObject& object) {
  // The tagged collider may sit on a child of the object that carries the behaviour, so parents
  // are searched too.
  return object.GetComponentInParent<T>();
}

}  // namespace

bool IsQuestTrigger(const engine::GameObject& object) {
  // These are the tags TouchQuestTrigger handles; a new kind needs an entry here and a branch
  // there.
  for (std::string_view tag : {tags::kWiseCat, tags::kBook, tags::kOtherMagicItem, tags::kChest,
                               tags::kGem, tags::kBonfire, tags::kSurpriseObject}) {
    if (object.CompareTag(tag)) return true;
  }
  return false;
}

void TouchQuestTrigger(engine::GameObject& object) {
  if (object.CompareTag(tags::kWiseCat)) {
    if (auto* wise = Find<WiseObject>(object)) wise->PresentTip();
  } else if (object.CompareTag(tags::kBook)) {
    if (auto* book = Find<Book>(object)) book->PickUp();
  } else if (object.CompareTag(tags::kOtherMagicItem)) {
    if (auto* item = Find<OtherMagicItem>(object)) item->PickUp();
  } else if (object.CompareTag(tags::kChest)) {
    if (auto* chest = Find<Chest>(object)) chest->PickUp();
  } else if (object.CompareTag(tags::kGem)) {
    if (auto* gem = Find<Gem>(object)) gem->PickUp();
  } else if (object.CompareTag(tags::kBonfire)) {
    if (auto* fire = Find<Bonfire>(object)) fire->TouchBoneFire();
  } else if (object.CompareTag(tags::kSurpriseObject)) {
    if (auto* surprise = Find<SurpriseObject>(object)) surprise->Collect();
  }
}

void TouchQuestContact(engine::GameObject& object) {
  if (!object.CompareTag(tags::kNymph)) return;
  if (auto* nymph = Find<Nymph>(object)) nymph->PickUp();
}

}  // namespace game

#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Whether `object` is a quest trigger the cat uses by walking into it: an item to collect, a
/// wise creature, a bonfire or a surprise.
bool IsQuestTrigger(const engine::GameObject& object);
/// The cat's body entered the quest trigger `object`.
void TouchQuestTrigger(engine::GameObject& object);
/// The cat's body bumped into `object`; a nymph gives its gift.
void TouchQuestContact(engine::GameObject& object);

}  // namespace game

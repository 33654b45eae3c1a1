#include "engine/core/component.h"

#include "engine/core/game_object.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

}  // namespace engine

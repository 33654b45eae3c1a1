#pragma once

#include <memory>
#include <string>

namespace engine {

/// Shared between an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
  bool alive = true;
};

/// Anything that can be destroyed and referred to across frames through a Ref<T>.
class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  /// False once the object has been destroyed (at the end of the frame Destroy was called in).
  bool IsAlive() const { return token_->alive; }
  /// True from the Destroy call on, while the object still lives until the end of the frame.
  bool IsDestroying() const { return destroying_; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  friend class Scene;
  std::shared_ptr<LifeToken> token_;
  bool destroying_ = false;
};

}  // namespace engine

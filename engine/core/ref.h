#pragma once

#include <memory>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

/// A non-owning handle that reads as null once its target is destroyed. The only way to keep a
/// reference to an object across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, like assigning a pointer
    if (target) {
      target_ = target;
      token_ = static_cast<const Object*>(target)->lifeToken();
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// nullptr when empty or the target is destroyed.
  T* Get() const { return token_ && token_->alive ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* t = Get();
    ENGINE_ASSERT(t != nullptr);
    return t;
  }
  T& operator*() const { return *operator->(); }
  void Reset() {
    target_ = nullptr;
    token_.reset();
  }

  /// Equal when both name the same live target, or both read as null.
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

/// Token returned by Event::Add; pass it to Remove.
struct Subscription {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// Multicast callback. Subscribers may add or remove themselves (or others) during a raise:
/// those added run from the next raise on, those removed do not run again. A subscriber with an
/// owner is skipped and dropped once the owner is destroyed.
template <class... A>
class Event {
 public:
  Subscription Add(std::function<void(A...)> fn, const Object* owner = nullptr) {
    Entry e;
    e.id = ++nextId_;
    e.fn = std::make_shared<std::function<void(A...)>>(std::move(fn));
    if (owner) e.owner = owner->lifeToken();
    e.hasOwner = owner != nullptr;
    entries_.push_back(std::move(e));
    return Subscription{entries_.back().id};
  }

  void Remove(Subscription s) {
    for (auto& e : entries_) {
      if (e.id == s.id) e.fn.reset();
    }
    if (raising_ == 0) Compact();
  }

  void RemoveAll() {
    for (auto& e : entries_) e.fn.reset();
    if (raising_ == 0) entries_.clear();
  }

  void Invoke(A... args) {
    ++raising_;
    const size_t count = entries_.size();  // added during the raise run next time
    for (size_t i = 0; i < count; ++i) {
      if (!Live(entries_[i])) continue;
      auto fn = entries_[i].fn;  // keep alive if the subscriber removes itself
      (*fn)(args...);
    }
    if (--raising_ == 0) Compact();
  }

  bool HasSubscribers() const {
    for (const auto& e : entries_) {
      if (Live(e)) return true;
    }
    return false;
  }

 private:
  struct Entry {
    uint64_t id = 0;
    std::shared_ptr<std::function<void(A...)>> fn;
    std::weak_ptr<LifeToken> owner;
    bool hasOwner = false;
  };

  static bool Live(const Entry& e) {
    if (!e.fn) return false;
    if (!e.hasOwner) return true;
    auto owner = e.owner.lock();
    return owner && owner->alive;
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
  }

  std::vector<Entry> entries_;
  uint64_t nextId_ = 0;
  int raising_ = 0;
};

}  // namespace engine

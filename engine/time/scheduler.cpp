/*
 * Runs named callbacks when the game clock reaches their due time. Add records a call in calls_,
 * in its owner's id list and name counts, and in the heap, which RunDue drains from the earliest
 * item on. Cancelling goes through Forget, which clears the maps but leaves the heap item behind;
 * RunDue drops it when its id is no longer found.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

void Scheduler::Invoke(OwnerId owner, std::string_view name, double now, float delay,
                       std::function<void()> fn) {
  Add(owner, name, now + std::max(0.f, delay), 0.0, std::move(fn));
}

void Scheduler::InvokeRepeating(OwnerId owner, std::string_view name, double now, float delay,
                                float rate, std::function<void()> fn) {
  // Written as a negation so that NaN is refused too. RunDue would take a rate of zero for a
  // single call.
  if (!(rate > 0.f)) {
    Log::Error("Scheduler", "InvokeRepeating \"" + std::string(name) +
                                "\" refused: the repeat rate must be > 0 seconds");
    return;
  }
  Add(owner, name, now + std::max(0.f, delay), rate, std::move(fn));
}

void Scheduler::Add(OwnerId owner, std::string_view name, double due, double rate,
                    std::function<void()> fn) {
  const uint64_t id = ++nextId_;
  calls_.emplace(id, Call{owner, std::string(name), due, rate, std::move(fn)});
  OwnerCalls& oc = byOwner_[owner];
  ++oc.countByName[std::string(name)];
  oc.ids.push_back(id);
  heap_.push(HeapItem{due, ++nextSeq_, id});
}

void Scheduler::Forget(uint64_t id) {
  auto it = calls_.find(id);
  if (it == calls_.end()) return;
  auto ownerIt = byOwner_.find(it->second.owner);
  if (ownerIt != byOwner_.end()) {
    OwnerCalls& oc = ownerIt->second;
    auto nameIt = oc.countByName.find(it->second.name);
    // Names at zero are erased because IsInvoking only asks whether the name is present.
    if (nameIt != oc.countByName.end() && --nameIt->second <= 0) oc.countByName.erase(nameIt);
    std::erase(oc.ids, id);
    if (oc.ids.empty()) byOwner_.erase(ownerIt);
  }
  calls_.erase(it);
}

void Scheduler::Cancel(OwnerId owner, std::string_view name) {
  auto ownerIt = byOwner_.find(owner);
  if (ownerIt == byOwner_.end()) return;
  std::vector<uint64_t> doomed;
  for (uint64_t id : ownerIt->second.ids) {
    if (calls_.at(id).name == name) doomed.push_back(id);
  }
  for (uint64_t id : doomed) Forget(id);  // heap entries of forgotten calls are skipped lazily
}

void Scheduler::CancelAll(OwnerId owner) {
  auto ownerIt = byOwner_.find(owner);
  if (ownerIt == byOwner_.end()) return;
  const std::vector<uint64_t> doomed = ownerIt->second.ids;
  for (uint64_t id : doomed) Forget(id);
}

bool Scheduler::IsInvoking(OwnerId owner, std::string_view name) const {
  auto ownerIt = byOwner_.find(owner);
  if (ownerIt == byOwner_.end()) return false;
  return ownerIt->second.countByName.contains(std::string(name));
}

bool Scheduler::IsInvoking(OwnerId owner) const { return byOwner_.contains(owner); }

void Scheduler::RunDue(double now) {
  while (!heap_.empty() && heap_.top().due <= now) {
    const HeapItem item = heap_.top();
    heap_.pop();
    auto it = calls_.find(item.id);
    if (it == calls_.end() || it->second.due != item.due) continue;  // cancelled
    Call& call = it->second;
    if (call.rate <= 0.0) {
      // Moved out first, as Forget destroys the call. Forgetting before running lets the callback
      // see itself as no longer pending and schedule the same name again.
      std::function<void()> fn = std::move(call.fn);
      Forget(item.id);
      fn();
      continue;
    }
    // Steps from the old due time, so a late frame catches up: with due 1.0, rate 0.5 and now 2.2
    // the call runs for 1.0, 1.5 and 2.0 and stays due at 2.5.
    call.due += call.rate;
    heap_.push(HeapItem{call.due, ++nextSeq_, item.id});
    // Borrow the callable while it runs: it may cancel itself (or everything) meanwhile.
    std::function<void()> fn = std::move(call.fn);
    fn();
    if (auto again = calls_.find(item.id); again != calls_.end()) again->second.fn = std::move(fn);
  }
}

void Scheduler::Clear() {
  calls_.clear();
  byOwner_.clear();
  heap_ = {};
}

}  // namespace engine

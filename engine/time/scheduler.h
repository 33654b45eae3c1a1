#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// Named calls on the game clock, owned by an object (usually a behaviour). Due calls run in
/// due-time order; repeats are scheduled from the previous due time, so they never drift.
/// A frame in which nothing is due costs one heap peek, whatever the number pending.
class Scheduler {
 public:
  using OwnerId = const void*;

  void Invoke(OwnerId owner, std::string_view name, double now, float delay,
              std::function<void()> fn);
  /// Refuses a rate of 0 or less with a log line.
  void InvokeRepeating(OwnerId owner, std::string_view name, double now, float delay, float rate,
                       std::function<void()> fn);
  void Cancel(OwnerId owner, std::string_view name);
  void CancelAll(OwnerId owner);
  bool IsInvoking(OwnerId owner, std::string_view name) const;
  bool IsInvoking(OwnerId owner) const;

  /// Runs every call due at or before `now`.
  void RunDue(double now);
  size_t pendingCount() const { return calls_.size(); }
  void Clear();

 private:
  struct Call {
    OwnerId owner;
    std::string name;
    double due;
    double rate;  // 0 for a single call
    std::function<void()> fn;
  };
  struct HeapItem {
    double due;
    uint64_t seq;  // FIFO among equal due times
    uint64_t id;
    bool operator>(const HeapItem& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct OwnerCalls {
    std::unordered_map<std::string, int> countByName;
    std::vector<uint64_t> ids;
  };

  void Add(OwnerId owner, std::string_view name, double due, double rate, std::function<void()> fn);
  void Forget(uint64_t id);

  std::unordered_map<uint64_t, Call> calls_;
  std::unordered_map<OwnerId, OwnerCalls> byOwner_;
  std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<>> heap_;
  uint64_t nextId_ = 0;
  uint64_t nextSeq_ = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/time/routine.h"

namespace engine {

/// Runs routines: resumes each when its wait is over, in the frame phase the wait belongs to.
/// Timed waits sit in heaps, so suspended routines cost nothing per frame until they are due.
class RoutineScheduler {
 public:
  using OwnerId = const void*;

  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  /// Runs the routine to its first wait; returns an empty handle if it finished at once.
  RoutineHandle Start(OwnerId owner, std::string_view name, Routine routine, int64_t frame);
  void Stop(RoutineHandle handle);
  void Stop(OwnerId owner, std::string_view name);
  void StopAll(OwnerId owner);
  bool IsRunning(RoutineHandle handle) const { return routines_.contains(handle.id); }
  size_t count() const { return routines_.size(); }

  /// After Update: game- and real-time waits, next-frame waits and predicates.
  void ResumeFrame(int64_t frame, double gameNow, double realNow);
  void ResumeFixedStep(int64_t frame);
  void ResumeEndOfFrame(int64_t frame);
  void Clear();

 private:
  struct Entry {
    Routine::Handle handle;
    OwnerId owner;
    std::string name;
    int64_t suspendedFrame = 0;
    bool running = false;
    bool stopRequested = false;
  };
  struct TimedItem {
    double until;
    uint64_t seq;
    uint64_t id;
    bool operator>(const TimedItem& o) const {
      return until != o.until ? until > o.until : seq > o.seq;
    }
  };
  using TimedHeap = std::priority_queue<TimedItem, std::vector<TimedItem>, std::greater<>>;

  /// Resumes one routine and files it by its next wait (or ends it).
  void Resume(uint64_t id, int64_t frame);
  void File(uint64_t id, Entry& e);
  void Finish(uint64_t id);
  void ResumeList(std::vector<uint64_t>& list, int64_t frame, bool sameFrameToo);

  std::unordered_map<uint64_t, Entry> routines_;
  std::unordered_map<OwnerId, std::vector<uint64_t>> byOwner_;
  TimedHeap gameTimed_;
  TimedHeap realTimed_;
  std::vector<uint64_t> nextFrame_;
  std::vector<uint64_t> fixedStep_;
  std::vector<uint64_t> endOfFrame_;
  std::vector<uint64_t> until_;
  uint64_t nextId_ = 0;
  uint64_t nextSeq_ = 0;
};

}  // namespace engine

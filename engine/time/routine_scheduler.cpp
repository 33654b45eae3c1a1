/*
 * Owns the frames of running coroutines and resumes each one when its wait ends. Start takes a
 * routine over and runs it at once; when it suspends, File reads the wait from its promise and
 * puts its id into a matching heap or list, which the Resume methods work through in their frame
 * phases. Queues hold ids only, so a finished routine leaves stale entries that fail the lookup in
 * routines_. Routines end through Finish, except in Clear, which drops everything together.
 */
#include "engine/time/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

namespace detail {
double NowGame() { return Time::timeAsDouble(); }
double NowReal() { return Time::realtimeAsDouble(); }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(OwnerId owner, std::string_view name, Routine routine,
                                      int64_t frame) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const uint64_t id = ++nextId_;
  routines_.emplace(id, Entry{h, owner, std::string(name), frame});
  byOwner_[owner].push_back(id);
  Resume(id, frame);
  return IsRunning(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Resume(uint64_t id, int64_t frame) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Entry& e = it->second;
  if (e.running) return;
  e.running = true;
  // Cleared so that an old request cannot be filed twice: an awaitable that sets none leaves
  // kNone, which File treats as one frame.
  e.handle.promise().wait = {};
  e.handle.resume();
  // The routine may have started or stopped others: look ourselves up again.
  it = routines_.find(id);
  Entry& after = it->second;
  after.running = false;
  if (after.handle.promise().error) {
    try {
      std::rethrow_exception(after.handle.promise().error);
    } catch (const std::exception& ex) {
      Log::Error("Routine", "\"" + after.name + "\" ended with an error: " + ex.what());
    } catch (...) {
      Log::Error("Routine", "\"" + after.name + "\" ended with an unknown error");
    }
    Finish(id);
    return;
  }
  if (after.stopRequested || after.handle.done()) {
    Finish(id);
    return;
  }
  after.suspendedFrame = frame;
  File(id, after);
}

void RoutineScheduler::File(uint64_t id, Entry& e) {
  const WaitRequest& w = e.handle.promise().wait;
  switch (w.kind) {
    case WaitKind::kGameTime:
      gameTimed_.push({w.until, ++nextSeq_, id});
      break;
    case WaitKind::kRealTime:
      realTimed_.push({w.until, ++nextSeq_, id});
      break;
    case WaitKind::kFixedStep:
      fixedStep_.push_back(id);
      break;
    case WaitKind::kEndOfFrame:
      endOfFrame_.push_back(id);
      break;
    case WaitKind::kUntil:
      until_.push_back(id);
      break;
    case WaitKind::kNextFrame:
    case WaitKind::kNone:  // a co_await of something else: treat as one frame
      nextFrame_.push_back(id);
      break;
  }
}

// Removes the entry from both maps before destroying the frame. Destructors of the routine's
// locals run in h.destroy() and may call back into the scheduler, which then no longer finds this
// id.
void RoutineScheduler::Finish(uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Routine::Handle h = it->second.handle;
  auto ownerIt = byOwner_.find(it->second.owner);
  if (ownerIt != byOwner_.end()) {
    std::erase(ownerIt->second, id);
    if (ownerIt->second.empty()) byOwner_.erase(ownerIt);
  }
  routines_.erase(it);
  h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  auto it = routines_.find(handle.id);
  if (it == routines_.end()) return;
  if (it->second.running) {
    it->second.stopRequested = true;  // ends when it next suspends
    return;
  }
  Finish(handle.id);  // queued entries of a finished routine are skipped
}

void RoutineScheduler::Stop(OwnerId owner, std::string_view name) {
  auto ownerIt = byOwner_.find(owner);
  if (ownerIt == byOwner_.end()) return;
  std::vector<uint64_t> doomed;
  for (uint64_t id : ownerIt->second) {
    if (routines_.at(id).name == name) doomed.push_back(id);
  }
  for (uint64_t id : doomed) Stop(RoutineHandle{id});
}

void RoutineScheduler::StopAll(OwnerId owner) {
  auto ownerIt = byOwner_.find(owner);
  if (ownerIt == byOwner_.end()) return;
  const std::vector<uint64_t> doomed = ownerIt->second;
  for (uint64_t id : doomed) Stop(RoutineHandle{id});
}

void RoutineScheduler::ResumeList(std::vector<uint64_t>& list, int64_t frame, bool sameFrameToo) {
  if (list.empty()) return;
  std::vector<uint64_t> current;
  // Swapping empties the list first, so a routine that waits for the same phase again is queued
  // for a later pass rather than resumed twice in this one.
  current.swap(list);
  for (uint64_t id : current) {
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    if (!sameFrameToo && it->second.suspendedFrame >= frame) {
      list.push_back(id);  // suspended this frame: its wait starts counting next frame
      continue;
    }
    Resume(id, frame);
  }
}

void RoutineScheduler::ResumeFrame(int64_t frame, double gameNow, double realNow) {
  auto drain = [&](TimedHeap& heap, double now) {
    // Due items of routines that suspended in this frame wait here until the loop ends; pushed
    // back at once, they would return to the top and the loop would not finish. They keep their
    // seq, and so their order among equal times.
    std::vector<TimedItem> deferred;
    while (!heap.empty() && heap.top().until <= now) {
      TimedItem item = heap.top();
      heap.pop();
      auto it = routines_.find(item.id);
      if (it == routines_.end()) continue;
      if (it->second.suspendedFrame >= frame) {
        deferred.push_back(item);
        continue;
      }
      Resume(item.id, frame);
    }
    for (const TimedItem& item : deferred) heap.push(item);
  };
  drain(gameTimed_, gameNow);
  drain(realTimed_, realNow);
  ResumeList(nextFrame_, frame, false);

  if (until_.empty()) return;
  std::vector<uint64_t> current;
  current.swap(until_);
  for (uint64_t id : current) {
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    const auto& pred = it->second.handle.promise().wait.predicate;
    // An empty predicate counts as fulfilled. The frame test comes first, so a predicate is not
    // asked in the frame its wait began.
    if (it->second.suspendedFrame >= frame || (pred && !pred())) {
      until_.push_back(id);
      continue;
    }
    Resume(id, frame);
  }
}

// Several steps may run in one frame, so the frame test is off: a routine that waits again can
// resume in the next step of the same frame.
void RoutineScheduler::ResumeFixedStep(int64_t frame) { ResumeList(fixedStep_, frame, true); }

void RoutineScheduler::ResumeEndOfFrame(int64_t frame) {
  // Routines that wait again for the end of frame during this pass run at the next frame's end.
  std::vector<uint64_t> current;
  current.swap(endOfFrame_);
  for (uint64_t id : current) Resume(id, frame);
}

// nextId_ keeps counting, so handles from before a clear do not match routines started later.
void RoutineScheduler::Clear() {
  for (auto& [id, e] : routines_) e.handle.destroy();
  routines_.clear();
  byOwner_.clear();
  gameTimed_ = {};
  realTimed_ = {};
  nextFrame_.clear();
  fixedStep_.clear();
  endOfFrame_.clear();
  until_.clear();
}

}  // namespace engine

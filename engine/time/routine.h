#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
enum class WaitKind { kNone, kGameTime, kRealTime, kNextFrame, kFixedStep, kEndOfFrame, kUntil };

struct WaitRequest {
  WaitKind kind = WaitKind::kNone;
  double until = 0;  // clock time for the timed waits
  std::function<bool()> predicate;
};

/// A timed sequence written as a C++20 coroutine:
///   Routine Blink() { co_await WaitSeconds(0.25f); label->SetActive(false); }
/// Started with Behaviour::StartRoutine, which runs it to its first wait at once.
class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// Gives up ownership of the coroutine frame (to the routine scheduler).
  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
double NowGame();
double NowReal();

struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes once `seconds` of game time have passed (never at time scale 0); at the earliest in
/// the next frame.
inline detail::WaitAwaiter WaitSeconds(float seconds) {
  return {{WaitKind::kGameTime, detail::NowGame() + seconds, {}}};
}
/// Resumes once `seconds` of real time have passed, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(float seconds) {
  return {{WaitKind::kRealTime, detail::NowReal() + seconds, {}}};
}
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::kNextFrame, 0, {}}}; }
/// Resumes after the next physics step.
inline detail::WaitAwaiter WaitFixedStep() { return {{WaitKind::kFixedStep, 0, {}}}; }
/// Resumes at the end of this frame, after rendering.
inline detail::WaitAwaiter WaitEndOfFrame() { return {{WaitKind::kEndOfFrame, 0, {}}}; }

namespace detail {
/// gcc 12 destroys a temporary made inside a co_await's operand a second time, at a frame slot it
/// never built, when the routine goes on or is stopped there (a Ref in it frees a token still in
/// use). A predicate that owns something (a Ref, a string, a std::function) is therefore taken
/// only as a named object; one that owns nothing (captures by reference, pointers, numbers) has
/// nothing to destroy and may be written in place.
template <class F>
concept UntilPredicate = std::is_invocable_r_v<bool, F&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);
}  // namespace detail

/// Resumes in the first frame (from the next one on) in which `predicate` holds; the routine
/// keeps its own copy.
///   auto ready = [player] { return !player || player->placed(); };
///   co_await WaitUntil(ready);
template <class F>
requires detail::UntilPredicate<F> detail::WaitAwaiter WaitUntil(F&& predicate) {
  return {{WaitKind::kUntil, 0, std::function<bool()>(std::forward<F>(predicate))}};
}

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine

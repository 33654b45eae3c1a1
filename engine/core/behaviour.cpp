/*
 * Gives a component its enabled state, delayed calls and routines, mostly by forwarding to
 * services of the Runtime. Delayed calls go to the scheduler and routines to the routine
 * scheduler, both with this behaviour passed as the owner, so calls that cancel or stop by name or
 * altogether concern its own entries.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/time/routine_scheduler.h"
#include "engine/time/scheduler.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the scene is told, so code run by that notification already reads the new value.
  enabled_ = enabled;
  gameObject().scene().OnBehaviourEnabledChanged(*this);
}

// Needs both the own flag and an active object; either one alone is not enough.
bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> fn) {
  // The current game time goes along as the starting point for the delay.
  Runtime::Get().scheduler().Invoke(this, name, Time::timeAsDouble(), delay, std::move(fn));
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float rate,
                                std::function<void()> fn) {
  Runtime::Get().scheduler().InvokeRepeating(this, name, Time::timeAsDouble(), delay, rate,
                                             std::move(fn));
}

void Behaviour::CancelInvoke(std::string_view name) {
  Runtime::Get().scheduler().Cancel(this, name);
}

void Behaviour::CancelInvoke() { Runtime::Get().scheduler().CancelAll(this); }

bool Behaviour::IsInvoking(std::string_view name) const {
  return Runtime::Get().scheduler().IsInvoking(this, name);
}

bool Behaviour::IsInvoking() const { return Runtime::Get().scheduler().IsInvoking(this); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return StartRoutine("", std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(std::string_view name, Routine routine) {
  // The enabled flag is not tested: a disabled behaviour on an active object can still start a
  // routine. A refused start logs a warning and returns an empty handle.
  if (!IsAlive() || IsDestroying() || !gameObject().activeInHierarchy()) {
    Log::Warning("Behaviour", "routine \"" + std::string(name) + "\" not started: \"" +
                                  gameObject().name + "\" is inactive or destroyed");
    return {};
  }
  Runtime& rt = Runtime::Get();
  return rt.routines().Start(this, name, std::move(routine), rt.clock().frameCount);
}

// The handle alone picks the routine; unlike the overload by name, no owner is passed.
void Behaviour::StopRoutine(RoutineHandle handle) { Runtime::Get().routines().Stop(handle); }

void Behaviour::StopRoutine(std::string_view name) { Runtime::Get().routines().Stop(this, name); }

void Behaviour::StopAllRoutines() { Runtime::Get().routines().StopAll(this); }

}  // namespace engine

/*
 * Compiles a controller description into index-based tables and runs it as a state machine with
 * parameters, transitions and timed events. SetController builds the tables and enters the default
 * state; after that, parameter setters may switch state at once, while Step moves time, takes
 * exit-time transitions and fires the events passed. State changes go through Enter, which raises
 * a serial number. Handlers run in the middle of this work and may call back in, so the code
 * compares that serial after each event and stops the step if it has changed.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr const char* kClass = "Animator";
// Bounds on the work of one step, so a tiny state or a huge frame cannot stall the game.
constexpr int kMaxTransitionsPerStep = 8;
constexpr double kMaxPassesPerStep = 1000.0;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool IsBoolLike(AnimatorParameterType t) {
  return t == AnimatorParameterType::kBool || t == AnimatorParameterType::kTrigger;
}

// Bools and triggers accept just kIf and kIfNot, numbers just the comparing modes. A kGreater test
// on a trigger gives false == true, so it is refused.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  const bool boolMode = mode == AnimatorConditionMode::kIf || mode == AnimatorConditionMode::kIfNot;
  return boolMode == IsBoolLike(type);
}

}  // namespace

// [SECTION] Controller

void Animator::SetController(AnimatorController controller) {
  source_ = std::move(controller);
  Compile();
  ResetParameters();
  // The old index means nothing in the new tables. With -1, Enter reports an empty previous name,
  // and a controller without states leaves Step idle.
  current_ = -1;
  if (defaultState_ >= 0) Enter(defaultState_, 0.f);
}

int Animator::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].def.name == name) return static_cast<int>(i);
  }
  return -1;
}

// Resolves names to indices once, so that stepping needs no string lookups. States come first
// because transitions and events refer to them, and parameters come before the transitions that
// test them. Faulty entries are logged, then repaired or left out.
void Animator::Compile() {
  states_.clear();
  parameters_.clear();
  transitions_.clear();
  defaultState_ = -1;
  const std::string where = " in controller " + Quote(source_.name);

  for (const AnimatorState& s : source_.states) {
    if (s.name.empty() || StateIndex(s.name) >= 0) {
      Log::Error(kClass, "state " + Quote(s.name) + where + " is unnamed or a duplicate; left out");
      continue;
    }
    State state{s, {}};
    // The negated comparison catches NaN and isfinite catches infinity. Step divides by the
    // length, so it must be above 0; a speed of 0 is allowed and holds the state still.
    if (!(s.length > 0.f) || !std::isfinite(s.length)) {
      Log::Error(kClass, "state " + Quote(s.name) + where + " needs a length > 0; using 1 s");
      state.def.length = 1.f;
    }
    if (!(s.speed >= 0.f) || !std::isfinite(s.speed)) {
      Log::Error(kClass, "state " + Quote(s.name) + where + " needs a speed >= 0; using 1");
      state.def.speed = 1.f;
    }
    states_.push_back(std::move(state));
  }
  if (states_.empty()) {
    Log::Error(kClass, "controller " + Quote(source_.name) + " has no states");
    return;
  }

  for (const AnimatorParameter& p : source_.parameters) {
    const bool dup = std::any_of(parameters_.begin(), parameters_.end(),
                                 [&](const Parameter& q) { return q.def.name == p.name; });
    if (p.name.empty() || dup) {
      Log::Error(kClass, "parameter " + Quote(p.name) + where + " is unnamed or a duplicate");
      continue;
    }
    parameters_.push_back({p});
  }

  // Transitions bound to a state are held back here and appended after the any-state ones. The
  // scans go in list order, so an any-state transition wins when both could be taken.
  std::vector<Transition> fromState;
  for (const AnimatorTransition& t : source_.transitions) {
    const std::string label = "transition " + Quote(t.from.empty() ? "(any state)" : t.from) +
                              " -> " + Quote(t.to) + where;
    const int from = t.from.empty() ? -1 : StateIndex(t.from);
    const int to = StateIndex(t.to);
    if ((!t.from.empty() && from < 0) || to < 0) {
      Log::Error(kClass, label + " names an unknown state; left out");
      continue;
    }
    if (t.conditions.empty() && !t.hasExitTime) {
      Log::Error(kClass, label + " has neither conditions nor an exit time; left out");
      continue;
    }
    if (t.hasExitTime && !(t.exitTime >= 0.f)) {
      Log::Error(kClass, label + " has a negative exit time; left out");
      continue;
    }
    Transition compiled{from, to, {}, t.hasExitTime, t.exitTime, t.canTransitionToSelf};
    bool valid = true;
    for (const AnimatorCondition& c : t.conditions) {
      int index = -1;
      for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].def.name == c.parameter) index = static_cast<int>(i);
      }
      if (index < 0 || !ModeFits(c.mode, parameters_[static_cast<size_t>(index)].def.type)) {
        Log::Error(kClass, label + " tests " + Quote(c.parameter) +
                               ", which is unknown or of the wrong type; left out");
        valid = false;
        break;
      }
      compiled.conditions.push_back({index, c.mode, c.threshold});
    }
    if (!valid) continue;
    (from < 0 ? transitions_ : fromState).push_back(std::move(compiled));
  }
  for (Transition& t : fromState) transitions_.push_back(std::move(t));

  for (const AnimationEvent& e : source_.events) {
    const int state = StateIndex(e.state);
    if (state < 0 || e.functionName.empty()) {
      Log::Error(kClass, "event " + Quote(e.functionName) + " on state " + Quote(e.state) + where +
                             " has no handler name or an unknown state; left out");
      continue;
    }
    if (!(e.normalizedTime >= 0.f && e.normalizedTime <= 1.f)) {
      Log::Warning(kClass,
                   "event " + Quote(e.functionName) + where + " lies outside 0..1; clamped");
    }
    // 1.3 becomes 1 and -0.2 becomes 0. NaN and infinity become 0, as clamp would pass NaN through
    // and upset the sort below.
    const float time =
        std::isfinite(e.normalizedTime) ? std::clamp(e.normalizedTime, 0.f, 1.f) : 0.f;
    states_[static_cast<size_t>(state)].events.push_back({time, e.functionName});
  }
  for (State& s : states_) {
    // A stable sort keeps events with equal times in the order the controller lists them.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const StateEvent& a, const StateEvent& b) { return a.time < b.time; });
  }

  // An empty name selects the first state. The early return above ensures that there is one, so
  // index 0 is valid here.
  defaultState_ = source_.defaultState.empty() ? 0 : StateIndex(source_.defaultState);
  if (defaultState_ < 0) {
    Log::Error(kClass, "default state " + Quote(source_.defaultState) + where +
                           " does not exist; using " + Quote(states_[0].def.name));
    defaultState_ = 0;
  }
}

void Animator::ResetParameters() {
  for (Parameter& p : parameters_) {
    p.f = p.def.defaultFloat;
    p.i = p.def.defaultInt;
    // A trigger starts lowered, whatever its default says.
    p.b = p.def.type == AnimatorParameterType::kTrigger ? false : p.def.defaultBool;
  }
}

// [SECTION] Parameters

void Animator::WarnOnce(std::string_view key, const std::string& message) const {
  // One warning per key for each animator, so a bad name used every frame does not flood the log.
  // Callers prefix keys that are not parameter names with "#" to keep them apart.
  if (!warned_.emplace(key).second) return;
  Log::Warning(kClass, message + " on " + Quote(gameObject().name));
}

// Accepts either of two types; callers that want a single type pass it twice. The result is an
// index into parameters_, or -1 after a warning.
int Animator::Lookup(std::string_view name, AnimatorParameterType a, AnimatorParameterType b,
                     const char* kind) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].def.name != name) continue;
    if (parameters_[i].def.type == a || parameters_[i].def.type == b) return static_cast<int>(i);
    WarnOnce(name, "parameter " + Quote(name) + " is not a " + kind);
    return -1;
  }
  WarnOnce(name, "parameter " + Quote(name) + " does not exist");
  return -1;
}

// Lets a changed parameter switch state without waiting for the next step, by one transition at
// most. A setter can therefore run onStateChanged handlers before it returns. While the animator
// is not registered, the value is stored and the next step acts on it.
void Animator::Live() {
  if (registered_ && current_ >= 0) TryImmediateTransition();
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = Lookup(name, AnimatorParameterType::kFloat, AnimatorParameterType::kFloat, "float");
  if (i < 0) return;
  parameters_[static_cast<size_t>(i)].f = value;
  Live();
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Lookup(name, AnimatorParameterType::kFloat, AnimatorParameterType::kFloat, "float");
  return i < 0 ? 0.f : parameters_[static_cast<size_t>(i)].f;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int i = Lookup(name, AnimatorParameterType::kInt, AnimatorParameterType::kInt, "int");
  if (i < 0) return;
  parameters_[static_cast<size_t>(i)].i = value;
  Live();
}

int Animator::GetInteger(std::string_view name) const {
  const int i = Lookup(name, AnimatorParameterType::kInt, AnimatorParameterType::kInt, "int");
  return i < 0 ? 0 : parameters_[static_cast<size_t>(i)].i;
}

void Animator::SetBool(std::string_view name, bool value) {
  // Triggers are accepted as well, so SetBool can raise or lower one and GetBool can tell whether
  // it is still pending.
  const int i = Lookup(name, AnimatorParameterType::kBool, AnimatorParameterType::kTrigger, "bool");
  if (i < 0) return;
  parameters_[static_cast<size_t>(i)].b = value;
  Live();
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Lookup(name, AnimatorParameterType::kBool, AnimatorParameterType::kTrigger, "bool");
  return i >= 0 && parameters_[static_cast<size_t>(i)].b;
}

void Animator::SetTrigger(std::string_view name) {
  const int i =
      Lookup(name, AnimatorParameterType::kTrigger, AnimatorParameterType::kTrigger, "trigger");
  if (i < 0) return;
  // The flag stays up when no transition can use it yet, and is lowered when a transition that
  // tests it is taken.
  parameters_[static_cast<size_t>(i)].b = true;
  Live();
}

void Animator::ResetTrigger(std::string_view name) {
  const int i =
      Lookup(name, AnimatorParameterType::kTrigger, AnimatorParameterType::kTrigger, "trigger");
  // Does not call Live(), so a kIfNot transition on this trigger waits for a later step or setter.
  if (i >= 0) parameters_[static_cast<size_t>(i)].b = false;
}

bool Animator::HasParameter(std::string_view name) const {
  return std::any_of(parameters_.begin(), parameters_.end(),
                     [&](const Parameter& p) { return p.def.name == name; });
}

// [SECTION] States and transitions

AnimatorStateInfo Animator::GetCurrentStateInfo(int layerIndex) const {
  // Another layer index is warned about once and still answered with layer 0.
  if (layerIndex != 0) WarnOnce("#layer", "only layer 0 exists");
  if (current_ < 0) return {};
  const AnimatorState& s = states_[static_cast<size_t>(current_)].def;
  // The time keeps counting past 1: in a looping state 2.25 means a quarter of the way through the
  // third pass.
  return {s.name, static_cast<float>(normalizedTime_), s.length, s.loop, s.speed};
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  const int state = StateIndex(stateName);
  if (state < 0) {
    WarnOnce("#state:" + std::string(stateName), "state " + Quote(stateName) + " does not exist");
    return;
  }
  // Negative and non-finite times start at 0; values above 1 are kept. Naming the current state
  // enters it afresh.
  Enter(state, std::isfinite(normalizedTime) ? std::max(0.f, normalizedTime) : 0.f);
}

// Entry events are marked as owed here and fired by the next Step, not at once. The callback comes
// last, so a handler that calls Play or sets a parameter finds the new state fully in place.
void Animator::Enter(int state, float normalizedTime) {
  const std::string from = current_ >= 0 ? states_[static_cast<size_t>(current_)].def.name : "";
  current_ = state;
  normalizedTime_ = normalizedTime;
  justEntered_ = true;
  entryEventsOwed_ = true;
  // Tells a fresh entry into the same state apart from no change, which comparing current_ would
  // miss.
  ++entrySerial_;
  onStateChanged.Invoke(from, states_[static_cast<size_t>(state)].def.name);
}

// The conditions must hold together; an empty list holds, which is how a transition with just an
// exit time passes.
bool Animator::ConditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    const Parameter& p = parameters_[static_cast<size_t>(c.parameter)];
    const float value = p.def.type == AnimatorParameterType::kInt ? static_cast<float>(p.i) : p.f;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::kIf:
        holds = p.b;
        break;
      case AnimatorConditionMode::kIfNot:
        holds = !p.b;
        break;
      case AnimatorConditionMode::kGreater:
        holds = value > c.threshold;
        break;
      case AnimatorConditionMode::kLess:
        holds = value < c.threshold;
        break;
      case AnimatorConditionMode::kEquals:
        holds = value == c.threshold;
        break;
      case AnimatorConditionMode::kNotEqual:
        holds = value != c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Lowers the tested triggers before entering, so a handler of the state change cannot spend them a
// second time. Nothing reads `t` after Enter, since a handler may have replaced the table it lives
// in.
void Animator::Take(const Transition& t) {
  for (const Condition& c : t.conditions) {
    Parameter& p = parameters_[static_cast<size_t>(c.parameter)];
    if (p.def.type == AnimatorParameterType::kTrigger) p.b = false;
  }
  Enter(t.to, 0.f);
}

bool Animator::TryImmediateTransition() {
  const bool loop = states_[static_cast<size_t>(current_)].def.loop;
  for (const Transition& t : transitions_) {
    if (t.from != -1 && t.from != current_) continue;
    // Without this, an any-state transition whose condition stays true would restart its own
    // target on each step.
    if (t.from == -1 && t.to == current_ && !t.canTransitionToSelf) continue;
    // A looping state's exit time recurs each pass; it is met as time crosses it in the step.
    if (t.hasExitTime && (loop || normalizedTime_ < t.exitTime)) continue;
    if (!ConditionsHold(t)) continue;
    Take(t);
    return true;
  }
  return false;
}

double Animator::ExitTimeDue(const Transition& t, double from, double to) const {
  double due;
  if (!states_[static_cast<size_t>(current_)].def.loop) {
    due = std::max<double>(t.exitTime, from);
  } else {
    // The first of exitTime, exitTime + 1, ... still ahead (or at the entry point).
    double k = justEntered_ ? std::ceil(from - t.exitTime) : std::floor(from - t.exitTime) + 1.0;
    // With exit time 0.9, from 0.2 gives 0.9 and from 0.95 gives 1.9. From exactly 0.9 it is 0.9
    // just after entry, else 1.9, so one crossing does not count twice. The max keeps an exit time
    // of 2.5 from being met in an earlier pass.
    due = t.exitTime + std::max(0.0, k);
  }
  return due <= to ? due : -1.0;
}

// [SECTION] Step and events

void Animator::Step(float deltaTime) {
  if (current_ < 0 || !isActiveAndEnabled()) return;
  // Negative speeds count as 0, so time does not run backwards. With no time to spend, immediate
  // transitions and owed entry events are still handled.
  double seconds = std::max(0.0, static_cast<double>(deltaTime) * std::max(0.f, speed));

  // Picks up what Live() did not act on, such as a parameter set while disabled, or an exit time
  // that a state without looping has already passed.
  TryImmediateTransition();
  // Each round runs to the earliest exit and hands the remaining time to the next state. After the
  // last permitted transition one more round runs without looking for an exit, so the leftover
  // time is still played.
  for (int taken = 0; taken <= kMaxTransitionsPerStep; ++taken) {
    // The normal sweep leaves out its starting point, so an event placed exactly at the entry time
    // needs this inclusive pass.
    if (entryEventsOwed_) {
      entryEventsOwed_ = false;
      if (!FireEvents(normalizedTime_, normalizedTime_, true)) return;
    }
    const State& state = states_[static_cast<size_t>(current_)];
    const double rate = state.def.speed / state.def.length;  // normalised units per second
    const double from = normalizedTime_;
    const double to = from + seconds * rate;

    const Transition* exit = nullptr;
    double exitAt = to;
    if (taken < kMaxTransitionsPerStep) {
      for (const Transition& t : transitions_) {
        if (!t.hasExitTime || (t.from != -1 && t.from != current_)) continue;
        if (t.from == -1 && t.to == current_ && !t.canTransitionToSelf) continue;
        const double due = ExitTimeDue(t, from, to);
        // The earliest exit wins, and the strict comparison gives a tie to the transition listed
        // first. Testing !exit lets the first candidate count even when it is due exactly at the
        // end of the step.
        if (due >= 0.0 && (!exit || due < exitAt) && ConditionsHold(t)) {
          exit = &t;
          exitAt = due;
        }
      }
    }
    // Handlers see the time this step reaches, and an event that switches state wins.
    normalizedTime_ = exitAt;
    // Cleared once time has moved, so a step of zero length leaves an exit time at the entry point
    // still to be met.
    if (exitAt > from) justEntered_ = false;
    // A false result means that a handler changed state or stopped the animator. `exit` may then
    // point into a replaced table, so it must not be used.
    if (!FireEvents(from, exitAt, false) || !exit) return;
    // Takes off the time spent reaching the exit. With 0.5 s to spend at rate 0.5, going from 0.8
    // to 0.9 costs 0.2 s and leaves 0.3 s. A state at rate 0 passes nothing on.
    seconds = rate > 0.0 ? std::max(0.0, seconds - (exitAt - from) / rate) : 0.0;
    Take(*exit);
  }
}

// Fires the events after `from` up to and including `to`, or also at `from` when inclusive. In a
// loop, an event at 0.25 fires at 1.25 and 2.25 when time goes from 0.9 to 2.3. False tells the
// caller to drop the rest of its step.
bool Animator::FireEvents(double from, double to, bool inclusive) {
  const size_t state = static_cast<size_t>(current_);
  if (states_[state].events.empty()) return true;
  const uint64_t serial = entrySerial_;
  const bool loop = states_[state].def.loop;
  const double lastPass = loop ? std::floor(to) : 0.0;
  // After a huge jump the oldest passes are skipped and their events lost, which bounds the work.
  // A state that does not loop has just pass 0, so its events do not recur as time runs past 1.
  const double firstPass = loop ? std::max(std::floor(from), lastPass - kMaxPassesPerStep) : 0.0;
  for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
    // Index loop: a handler may replace the controller, which the serial check catches.
    for (size_t i = 0; i < states_[state].events.size(); ++i) {
      const StateEvent& e = states_[state].events[i];
      const double at = pass + e.time;
      const bool after = inclusive ? at >= from : at > from;
      if (!after || at > to) continue;
      const std::string functionName = e.functionName;  // the handler may reset the controller
      if (!Dispatch(functionName) || serial != entrySerial_) return false;
    }
  }
  return true;
}

// Collects the receivers first, because a handler may add or remove components while they are
// being called. A state change does not cut the round short: the remaining receivers still get the
// event.
bool Animator::Dispatch(const std::string& functionName) {
  std::vector<Ref<Behaviour>> receivers;
  for (Behaviour* b : gameObject().GetComponents<Behaviour>()) {
    if (b != this) receivers.emplace_back(b);
  }
  Ref<Animator> self(this);
  for (const Ref<Behaviour>& r : receivers) {
    if (Behaviour* b = r.Get()) b->OnAnimationEvent(functionName);
    // `self` is tested first, so that a handler that destroyed this animator does not lead to a
    // call on a dead object.
    if (!self || !isActiveAndEnabled()) return false;
  }
  return true;
}

// [SECTION] Activation

void Animator::OnEnable() {
  // The rewind runs before registered_ is set, so a parameter set by an onStateChanged handler is
  // stored without starting a transition inside Enter.
  if (rewindOnEnable_) {
    rewindOnEnable_ = false;
    ResetParameters();
    if (defaultState_ >= 0) Enter(defaultState_, 0.f);
  }
  Runtime::Get().System<AnimationSystem>().Register(*this);
  registered_ = true;
}

void Animator::OnDisable() {
  if (auto* system = Runtime::Get().GetSystem<AnimationSystem>()) system->Unregister(*this);
  registered_ = false;
  // Decided at the time of disabling; changing keepAnimatorStateOnDisable afterwards does not
  // affect the next enable.
  rewindOnEnable_ = !keepAnimatorStateOnDisable;
}

}  // namespace engine

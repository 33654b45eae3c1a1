/*
 * Runs a list of clip states on the game clock and records the clip name and normalised time of
 * the last sample. Play enables one state and disables the rest; Update then advances the first
 * enabled state and samples it. Stop rewinds and disables the states but leaves the last sample in
 * place.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

void Animation::AddClip(std::string name, float length, bool loop) {
  // Written as a negated test so that NaN is refused too.
  if (!(length > 0.f)) {
    Log::Error("Animation", "clip \"" + name + "\" needs a length above 0");
    return;
  }
  if (AnimationState* known = GetState(name)) {
    known->length = length;
    known->loop = loop;
    // A clip at 1.5 s that is replaced by one of 1 s moves back to 1 s; its speed and enabled flag
    // stay.
    known->time = std::min(known->time, length);
    return;
  }
  // Growing the vector may move the states, so pointers taken from GetState earlier must not be
  // used after this.
  states_.push_back({std::move(name), length, loop});
}

AnimationState* Animation::GetState(std::string_view name) {
  auto it = std::find_if(states_.begin(), states_.end(),
                         [&](const AnimationState& s) { return s.name == name; });
  return it == states_.end() ? nullptr : &*it;
}

const AnimationState* Animation::GetState(std::string_view name) const {
  return const_cast<Animation*>(this)->GetState(name);
}

bool Animation::Play(std::string_view name) {
  AnimationState* state = GetState(name);
  if (!state) {
    Log::Warning("Animation", "no clip \"" + std::string(name) + "\" to play");
    return false;
  }
  for (AnimationState& s : states_) s.enabled = false;
  state->enabled = true;
  state->time = 0.f;
  Sample();
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.time = 0.f;
  }
}

const AnimationState* Animation::playing() const {
  auto it = std::find_if(states_.begin(), states_.end(),
                         [](const AnimationState& s) { return s.enabled; });
  return it == states_.end() ? nullptr : &*it;
}

bool Animation::isPlaying() const { return playing() != nullptr; }

void Animation::Sample() {
  const AnimationState* state = playing();
  if (!state) return;
  sampledClip_ = state->name;
  sampledTime_ = state->normalizedTime();
}

void Animation::Update() {
  auto it = std::find_if(states_.begin(), states_.end(),
                         [](const AnimationState& s) { return s.enabled; });
  if (it == states_.end()) return;
  AnimationState& state = *it;
  state.time += Time::deltaTime() * state.speed;
  if (state.time >= state.length) {
    if (state.loop) {
      // Keeps the overshoot: a 0.5 s loop that reaches 1.2 s goes on from 0.2 s.
      state.time = std::fmod(state.time, state.length);
    } else {
      state.time = state.length;
      // Sample looks for an enabled state, so the end pose must be taken before the flag is
      // cleared.
      Sample();
      state.enabled = false;
      return;
    }
  }
  Sample();
}

}  // namespace engine

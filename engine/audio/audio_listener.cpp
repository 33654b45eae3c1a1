/*
 * Keeps the volume and pause switch shared by all listeners, registers a callback that restores
 * their defaults, and joins or leaves the mixer's listener list as the component is enabled or
 * disabled.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/runtime.h"

namespace engine {

float AudioListener::volume = 1.f;
bool AudioListener::pause = false;

namespace {
[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] {
    AudioListener::volume = 1.f;
    AudioListener::pause = false;
  });
  return true;
}();
}  // namespace

void AudioListener::OnEnable() { Runtime::Get().System<AudioMixer>().RegisterListener(*this); }

void AudioListener::OnDisable() {
  // GetSystem may yield null, and then there is no list to leave.
  if (auto* mixer = Runtime::Get().GetSystem<AudioMixer>()) mixer->UnregisterListener(*this);
}

}  // namespace engine

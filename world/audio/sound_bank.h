#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "world/audio/synth.h"

namespace world {

/// Sample rate of every clip the bank makes (samples per second).
inline constexpr int kSoundBankSampleRate = synth::kSampleRate;

/// What a clip is for: the loops are built so the sample after the last one is the first.
enum class SoundKind {
  kEffect,  // played once
  kLoop,    // an effect that repeats (footsteps, drinking, the victory fanfare...)
  kMusic,   // a looping music track
};

struct SoundBankEntry {
  std::string_view name;
  SoundKind kind;
};

/// Every clip of the bank, by name, in the order they are made (the rows of
/// world/audio/sound_bank_recipes.cpp).
const std::vector<SoundBankEntry>& SoundBankEntries();

/// Synthesizes every clip of the bank and registers it in engine::AudioClips. Clips already
/// registered under a bank name are kept, so a second call costs nothing.
void RegisterSoundBank();

/// The bank's clip `name`, synthesizing the bank first when it is not registered yet. nullptr,
/// with a logged error, for a name the bank does not make.
std::shared_ptr<const engine::AudioClip> SoundBankClip(std::string_view name);

}  // namespace world

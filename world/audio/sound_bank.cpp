#include "world/audio/sound_bank.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "world/audio/instruments.h"
#include "world/audio/sound_bank_recipes.h"

namespace world {
namespace {

constexpr const char* kClass = "SoundBank";

}  // namespace

const std::vector<SoundBankEntry>& SoundBankEntries() {
  static const std::vector<SoundBankEntry> entries = [] {
    std::vector<SoundBankEntry> list;
    for (const SoundBankRecipe& r : SoundBankRecipes()) list.push_back(r.entry);
    return list;
  }();
  return entries;
}

void RegisterSoundBank() {
  for (const SoundBankRecipe& r : SoundBankRecipes()) {
    if (engine::AudioClips::Find(r.entry.name)) continue;
    engine::AudioClips::Register(engine::AudioClip::Create(
        std::string(r.entry.name), instruments::Render(r.recipe), kSoundBankSampleRate));
  }
}

std::shared_ptr<const engine::AudioClip> SoundBankClip(std::string_view name) {
  const auto& entries = SoundBankEntries();
  const bool known = std::any_of(entries.begin(), entries.end(),
                                 [&](const SoundBankEntry& e) { return e.name == name; });
  if (!known) {
    engine::Log::Error(kClass, "the sound bank has no clip \"" + std::string(name) + "\"");
    return nullptr;
  }
  if (auto clip = engine::AudioClips::Find(name)) return clip;
  RegisterSoundBank();
  return engine::AudioClips::Find(name);
}

}  // namespace world

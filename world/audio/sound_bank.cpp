#include "world/audio/sound_bank.h"

#include <algorithm>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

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

namespace {

/// Makes the bank's clips one after another on a thread of its own, so that by the time the
/// game plays one it is usually made already. The clips are the only thing it shares with the
/// game thread, and each clip guards its own samples (a clip the game needs first is made by
/// the game thread, and the worker skips it). A new bank waits for the last worker first; the
/// process waits for it at exit.
class BankWorker {
 public:
  ~BankWorker() { Stop(); }
  void Start(std::vector<std::shared_ptr<const engine::AudioClip>> clips) {
    Stop();
    thread_ = std::jthread([clips = std::move(clips)](std::stop_token stop) {
      for (const auto& clip : clips) {
        if (stop.stop_requested()) return;
        clip->Prepare();
      }
    });
  }
  void Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
  }

 private:
  std::jthread thread_;
};

BankWorker& Worker() {
  static BankWorker worker;
  return worker;
}

}  // namespace

void RegisterSoundBank() {
  std::vector<std::shared_ptr<const engine::AudioClip>> made;
  for (const SoundBankRecipe& r : SoundBankRecipes()) {
    if (engine::AudioClips::Find(r.entry.name)) continue;
    const instruments::Recipe* recipe = &r.recipe;  // the table lives as long as the process
    auto clip = engine::AudioClip::CreateDeferred(
        std::string(r.entry.name), [recipe] { return instruments::Render(*recipe); },
        kSoundBankSampleRate);
    engine::AudioClips::Register(clip);
    made.push_back(std::move(clip));
  }
  if (!made.empty()) Worker().Start(std::move(made));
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

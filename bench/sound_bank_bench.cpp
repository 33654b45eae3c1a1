// The whole sound bank is synthesized when the game scene is first built, so its cost is paid
// on the way into play; the music tracks are most of it.
#include <benchmark/benchmark.h>

#include "engine/audio/audio_clip.h"
#include "world/audio/sound_bank.h"

namespace {

void BM_SynthesizeWholeBank(benchmark::State& state) {
  for (auto _ : state) {
    engine::AudioClips::Clear();
    world::RegisterSoundBank();
    benchmark::DoNotOptimize(engine::AudioClips::Find("Music_Night"));
  }
  state.SetLabel(std::to_string(world::SoundBankEntries().size()) + " clips");
}
BENCHMARK(BM_SynthesizeWholeBank)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

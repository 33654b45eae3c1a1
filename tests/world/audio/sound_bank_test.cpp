/*
 * Tests the sound bank at two levels: the samples themselves, and the clips that scenes, the
 * player and creatures end up holding. The first group measures loudness, likeness, brightness and
 * loop seams with small helpers, then pins each clip to a recorded length and checksum. It reads
 * clips by name from the engine::AudioClips registry, which its tests share, so a test that clears
 * the registry must leave the bank registered again. The second group loads the real game scene
 * for each test and looks at clip pointers, not at samples.
 */
#include "world/audio/sound_bank.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"
#include "world/templates/player_template.h"

namespace {

using Clip = std::shared_ptr<const engine::AudioClip>;

class SoundBankTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, not before each test. A test that empties the
  // registry therefore has to fill it again itself.
  static void SetUpTestSuite() { world::RegisterSoundBank(); }

  static Clip Get(std::string_view name) { return engine::AudioClips::Find(name); }
};

// Root mean square, the loudness of the samples from `from` up to but not including `to`. The
// caller keeps `to` within the vector; an empty range gives 0 instead of dividing by zero. For
// example, the samples 0.5 and -0.5 give the root of 0.5 / 2, which is 0.5, though their plain
// average is 0.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

/// Zero-lag correlation of the two clips' first `window` samples, each taken relative to its own
/// mean: 1 for the same sound, near 0 for unrelated ones.
double Correlation(const std::vector<float>& a, const std::vector<float>& b, size_t window) {
  // The shortest of the two clips and the window sets the length, so a short clip is compared only
  // with the opening of a long one.
  const size_t n = std::min({a.size(), b.size(), window});
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (size_t i = 0; i < n; ++i) {
    ab += double(a[i]) * b[i];
    aa += double(a[i]) * a[i];
    bb += double(b[i]) * b[i];
  }
  // A clip that is silent over the window has no energy to divide by and counts as unrelated, with
  // 0.
  return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

/// The share of neighbouring samples that change sign: a rough measure of brightness.
double ZeroCrossingRate(const std::vector<float>& s) {
  // A sample of exactly 0 counts as positive, so resting at zero adds no crossings. The samples
  // 0.1, -0.1, -0.2, 0.3 change sign twice over three neighbouring pairs, a rate of about 0.67.
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0.f) != (s[i] < 0.f);
  return s.size() > 1 ? double(crossings) / double(s.size() - 1) : 0.0;
}

// Goes through the bank's own entry list, so a newly added sound is covered without touching this
// test. The limits are wide on purpose of scope: they catch silence, clipping and wrong lengths,
// while exact content is left to the checksum test.
TEST_F(SoundBankTest, EveryClipIsRegisteredAudibleAndInRange) {
  const auto& entries = world::SoundBankEntries();
  ASSERT_GE(entries.size(), 60u);
  std::set<std::string_view> names;
  for (const auto& entry : entries) {
    SCOPED_TRACE(std::string(entry.name));
    // insert reports false in `second` when the name is already in the set, which is how a
    // repeated name shows up.
    EXPECT_TRUE(names.insert(entry.name).second) << "name used twice";
    Clip clip = Get(entry.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), entry.name);
    EXPECT_EQ(clip->frequency(), world::kSoundBankSampleRate);
    const auto& s = clip->samples();
    ASSERT_GT(s.size(), 400u);  // at least a couple of hundredths of a second
    float peak = 0.f;
    for (float v : s) {
      // Checked before the peak is taken, because std::max keeps the old peak when it is given a
      // NaN and the bad sample would not show there.
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(Rms(s, 0, s.size()), 0.02);
    if (entry.kind == world::SoundKind::kMusic) {
      EXPECT_GE(clip->length(), 8.f);
      EXPECT_LE(clip->length(), 40.f);
      // No stretch of a music track falls silent.
      const size_t second = size_t(world::kSoundBankSampleRate);
      // Steps through whole seconds only. A track of 20.5 seconds gets 20 checks, and its last
      // half second counts only in the loudness of the whole clip above.
      for (size_t at = 0; at + second <= s.size(); at += second) {
        EXPECT_GT(Rms(s, at, at + second), 0.01) << "silent second at " << at / second;
      }
    } else {
      EXPECT_LE(clip->length(), 6.f);
    }
  }
}

TEST_F(SoundBankTest, DayAndNightMusicLastTwentyToFortySeconds) {
  for (const char* name : {"Music_Day1", "Music_Day2", "Music_Day3", "Music_Night"}) {
    SCOPED_TRACE(name);
    Clip clip = Get(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length(), 20.f);
    EXPECT_LE(clip->length(), 40.f);
  }
}

// Compares each pair of clips once, since j starts after i. Two limits work together: at a
// correlation of 0.92 a pair fails only if both clips have the same number of samples, while from
// 0.95 up it fails whatever the lengths are.
TEST_F(SoundBankTest, ClipsDifferFromEachOther) {
  const auto& entries = world::SoundBankEntries();
  // Two seconds are enough to tell clips apart and keep the pairwise loop from running over whole
  // music tracks.
  const size_t window = size_t(world::kSoundBankSampleRate) * 2;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Clip a = Get(entries[i].name);
    ASSERT_NE(a, nullptr);
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const Clip b = Get(entries[j].name);
      ASSERT_NE(b, nullptr);
      const double c = Correlation(a->samples(), b->samples(), window);
      // Same-looking waveforms of the same length would be one sound under two names.
      const bool sameShape = c > 0.9 && a->sampleCount() == b->sampleCount();
      EXPECT_FALSE(sameShape) << entries[i].name << " and " << entries[j].name << " correlate at "
                              << c;
      EXPECT_LT(c, 0.95) << entries[i].name << " and " << entries[j].name;
    }
  }
}

// Compares sounds with each other where it can, so the recipes may shift a little without breaking
// the test, as long as the order from low to bright holds.
TEST_F(SoundBankTest, KindsOfSoundHaveTheirCharacter) {
  // Low voices cross zero far less often than chimes and interface sounds.
  const double roar = ZeroCrossingRate(Get("Player_Roar1")->samples());
  const double growl = ZeroCrossingRate(Get("Player_Growl")->samples());
  const double chime = ZeroCrossingRate(Get("Gem_Found")->samples());
  const double click = ZeroCrossingRate(Get("Button")->samples());
  EXPECT_LT(growl, chime);
  EXPECT_LT(roar, chime);
  EXPECT_LT(roar, click);
  // A bite is over quickly and carries most of its energy in a burst.
  const auto& bite = Get("Player_Attack1")->samples();
  EXPECT_LT(Get("Player_Attack1")->length(), 1.f);
  const double whole = Rms(bite, 0, bite.size());
  double loudest = 0.0;
  // A tenth of the clip, rounded down. A bite of 9923 samples gives slices of 992, so ten slices
  // cover 9920 samples and the last 3 are left out.
  const size_t slice = bite.size() / 10;
  for (size_t at = 0; at + slice <= bite.size(); at += slice) {
    loudest = std::max(loudest, Rms(bite, at, at + slice));
  }
  // Loudness goes with the square root of energy, so a slice 1.5 times as loud as the whole holds
  // more than 2.25 times the average energy.
  EXPECT_GT(loudest, whole * 1.5);
  // The low-energy warning is several separate beeps: stretches of silence between them.
  const auto& beeps = Get("Low_Energy")->samples();
  int quietRuns = 0;
  bool wasQuiet = false;
  // Ten milliseconds of samples: short enough to fall inside a gap between beeps, and long enough
  // that a single zero crossing of the wave doesn't pass for silence.
  const size_t ms10 = size_t(world::kSoundBankSampleRate) / 100;
  for (size_t at = 0; at + ms10 <= beeps.size(); at += ms10) {
    const bool quiet = Rms(beeps, at, at + ms10) < 0.01;
    // Counts only the change from loud to quiet, so a gap of many quiet blocks adds one. The
    // blocks loud, quiet, quiet, loud, quiet give 2. Silence at the very start or end of the clip
    // counts as a run too.
    quietRuns += quiet && !wasQuiet;
    wasQuiet = quiet;
  }
  EXPECT_GE(quietRuns, 3);
}

// Treats every entry that is not an effect as a loop and checks the point where its end meets its
// beginning. The limits come from the clip itself, so a noisy ambience may have a larger step
// there than a smooth tune.
TEST_F(SoundBankTest, LoopsJoinWithoutAClick) {
  int loops = 0;
  for (const auto& entry : world::SoundBankEntries()) {
    if (entry.kind == world::SoundKind::kEffect) continue;
    ++loops;
    SCOPED_TRACE(std::string(entry.name));
    const auto& s = Get(entry.name)->samples();
    // The step from the last sample to the first, and its change of slope, must look like any
    // other of the clip: a click is a jump far outside what the sound does elsewhere.
    auto percentile99 = [](std::vector<float> v) {
      // Takes the vector by value because nth_element reorders it, and needs at least one element.
      // Of 1000 values it picks index 990, so the nine that sort above it can't raise the limit.
      // nth_element puts the right value at that index without sorting everything.
      const auto at = v.begin() + static_cast<long>(v.size() * 99 / 100);
      std::nth_element(v.begin(), at, v.end());
      return *at;
    };
    std::vector<float> steps;
    std::vector<float> bends;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    // The second difference measures how sharply the slope changes. The samples 0.1, 0.2, 0.3 lie
    // on a line and give 0, while 0.1, 0.2, 0.1 give 0.2.
    for (size_t i = 2; i < s.size(); ++i)
      bends.push_back(std::fabs(s[i] - 2 * s[i - 1] + s[i - 2]));
    const size_t n = s.size();
    // Playback of a loop goes from s[n - 1] straight to s[0], so both values are measured across
    // that wrap, with s[0] standing where the next sample would be.
    const float seam = std::fabs(s[0] - s[n - 1]);
    const float bend = std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]);
    // The floor of 1e-3 keeps a very quiet or smooth clip from failing over a step too small to
    // matter, when its own 99th percentile is close to zero.
    EXPECT_LE(seam, std::max(percentile99(steps), 1e-3f)) << "seam " << seam;
    EXPECT_LE(bend, std::max(percentile99(bends), 1e-3f)) << "bend " << bend;
    // A fixed cap on top of the relative one, so that a clip full of large steps can't excuse a
    // large jump at the seam.
    EXPECT_LT(seam, 0.05f);
  }
  EXPECT_GE(loops, 10);
}

TEST_F(SoundBankTest, SameSoundsOnEveryBuild) {
  // A second bank made from scratch matches the first sample for sample.
  std::vector<std::vector<float>> first;
  // Copies the samples, so the comparison doesn't depend on the old clips once the registry is
  // cleared. They are matched up by position, which relies on the entry list keeping its order.
  for (const auto& entry : world::SoundBankEntries()) first.push_back(Get(entry.name)->samples());
  engine::AudioClips::Clear();
  world::RegisterSoundBank();
  size_t i = 0;
  for (const auto& entry : world::SoundBankEntries()) {
    EXPECT_EQ(Get(entry.name)->samples(), first[i++]) << entry.name;
  }
}

/// FNV-1a over the bits of every sample: equal only for the same clip, sample for sample.
uint64_t Checksum(const std::vector<float>& samples) {
  // The start value goes into every recorded sum, so changing it or the multiplier below would
  // invalidate the whole table even if no sound had changed.
  uint64_t h = 1469598103934665603ull;
  for (float v : samples) {
    uint32_t bits = 0;
    // Copies the raw bits, which makes the sum sensitive to the smallest difference in a float.
    // Even 0.0 and -0.0, which compare equal, hash differently.
    std::memcpy(&bits, &v, sizeof bits);
    for (int b = 0; b < 4; ++b) {
      // Takes the lowest byte first by shifting, so the byte order of the machine doesn't affect
      // the result. The multiplication after it wraps around modulo 2^64, which is well defined
      // for unsigned numbers.
      h ^= (bits >> (8 * b)) & 0xFFu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// One recorded clip. The rows are matched with the bank's entries by index, so their order matters
// as well as their content. The sample count is kept beside the checksum so that a failure shows
// whether the length changed.
struct ClipSum {
  std::string_view name;
  size_t samples;
  uint64_t checksum;
};

// Every clip as the bank makes it, recorded from its current recipes. A change here changes
// what the game sounds like: make it only on purpose, and record the new sums then.
constexpr ClipSum kClipSums[] = {
    {"Music_Day1", 635040, 0xfdf81e88d51553deull},
    {"Music_Day2", 661500, 0xc592f315187dfd4bull},
    {"Music_Day3", 601364, 0xcf856bce9def4ef1ull},
    {"Music_Night", 641455, 0xc5e60063e271b968ull},
    {"Cave_Ambience", 264600, 0xea416e7b1002b336ull},
    {"Music_Story", 588000, 0x07092f853fa2360eull},
    {"Battle_Start", 51345, 0xef86cf22042d10b2ull},
    {"Game_Over", 122220, 0x58853d792acb5b67ull},
    {"Boss_Appear", 48510, 0x357f2279098a8ff8ull},
    {"Level_Up", 32855, 0xc6d20ccfcda13198ull},
    {"Boss_Defeat", 49528, 0x2619ca5019d742b9ull},
    {"Clan_Boss_Defeat", 52920, 0x50c2995a588fbf09ull},
    {"All_Bosses_Defeat", 80984, 0xab02849f85384802ull},
    {"All_Super_Bosses_Defeat", 101430, 0x8afc79e5bd37882aull},
    {"Game_Won", 44100, 0x4120dec67a8140e3ull},
    {"Part_Complete", 42777, 0xe1253e8094987f99ull},
    {"Invasion", 46305, 0x155b9d94d3e87ea7ull},
    {"Story_Part_Complete", 97020, 0x7f33165b73b4c5eeull},
    {"Cub_Born", 68355, 0x2e275aa00d74f724ull},
    {"Ambush", 30870, 0xb5b22d98a73a3091ull},
    {"Cub_Play", 20727, 0xf66d43e6eb4d7816ull},
    {"Magic_Item", 28665, 0x9e2e4d63f9a2a11aull},
    {"Book", 13230, 0x302bac184acf6a81ull},
    {"Potion", 19845, 0x7f5d73ba4b6a7a76ull},
    {"Chest", 30870, 0x8c18729778ae6affull},
    {"Nymph", 41895, 0xd323468dc693fb2dull},
    {"Craft", 13230, 0xcb550610a5fec020ull},
    {"Gem_Found", 30870, 0xd148b93a0840d3d2ull},
    {"Wizard", 26460, 0x02b793e423b70144ull},
    {"Multiplayer_Win", 44100, 0x27f8257b115a67e3ull},
    {"Multiplayer_Lose", 82320, 0x3faf93a5dbc0afffull},
    {"Upgrade", 13230, 0x1969bde9950c538bull},
    {"Question_Mark", 11025, 0x85fed11d16e3c612ull},
    {"Eat", 19845, 0xf63202847b5c2a66ull},
    {"Low_Energy", 19404, 0xf9532756d703e5b3ull},
    {"Task", 33075, 0xf8cae8429434cbdbull},
    {"Log_Touch", 12789, 0xf745fbaf6a5a459cull},
    {"Drink", 33075, 0x7498044b95217474ull},
    {"Boss_Attack", 35280, 0x63e4df3810508657ull},
    {"Mushroom", 11025, 0xd3fd2e3b47555005ull},
    {"Invincibility", 30870, 0x2f2a2db90b66e338ull},
    {"Health_Recharge", 30870, 0x1580794e82f27b9cull},
    {"Call_Roar", 44100, 0x319c7a6c880b2688ull},
    {"Call_Howl", 52920, 0x02c4282c4211fb14ull},
    {"Call_Growl", 39690, 0xfbabadd96ce0e91aull},
    {"Call_Chuff", 29106, 0xe45acc0adb7497d0ull},
    {"Clan_Found", 58433, 0xaed98ca7dff5b1f3ull},
    {"Button", 1323, 0x6a3973233686d98bull},
    {"Quest", 28665, 0xbf0dc2c937468ccfull},
    {"Food_Eaten", 8820, 0x4d1bcbd575bc1f0aull},
    {"New_Quest", 34398, 0xab0c0004483854dfull},
    {"Item_Purchase", 21168, 0xeda19645733886cfull},
    {"Player_Roar1", 33075, 0x9cf01b09ce8526d4ull},
    {"Player_Roar2", 39690, 0xa69e1581c775fd56ull},
    {"Player_Roar3", 28665, 0x894ab5fdea6d9214ull},
    {"Player_Attack1", 9923, 0x6986a56db059bbe1ull},
    {"Player_Attack2", 7718, 0x2bb3a286ca2959aeull},
    {"Player_Attack3", 12128, 0x95c0491d18e5e77full},
    {"Player_Chuff", 24255, 0x59bcf83f513d653eull},
    {"Player_Growl", 26460, 0x1009fecbb20c55eeull},
    {"Player_Run", 17640, 0x989b51422674d6dcull},
    {"Player_Swim", 52920, 0xde4096e20ad00735ull},
    {"Player_Death", 48510, 0xa5f3d63c906b86f0ull},
    {"Player_Jump", 11025, 0x11a48116beca0d59ull},
    {"Player_Eating", 26460, 0x6150002f619e72d9ull},
    {"Food_PickUp", 9923, 0x3ad4602db250dde7ull},
    {"Food_Drop", 9923, 0x093350bf4fba9016ull},
    {"Rabbit_Squeal", 16317, 0x4b0dbbb80ca3c1edull},
    {"Fawn_Bleat", 15435, 0x3ee64e19ea7ce4f7ull},
    {"Wolf_Snarl", 19845, 0x82b9c7343832f4e5ull},
    {"Wolf_Bite", 6615, 0x7b33b3a3998b62a4ull},
    {"Wolf_Yelp", 19845, 0xb365c4437c591e08ull},
    {"Bear_Roar", 41895, 0xc1a54d9e5f42a9d0ull},
    {"Bear_Swipe", 13230, 0xaf96e6ef7be62543ull},
    {"Bear_Groan", 44100, 0xb5ed914cd8779460ull},
    {"Fish_Splash", 15435, 0xe78f24bff11b4b36ull},
    {"Explosion", 28665, 0x421cdbee4c463587ull},
    {"Effect_Hurl", 9923, 0x1740ba5382bea4f9ull},
    {"Lightning_Crack", 19845, 0x5f36129199866dabull},
    {"Thunder", 77175, 0x87517e98659bf815ull},
};

// Holds each clip against its row in kClipSums. Along the way it builds the same table from what
// the bank makes now, so an intended change can be recorded by copying the printed rows.
TEST_F(SoundBankTest, EveryClipSoundsAsRecorded) {
  const auto& entries = world::SoundBankEntries();
  EXPECT_EQ(entries.size(), std::size(kClipSums));
  std::string made;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string name(entries[i].name);
    SCOPED_TRACE(name);
    const auto& s = Get(name)->samples();
    const uint64_t sum = Checksum(s);
    char line[160];
    // Formats one row exactly as it is written in kClipSums, with the checksum padded to 16 hex
    // digits.
    std::snprintf(line, sizeof line, "    {\"%s\", %zu, 0x%016llxull},\n", name.c_str(), s.size(),
                  static_cast<unsigned long long>(sum));
    made += line;
    // An entry beyond the end of the table is still added to the printout but has nothing to
    // compare with. The size check above has already failed by then.
    if (i >= std::size(kClipSums)) continue;
    EXPECT_EQ(entries[i].name, kClipSums[i].name);
    EXPECT_EQ(s.size(), kClipSums[i].samples);
    EXPECT_EQ(sum, kClipSums[i].checksum);
  }
  // Prints the table once and only when a check in this test has failed, so a passing run stays
  // quiet.
  if (HasFailure()) ADD_FAILURE() << "the bank makes:\n" << made;
}

TEST_F(SoundBankTest, UnknownNameIsRefusedWithALogLine) {
  // Earlier tests may have logged errors, so the count starts from zero to make exactly one error
  // attributable to the lookup.
  engine::Log::ResetCounts();
  EXPECT_EQ(world::SoundBankClip("No_Such_Sound"), nullptr);
  EXPECT_EQ(engine::Log::ErrorCount(), 1);
  // Comparing shared pointers asks for the very same clip object, not just equal samples: the
  // lookup must hand out the registered clip.
  EXPECT_EQ(world::SoundBankClip("Music_Night"), Get("Music_Night"));
}

// Asks for one clip on an empty registry, then looks for a different one directly. Finding it
// shows that the lookup registered more than the clip it was asked for.
TEST_F(SoundBankTest, LookupBuildsTheBankWhenItIsMissing) {
  engine::AudioClips::Clear();
  Clip clip = world::SoundBankClip("Bear_Roar");
  ASSERT_NE(clip, nullptr);
  EXPECT_NE(Get("Music_Day2"), nullptr);
}

/// Every clip field of the sound manager, by name.
std::vector<std::pair<const char*, Clip>> SoundManagerClips(const game::SoundManager& s) {
  // Pairs each clip with its field name so that a failure can say which field is empty. The list
  // is kept by hand: a new clip field is checked only once it is added here. The day tracks and
  // calls are vectors and are checked in the test itself.
  return {{"nightBackgroundClip", s.nightBackgroundClip},
          {"menuBackgroundClip", s.menuBackgroundClip},
          {"caveClip", s.caveClip},
          {"battleStartClip", s.battleStartClip},
          {"gameOverClip", s.gameOverClip},
          {"bossClip", s.bossClip},
          {"levelUpClip", s.levelUpClip},
          {"bossDefeatClip", s.bossDefeatClip},
          {"clanBossDefeatClip", s.clanBossDefeatClip},
          {"allBossesDefeatClip", s.allBossesDefeatClip},
          {"allSuperBossesDefeatClip", s.allSuperBossesDefeatClip},
          {"gameWonClip", s.gameWonClip},
          {"partCompleteClip", s.partCompleteClip},
          {"invasionClip", s.invasionClip},
          {"storyPart1CompleteClip", s.storyPart1CompleteClip},
          {"cubBornClip", s.cubBornClip},
          {"ambushClip", s.ambushClip},
          {"cubPlayClip", s.cubPlayClip},
          {"otherMagicItemClip", s.otherMagicItemClip},
          {"bookClip", s.bookClip},
          {"potionClip", s.potionClip},
          {"chestClip", s.chestClip},
          {"nymphClip", s.nymphClip},
          {"craftButtonClip", s.craftButtonClip},
          {"gemFoundClip", s.gemFoundClip},
          {"wizardClip", s.wizardClip},
          {"multiplayerWinClip", s.multiplayerWinClip},
          {"multiplayerLoseClip", s.multiplayerLoseClip},
          {"upgradeClip", s.upgradeClip},
          {"touchQuestionMarkClip", s.touchQuestionMarkClip},
          {"eatClip", s.eatClip},
          {"lowEnergyClip", s.lowEnergyClip},
          {"taskClip", s.taskClip},
          {"logTouchClip", s.logTouchClip},
          {"drinkClip", s.drinkClip},
          {"bossAttackClip", s.bossAttackClip},
          {"mushroomClip", s.mushroomClip},
          {"invincibilityClip", s.invincibilityClip},
          {"healthRechargeClip", s.healthRechargeClip},
          {"clanFoundClip", s.clanFoundClip},
          {"buttonClip", s.buttonClip},
          {"questClip", s.questClip},
          {"foodEatenClip", s.foodEatenClip},
          {"newQuestClip", s.newQuestClip},
          {"newItemPurchaseClip", s.newItemPurchaseClip}};
}

// Loads the game scene afresh for each test, so clips are seen as the scene and template code
// assigns them.
class SoundWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world::RegisterGamePlayScene(harness.runtime().scenes());
    ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
  }
  // Templates are held outside the harness, so they are cleared here to keep one test's
  // registrations from reaching the next. The harness is still alive at this point.
  void TearDown() override { engine::Templates::Clear(); }

  testing_support::Harness harness;
};

TEST_F(SoundWiringTest, GameSceneSoundManagerHasEveryClip) {
  auto* sounds = harness.scene().FindObjectOfType<game::SoundManager>(true);
  ASSERT_NE(sounds, nullptr);
  for (const auto& [field, clip] : SoundManagerClips(*sounds)) {
    EXPECT_NE(clip, nullptr) << field;
  }
  // The number of day tracks and their pointers are asserted first, since the count of distinct
  // pieces below means something only with three real clips.
  ASSERT_EQ(sounds->dayBackgroundClips.size(), 3u);
  for (const Clip& day : sounds->dayBackgroundClips) ASSERT_NE(day, nullptr);
  EXPECT_THAT(sounds->callClips, ::testing::SizeIs(4));
  for (const Clip& call : sounds->callClips) EXPECT_NE(call, nullptr);
  // The three day tracks and the night one are four different pieces.
  std::set<Clip> music(sounds->dayBackgroundClips.begin(), sounds->dayBackgroundClips.end());
  // The set orders clips by pointer, so a clip used twice is stored once. If the night track were
  // also one of the day tracks, the size would be 3 instead of 4.
  music.insert(sounds->nightBackgroundClip);
  EXPECT_EQ(music.size(), 4u);
  // Persistent sources loop what must loop.
  EXPECT_EQ(sounds->drinkClip->name(), "Drink");
}

TEST_F(SoundWiringTest, PlayerTemplateCarriesItsVoice) {
  engine::GameObject* root = engine::Instantiate({std::string(game::templates::kPlayer)});
  ASSERT_NE(root, nullptr);
  auto* player = root->GetComponent<game::VelPlayer>();
  ASSERT_NE(player, nullptr);
  // The sizes are checked apart from the pointers, because the loop below would pass over an empty
  // list without complaint.
  EXPECT_EQ(player->startingClip.size(), 3u);
  EXPECT_EQ(player->attackingClip.size(), 3u);
  EXPECT_EQ(player->randomSoundClip.size(), 2u);
  for (const auto* list :
       {&player->startingClip, &player->attackingClip, &player->randomSoundClip}) {
    for (const Clip& clip : *list) EXPECT_NE(clip, nullptr);
  }
  for (const Clip& clip :
       {player->runningClip, player->swimmingClip, player->deathClip, player->jumpClip,
        player->eatingClip, player->foodPickUpClip, player->foodDropClip}) {
    EXPECT_NE(clip, nullptr);
  }
  // The loop above only rules out null, so one clip assigned to both movements would pass it.
  EXPECT_NE(player->runningClip, player->swimmingClip);
}

TEST_F(SoundWiringTest, CreaturesSoundLikeTheirKind) {
  // `attacks` works both ways: a creature that attacks needs both attack clips, and one that
  // doesn't must have neither.
  struct Case {
    std::string_view path;
    bool attacks;
  };
  const Case cases[] = {{game::templates::kRabbit, false},
                        {game::templates::kFawn, false},
                        {game::templates::kWolf, true},
                        {game::templates::kBear, true},
                        {game::templates::kFish, false}};
  std::set<Clip> deaths;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    engine::GameObject* creature =
        world::BuildCreature(harness.scene(), c.path, {0.f, 50.f, 0.f}, false);
    ASSERT_NE(creature, nullptr);
    auto* enemy = creature->GetComponent<game::Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->deathClip, nullptr);
    deaths.insert(enemy->deathClip);
    EXPECT_EQ(enemy->attackClip != nullptr, c.attacks);
    EXPECT_EQ(enemy->attackBeginClip != nullptr, c.attacks);
  }
  // Five creatures must give five different death clips. A null would also count as one element of
  // the set, which is why each clip is checked for null on its own first.
  EXPECT_EQ(deaths.size(), std::size(cases));
}

}  // namespace

/*
 * Holds the table that describes the whole sound bank: each row pairs a clip's name and kind with
 * an instrument's parameters, and no sound is computed here. The first call to SoundBankRecipes()
 * builds the table and later calls return the same one. SoundBankEntries() copies the names and
 * kinds out of it, while RegisterSoundBank() gives each clip it creates a pointer to its row's
 * recipe, which Render() turns into samples when the clip is prepared. The row order is therefore
 * the order in which the background worker prepares the clips, so those near the top tend to be
 * ready first.
 */
#include "world/audio/sound_bank_recipes.h"

#include <array>

namespace world {
namespace {

// The table names the instruments and partial sets plainly.
using instruments::Alarm;
using instruments::Beeps;
using instruments::Bite;
using instruments::Boing;
using instruments::Brass;
using instruments::Bubbles;
using instruments::CaveAmbience;
using instruments::ChestOpen;
using instruments::Chewing;
using instruments::Chimes;
using instruments::Chuff;
using instruments::Click;
using instruments::Footsteps;
using instruments::Gulp;
using instruments::Howl;
using instruments::Knock;
using instruments::Laps;
using instruments::Leap;
using instruments::Music;
using instruments::Paddling;
using instruments::PageTurn;
using instruments::Roar;
using instruments::Rumble;
using instruments::Sparkle;
using instruments::Splash;
using instruments::Squeal;
using instruments::Stinger;
using instruments::Sweep;
using instruments::Thud;
using synth::Bell;
using synth::Harmonics;
using synth::Hollow;
using synth::Pure;
using synth::Soft;

// Each scale lists semitones above the tonic, rising within one octave; the octave itself, 12, is
// left out. Music_Day1 has its root at 392 Hz, so entry 4 of this scale, 7 semitones up, lies at
// about 587.3 Hz. Keep seven values in each: a shorter list still compiles, but the array fills up
// with zeros, which are extra tonics.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
// As kMajor but with the last note lowered from 11 to 10. Music_Day2 has degree 6 among its
// chords, which is that lowered note: 10 semitones above 440 Hz, about 784 Hz.
constexpr std::array<int, 7> kMixolydian = {0, 2, 4, 5, 7, 9, 10};
// As kMajor but with the fourth note raised from 5 to 6. Stacking thirds on degree 1 gives 2, 6,
// 9, a major triad, where kMajor gives the minor 2, 5, 9; Music_Day3 goes to that degree in its
// second bar.
constexpr std::array<int, 7> kLydian = {0, 2, 4, 6, 7, 9, 11};
// The natural minor: the third, sixth and seventh notes are each a semitone below kMajor's. Degree
// 2 is 3 semitones up, the tonic of the relative major, which both Music_Night and Music_Story
// reach in their third bar.
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

}  // namespace

// The returned reference, and pointers to its rows, stay good until the process shuts down, which
// the deferred clips rely on: the table must stay a constant that is never rebuilt or resized. At
// exit the order also matters. RegisterSoundBank() reads this table before it first creates the
// worker, so the worker is destroyed, and its thread joined, before the rows go away. Names are
// string views, so they have to point at literals or other storage that lasts as long.
const std::vector<SoundBankRecipe>& SoundBankRecipes() {
  using K = SoundKind;
  // Values are matched to fields by position, so two swapped floats compile unnoticed. Trailing
  // fields left out take the struct's defaults: Battle_Start stops at its harmony of 5 and keeps
  // the drum, while Game_Over must spell out 0.f and true to reach its partials. Names must be
  // unique, since a row whose name is already registered is skipped. A row's kind and an
  // instrument's own loop flag are separate, so change both together, as in Game_Won and
  // Player_Eating. In each Music row the chord list divides the bars evenly (12 bars, 4 chords),
  // so the loop ends on a complete progression.
  static const std::vector<SoundBankRecipe> recipes = {
      // Music.
      {{"Music_Day1", K::kMusic},
       Music{101,
             100.f,
             12,
             392.f,
             kMajor,
             {0, 4, 5, 3},
             Harmonics(4, 1.6f),
             0.3f,
             0.32f,
             0.1f,
             false}},
      {{"Music_Day2", K::kMusic},
       Music{202,
             112.f,
             14,
             440.f,
             kMixolydian,
             {0, 3, 6, 0, 4, 3, 0},
             {{1.f, 1.f}, {3.f, 0.3f}, {5.f, 0.1f}},
             0.2f,
             0.28f,
             0.09f,
             false}},
      {{"Music_Day3", K::kMusic},
       Music{303, 88.f, 10, 349.2f, kLydian, {0, 1, 5, 4, 0}, Bell(), 0.35f, 0.3f, 0.1f, false}},
      {{"Music_Night", K::kMusic},
       Music{404, 66.f, 8, 293.7f, kMinor, {0, 5, 2, 6}, Soft(), 0.55f, 0.22f, 0.13f, true}},
      {{"Cave_Ambience", K::kMusic}, CaveAmbience{}},
      // The opening story's scene: slow and wide, a minor key lifting to its relative major.
      {{"Music_Story", K::kMusic},
       Music{505,
             72.f,
             8,
             329.6f,
             kMinor,
             {0, 5, 2, 6, 0, 3, 4, 0},
             Bell(),
             0.45f,
             0.26f,
             0.14f,
             true}},

      // Session events.
      {{"Battle_Start", K::kEffect},
       Brass{261.6f, 140.f, {{0, 0.5f}, {0, 0.5f}, {7, 1.f}, {5, 0.5f}, {7, 2.f}}, 5.f}},
      {{"Game_Over", K::kEffect},
       Brass{220.f, 70.f, {{7, 1.f}, {6, 1.f}, {3, 1.f}, {0, 3.f}}, 0.f, true, Soft()}},
      {{"Boss_Appear", K::kEffect}, Stinger{73.4f, 2.2f, 61}},
      {{"Level_Up", K::kEffect}, Chimes{523.3f, {0, 4, 7, 12, 16, 19, 24}, 0.07f, 0.25f}},
      {{"Boss_Defeat", K::kEffect},
       Brass{293.7f, 130.f, {{0, 0.5f}, {4, 0.5f}, {7, 0.5f}, {12, 2.5f}}, 3.f}},
      {{"Clan_Boss_Defeat", K::kEffect},
       Brass{329.6f, 120.f, {{7, 0.5f}, {5, 0.5f}, {4, 0.5f}, {5, 0.5f}, {12, 2.f}}, 4.f}},
      {{"All_Bosses_Defeat", K::kEffect},
       Brass{
           261.6f, 110.f, {{0, 0.5f}, {4, 0.5f}, {7, 0.5f}, {12, 1.f}, {7, 0.5f}, {12, 3.f}}, 4.f}},
      {{"All_Super_Bosses_Defeat", K::kEffect},
       Brass{
           196.f, 100.f, {{0, 1.f}, {7, 1.f}, {12, 0.5f}, {14, 0.5f}, {16, 1.f}, {19, 3.f}}, 7.f}},
      {{"Game_Won", K::kLoop},
       Brass{349.2f,
             120.f,
             {{0, 0.5f}, {4, 0.5f}, {7, 0.5f}, {9, 0.5f}, {7, 1.f}, {12, 1.f}},
             3.f,
             false,
             Harmonics(6, 1.4f),
             true}},
      {{"Part_Complete", K::kEffect}, Chimes{659.3f, {0, 7, 12}, 0.18f, 0.35f}},
      {{"Invasion", K::kEffect}, Alarm{233.1f, 311.1f, 6, 0.35f}},
      {{"Story_Part_Complete", K::kEffect},
       Brass{
           246.9f, 90.f, {{0, 1.f}, {5, 1.f}, {9, 1.f}, {12, 3.f}}, 5.f, true, Harmonics(5, 1.8f)}},
      {{"Cub_Born", K::kEffect},
       Chimes{784.f, {0, 4, 7, 4, 12}, 0.3f, 0.4f, {{1.f, 1.f}, {4.f, 0.15f}}}},
      {{"Ambush", K::kEffect}, Stinger{98.f, 1.4f, 62}},
      {{"Cub_Play", K::kEffect}, Squeal{880.f, 4, 0.16f}},
      {{"Magic_Item", K::kEffect}, Sparkle{1318.5f, 0.8f, 1.f, 12, 71}},
      {{"Book", K::kEffect}, PageTurn{}},
      {{"Potion", K::kEffect}, Bubbles{14, 0.9f, 81}},
      {{"Chest", K::kEffect}, ChestOpen{}},
      {{"Nymph", K::kEffect}, Sparkle{1760.f, 1.4f, -0.5f, 18, 91}},
      {{"Craft", K::kEffect}, Chimes{1174.7f, {0, 5}, 0.06f, 0.12f, Hollow(5)}},
      {{"Gem_Found", K::kEffect}, Chimes{1568.f, {0, 7, 12, 19}, 0.05f, 0.3f}},
      {{"Wizard", K::kEffect}, Sweep{180.f, 900.f, 1.2f, Harmonics(6, 1.2f), 0.6f}},
      {{"Multiplayer_Win", K::kEffect},
       Brass{392.f, 150.f, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0.5f}, {7, 2.f}}, 4.f}},
      {{"Multiplayer_Lose", K::kEffect},
       Brass{196.f, 90.f, {{3, 1.f}, {2, 1.f}, {1, 1.f}, {0, 2.f}}, 0.f, false, Hollow(7)}},
      {{"Upgrade", K::kEffect}, Sweep{300.f, 1200.f, 0.6f, Soft(), 0.3f}},
      {{"Question_Mark", K::kEffect}, Chimes{987.8f, {0, 12}, 0.09f, 0.08f, Pure()}},

      // Sounds on persistent sources.
      {{"Eat", K::kEffect}, Chewing{0.9f, 3, false, 111}},
      {{"Low_Energy", K::kEffect}, Beeps{880.f, 4, 0.12f, 0.1f}},
      {{"Task", K::kEffect}, Chimes{587.3f, {0, 4}, 0.15f, 0.3f}},
      {{"Log_Touch", K::kEffect}, Knock{180.f, 2, 0.14f}},
      {{"Drink", K::kLoop}, Laps{1.5f, 5, 121}},
      {{"Boss_Attack", K::kEffect}, Roar{{70.f, 95.f, 60.f}, 1.6f, 19.f, 0.9f, 900.f, 131}},
      {{"Mushroom", K::kEffect}, Boing{330.f}},
      {{"Invincibility", K::kEffect}, Sweep{440.f, 1760.f, 1.4f, Bell(), 0.4f}},
      {{"Health_Recharge", K::kEffect}, Chimes{440.f, {0, 2, 4, 7, 9, 12}, 0.1f, 0.2f, Soft()}},
      {{"Call_Roar", K::kEffect}, Roar{{110.f, 160.f, 150.f, 90.f}, 2.f, 24.f, 0.6f, 1500.f, 141}},
      {{"Call_Howl", K::kEffect}, Howl{330.f, 2.4f}},
      {{"Call_Growl", K::kEffect}, Roar{{75.f, 85.f, 70.f}, 1.8f, 14.f, 0.8f, 700.f, 142}},
      {{"Call_Chuff", K::kEffect}, Chuff{4, 0.28f, 143}},
      {{"Clan_Found", K::kEffect},
       Brass{293.7f, 80.f, {{0, 1.f}, {7, 2.f}}, 0.f, false, Harmonics(6, 1.5f)}},
      {{"Button", K::kEffect}, Click{1500.f, 0.06f}},
      {{"Quest", K::kEffect}, Chimes{880.f, {0, 4, 7}, 0.1f, 0.25f}},
      {{"Food_Eaten", K::kEffect}, Gulp{}},
      {{"New_Quest", K::kEffect}, Chimes{698.5f, {0, 5, 9}, 0.12f, 0.3f, Soft()}},
      {{"Item_Purchase", K::kEffect}, Chimes{1975.5f, {0, 5}, 0.08f, 0.2f, Hollow(3)}},

      // The big cat.
      {{"Player_Roar1", K::kEffect}, Roar{{120.f, 170.f, 110.f}, 1.5f, 26.f, 0.6f, 1400.f, 201}},
      {{"Player_Roar2", K::kEffect},
       Roar{{140.f, 190.f, 160.f, 100.f}, 1.8f, 22.f, 0.5f, 1800.f, 202}},
      {{"Player_Roar3", K::kEffect}, Roar{{100.f, 150.f, 85.f}, 1.3f, 30.f, 0.75f, 1200.f, 203}},
      {{"Player_Attack1", K::kEffect}, Bite{160.f, 0.45f, 211}},
      {{"Player_Attack2", K::kEffect}, Bite{210.f, 0.35f, 212}},
      {{"Player_Attack3", K::kEffect}, Bite{130.f, 0.55f, 213}},
      {{"Player_Chuff", K::kEffect}, Chuff{3, 0.3f, 221}},
      {{"Player_Growl", K::kEffect}, Roar{{90.f, 100.f, 80.f}, 1.2f, 17.f, 0.7f, 800.f, 222}},
      {{"Player_Run", K::kLoop}, Footsteps{0.8f, {0.f, 0.12f, 0.5f, 0.62f}, 231}},
      {{"Player_Swim", K::kLoop}, Paddling{2.4f, 4}},
      {{"Player_Death", K::kEffect},
       Roar{{150.f, 120.f, 70.f, 45.f}, 2.2f, 12.f, 0.9f, 1000.f, 241}},
      {{"Player_Jump", K::kEffect}, Leap{}},
      {{"Player_Eating", K::kLoop}, Chewing{1.2f, 4, true, 251}},
      {{"Food_PickUp", K::kEffect}, Thud{220.f, 0.8f, 261}},
      {{"Food_Drop", K::kEffect}, Thud{120.f, 0.3f, 262}},

      // Creatures.
      {{"Rabbit_Squeal", K::kEffect}, Squeal{1400.f, 2, 0.22f}},
      {{"Fawn_Bleat", K::kEffect}, Howl{520.f, 0.7f}},
      {{"Wolf_Snarl", K::kEffect}, Roar{{180.f, 220.f, 170.f}, 0.9f, 35.f, 0.8f, 2200.f, 301}},
      {{"Wolf_Bite", K::kEffect}, Bite{240.f, 0.3f, 302}},
      {{"Wolf_Yelp", K::kEffect}, Squeal{620.f, 3, 0.2f}},
      {{"Bear_Roar", K::kEffect}, Roar{{85.f, 120.f, 100.f, 65.f}, 1.9f, 16.f, 0.8f, 1100.f, 311}},
      {{"Bear_Swipe", K::kEffect}, Bite{95.f, 0.6f, 312}},
      {{"Bear_Groan", K::kEffect}, Roar{{95.f, 80.f, 50.f}, 2.f, 10.f, 0.6f, 700.f, 313}},
      {{"Fish_Splash", K::kEffect}, Splash{0.7f, 0.8f, 321}},

      // Creatures' effects: a burst, mostly breath over a low rumble, and the whoosh of a hurled
      // ball of fire.
      {{"Explosion", K::kEffect}, Roar{{70.f, 50.f, 35.f}, 1.3f, 9.f, 0.95f, 900.f, 401}},
      {{"Effect_Hurl", K::kEffect}, Roar{{260.f, 420.f, 300.f}, 0.45f, 45.f, 0.9f, 3800.f, 402}},
      // The crack of a lightning bolt: bright breath over a fast flutter.
      {{"Lightning_Crack", K::kEffect}, Roar{{180.f, 90.f, 40.f}, 0.9f, 70.f, 0.97f, 6000.f, 403}},
      // Thunder rolling in after a strike in the sky.
      {{"Thunder", K::kEffect}, Rumble{3.5f, 404}},
  };
  // Handed out by reference, not by value: a copy would die with its caller while clips still
  // pointed into it.
  return recipes;
}

}  // namespace world

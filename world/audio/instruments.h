#pragma once

// The sound bank's instruments. Each is a parameter set; Render() turns one into a finished
// clip's samples (at synth::kSampleRate, scaled to synth::kPeak). Times are in seconds,
// pitches in Hz, seeds pick the noise and the random choices.

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "world/audio/synth.h"

namespace world::instruments {

using synth::Partials;

// [SECTION] Animal voices

/// Roars and growls: a buzzy voiced tone with a wobbling pitch, plus breath noise, both
/// fluttering at the rasp rate.
struct Roar {
  std::vector<float> pitch;  // Hz over the sound
  float length;
  float rasp;      // Hz of the throat's flutter
  float breath;    // noise level against the voiced part
  float noiseCut;  // Hz, brightness of the breath
  uint32_t seed;
};

/// A snap of teeth: a noise crack over a falling thump, with a snarl before it.
struct Bite {
  float snarlPitch;
  float length;
  uint32_t seed;
};

/// A rising then falling wail with a slow vibrato.
struct Howl {
  float base;
  float length;
};

/// A short puffed snort, repeated.
struct Chuff {
  int puffs;
  float spacing;
  uint32_t seed;
};

/// High squeaks: a small animal's cry.
struct Squeal {
  float pitch;
  int cries;
  float spacing;
};

// [SECTION] Water

/// Something breaking the surface, with drops falling back.
struct Splash {
  float length;
  float size;  // brightness of the splash, 1 for a big one
  uint32_t seed;
};

/// Tongue laps at a water's edge, as a seamless loop.
struct Laps {
  float length;
  int laps;
  uint32_t seed;
};

/// Paddling strokes through water, as a seamless loop.
struct Paddling {
  float length;
  int strokes;
};

// [SECTION] Bodies and things

/// Paw falls: a low thud with a scuff of dirt each, as a seamless loop.
struct Footsteps {
  float length;
  std::vector<float> steps;  // when each paw falls, as a share of the length
  uint32_t seed;
};

/// Crunching chews, as a seamless loop when `loop`.
struct Chewing {
  float length;
  int chews;
  bool loop;
  uint32_t seed;
};

/// A knock on something hollow: wood, a log, a lid.
struct Knock {
  float pitch;
  int knocks;
  float spacing;
};

/// A low soft impact: something set down on the ground.
struct Thud {
  float pitch;
  float rustle;  // level of the leaves it lands in
  uint32_t seed;
};

/// A swallow: a falling bubbly tone over a wet click.
struct Gulp {};

/// A swish of air with a grunt: leaving the ground.
struct Leap {};

/// A page turning: a bright sweeping rustle.
struct PageTurn {};

/// A slow creak of a hinge, then a bright chime from inside.
struct ChestOpen {};

/// Bubbles rising in a bottle.
struct Bubbles {
  int count;
  float length;
  uint32_t seed;
};

/// A springy pop: pitch bounces down and up.
struct Boing {
  float pitch;
};

/// Thunder: a brief crack, then low rolls of rumble that swell and die away over the length.
struct Rumble {
  float length;
  uint32_t seed;
};

// [SECTION] Tunes

struct Note {
  float semis;  // from the root
  float beats;
};

/// Struck notes one after the other, each left to ring.
struct Chimes {
  float root;
  std::vector<float> semis;
  float spacing;  // seconds between notes
  float ring;     // decay time constant
  Partials partials = synth::Bell();
};

/// Brassy notes in sequence, held ones with vibrato, over a drum hit.
struct Brass {
  float root;
  float bpm;
  std::vector<Note> melody;
  float harmony = 0.f;  // semitones below the melody of a second voice; 0 for none
  bool drum = true;
  Partials partials = synth::Harmonics(7, 1.3f);
  bool loop = false;  // trailing ring folds back onto the start
};

/// Evenly spaced beeps; the warning of an empty energy bar.
struct Beeps {
  float pitch;
  int count;
  float on;
  float off;
};

/// A glittering cloud of high bell notes, rising (`rise` > 0) or falling in pitch.
struct Sparkle {
  float root;
  float length;
  float rise;  // octaves over the length
  int notes;
  uint32_t seed;
};

/// A rising or falling swept tone with a fizz: magic, upgrades.
struct Sweep {
  float from;
  float to;
  float length;
  Partials partials;
  float fizz;  // level of the airy noise
};

/// Tiny clicks of the interface.
struct Click {
  float pitch;
  float length;
};

/// Low clustered brass and a noise hit: danger appears.
struct Stinger {
  float root;
  float length;
  uint32_t seed;
};

/// Two alternating horn notes: an alarm.
struct Alarm {
  float low;
  float high;
  int calls;
  float each;  // seconds per call
};

/// Water drips in a hollow with a deep drone, as a seamless loop.
struct CaveAmbience {};

// [SECTION] Music

/// A generated tune over a pad that swells through each bar's chord, a bass and a drone, as a
/// seamless loop a whole number of bars long.
struct Music {
  uint32_t seed;
  float bpm;
  int bars;
  float root;  // Hz of the key's tonic in the lead's octave
  std::array<int, 7> scale;
  std::vector<int> chords;  // scale degree of each bar's chord, repeating
  Partials lead;
  float rest;  // chance that an eighth is silent
  float leadGain;
  float padGain;
  bool stars;  // high bell notes between the phrases (the night's)
};

/// Any one instrument with its parameters: a recipe for one clip.
using Recipe =
    std::variant<Roar, Bite, Howl, Chuff, Squeal, Splash, Laps, Paddling, Footsteps, Chewing, Knock,
                 Thud, Gulp, Leap, PageTurn, ChestOpen, Bubbles, Boing, Rumble, Chimes, Brass,
                 Beeps, Sparkle, Sweep, Click, Stinger, Alarm, CaveAmbience, Music>;

/// The clip's samples.
std::vector<float> Render(const Recipe& recipe);

}  // namespace world::instruments

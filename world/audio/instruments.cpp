// The instruments' renderers, one Make() per parameter set of instruments.h.
//
// [SECTION] Animal voices: Roar, Bite, Howl, Chuff, Squeal
// [SECTION] Water: Splash, Laps, Paddling
// [SECTION] Bodies and things: Footsteps, Chewing, Knock, Thud, Gulp, Leap, PageTurn, ChestOpen,
//           Bubbles, Boing, Rumble
// [SECTION] Tunes: Chimes, Brass, Beeps, Sparkle, Sweep, Click, Stinger, Alarm, CaveAmbience
// [SECTION] Music

#include "world/audio/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace world::instruments {
namespace {

using synth::Bell;
using synth::Buffer;
using synth::Harmonics;
using synth::Hollow;
using synth::Noise;
using synth::Rng;
using synth::Semitones;
using synth::Soft;
using synth::Tone;

// [SECTION] Animal voices

std::vector<float> Make(const Roar& v) {
  // Voice and breath both span the whole buffer and flutter at the same rasp rate, which ties them
  // into one throat. The breath's upper cut closes to half by the end, so the roar darkens as it
  // dies.
  Buffer b(v.length, false);
  Tone body;
  body.length = v.length;
  body.pitch = v.pitch;
  body.partials = Harmonics(12, 0.9f);
  body.vibratoRate = 5.5f;
  body.vibratoDepth = 0.035f;
  body.tremoloRate = v.rasp;
  body.tremoloDepth = 0.45f;
  // An envelope is attack, a middle time and release, in seconds. The release here grows with the
  // roar: 0.9 s of a 2 s one.
  body.env = {0.09f, 0.f, v.length * 0.45f};
  b.Add(body);
  Noise breath;
  breath.length = v.length;
  breath.highCut = v.noiseCut;
  breath.highCutEnd = v.noiseCut * 0.5f;
  breath.lowCut = 120.f;
  breath.tremoloRate = v.rasp;
  breath.tremoloDepth = 0.6f;
  breath.env = {0.05f, 0.f, v.length * 0.5f};
  breath.gain = v.breath;
  breath.seed = v.seed;
  b.Add(breath);
  return b.Take();
}

std::vector<float> Make(const Bite& r) {
  // The names bind to the recipe's fields by position. Swapping two fields of the same type in the
  // struct would still compile here and silently exchange their meaning; the same holds for the
  // other renderers that unpack this way.
  const auto& [snarlPitch, length, seed] = r;
  Buffer b(length, false);
  Tone snarl;
  snarl.length = length * 0.55f;
  snarl.pitch = {snarlPitch, snarlPitch * 1.3f};
  snarl.partials = Harmonics(10, 1.f);
  snarl.tremoloRate = 32.f;
  snarl.tremoloDepth = 0.7f;
  snarl.env = {0.03f, 0.f, 0.08f};
  snarl.gain = 0.5f;
  b.Add(snarl);
  // The jaws shut halfway through, while the snarl runs to 0.55 of the length, so the two overlap
  // slightly. For 0.6 s the snap comes at 0.3 s and the snarl stops at 0.33 s. The thump needs
  // 0.14 s after the snap, hence a length of at least 0.28 s.
  const float snap = length * 0.5f;
  Noise crack;
  crack.start = snap;
  crack.length = 0.12f;
  crack.highCut = 6000.f;
  crack.lowCut = 500.f;
  crack.env = {0.002f, 0.03f, 0.03f};
  crack.seed = seed;
  b.Add(crack);
  Tone thump;
  thump.start = snap;
  thump.length = 0.14f;
  thump.pitch = {190.f, 55.f};
  thump.env = {0.002f, 0.05f, 0.04f};
  thump.gain = 0.9f;
  b.Add(thump);
  return b.Take();
}

std::vector<float> Make(const Howl& r) {
  const auto& [base, length] = r;
  Buffer b(length, false);
  Tone wail;
  wail.length = length;
  // The pitch rises quickly, hangs near its peak and falls back without reaching the start: a base
  // of 300 gives 300, 510, 540, 525 and 360.
  wail.pitch = {base, base * 1.7f, base * 1.8f, base * 1.75f, base * 1.2f};
  wail.partials = {{1.f, 1.f}, {2.f, 0.35f}, {3.f, 0.12f}, {4.f, 0.05f}};
  wail.vibratoRate = 5.f;
  wail.vibratoDepth = 0.02f;
  wail.env = {0.25f, 0.f, length * 0.35f};
  b.Add(wail);
  Noise air;
  air.length = length;
  air.highCut = 2500.f;
  air.lowCut = 600.f;
  air.env = {0.3f, 0.f, length * 0.4f};
  air.gain = 0.12f;
  air.seed = 41;
  b.Add(air);
  return b.Take();
}

std::vector<float> Make(const Chuff& r) {
  const auto& [puffs, spacing, seed] = r;
  // The extra 0.2 s leaves room for the last puff. With 3 puffs spaced 0.25 s apart the buffer is
  // 0.95 s and the last puff runs from 0.5 to 0.68 s.
  Buffer b(spacing * float(puffs) + 0.2f, false);
  for (int i = 0; i < puffs; ++i) {
    Noise puff;
    puff.start = spacing * float(i);
    puff.length = 0.18f;
    puff.highCut = 1800.f;
    puff.highCutEnd = 700.f;
    puff.lowCut = 150.f;
    puff.env = {0.01f, 0.06f, 0.06f};
    // A seed per puff keeps the row from repeating one identical burst of noise.
    puff.seed = seed + uint32_t(i);
    b.Add(puff);
    Tone grunt;
    grunt.start = puff.start;
    grunt.length = 0.15f;
    grunt.pitch = {140.f, 95.f};
    grunt.partials = Harmonics(6, 1.2f);
    grunt.env = {0.01f, 0.05f, 0.05f};
    grunt.gain = 0.4f;
    b.Add(grunt);
  }
  return b.Take();
}

std::vector<float> Make(const Squeal& r) {
  const auto& [pitch, cries, spacing] = r;
  Buffer b(spacing * float(cries) + 0.3f, false);
  for (int i = 0; i < cries; ++i) {
    Tone cry;
    cry.start = spacing * float(i);
    cry.length = spacing * 0.8f;
    cry.pitch = {pitch, pitch * 1.25f, pitch * 0.8f};
    cry.partials = {{1.f, 1.f}, {2.f, 0.3f}, {3.f, 0.1f}};
    cry.vibratoRate = 18.f;
    cry.vibratoDepth = 0.04f;
    cry.env = {0.015f, 0.f, spacing * 0.3f};
    // The cries fade by a fifth of full gain at a time: 1, 0.8, 0.6, 0.4, 0.2. The gain stays
    // above zero for up to five cries.
    cry.gain = 1.f - 0.2f * float(i);
    b.Add(cry);
  }
  return b.Take();
}

// [SECTION] Water

std::vector<float> Make(const Splash& r) {
  const auto& [length, size, seed] = r;
  Buffer b(length, false);
  Noise body;
  body.length = length;
  // The size sets how bright the splash opens; the cut it closes to is fixed, so big and small
  // splashes end alike.
  body.highCut = 6000.f * size;
  body.highCutEnd = 500.f;
  body.lowCut = 180.f;
  body.env = {0.004f, length * 0.25f, length * 0.3f};
  body.seed = seed;
  b.Add(body);
  // The drops draw from a generator seeded differently from the body's noise. For each drop the
  // start is drawn before the pitch, and changing that order changes the sound of an existing
  // seed.
  Rng rng(seed * 7u + 3u);
  for (int i = 0; i < 7; ++i) {
    Tone drop;
    drop.start = rng.Range(0.05f, length * 0.7f);
    drop.length = 0.05f;
    const float f = rng.Range(700.f, 1900.f);
    // The rising pitch makes the plink of a drop: one starting at 1000 ends at 1800.
    drop.pitch = {f, f * 1.8f};
    drop.env = {0.003f, 0.015f, 0.02f};
    drop.gain = 0.35f;
    b.Add(drop);
  }
  return b.Take();
}

std::vector<float> Make(const Laps& r) {
  const auto& [length, laps, seed] = r;
  Buffer b(length, true);
  Rng rng(seed);
  const float spacing = length / float(laps);
  for (int i = 0; i < laps; ++i) {
    // The jitter is at most 15% of the spacing, so laps keep their order and the last one stays
    // clear of the seam. With 8 laps in 2 s the spacing is 0.25 s, the last lap starts by 1.7875 s
    // and is over by 1.8775 s.
    const float at = spacing * float(i) + rng.Range(0.f, spacing * 0.15f);
    Tone blip;
    blip.start = at;
    blip.length = 0.09f;
    const float f = rng.Range(280.f, 360.f);
    blip.pitch = {f, f * 2.4f};
    blip.partials = Soft();
    blip.env = {0.004f, 0.03f, 0.03f};
    b.Add(blip);
    Noise slurp;
    // Starting 0.01 s late and lasting 0.08 s, the slurp ends together with the 0.09 s blip.
    slurp.start = at + 0.01f;
    slurp.length = 0.08f;
    slurp.highCut = 2400.f;
    slurp.lowCut = 400.f;
    slurp.env = {0.005f, 0.03f, 0.03f};
    slurp.gain = 0.5f;
    slurp.seed = seed + uint32_t(i) * 13u;
    b.Add(slurp);
  }
  return b.Take();
}

std::vector<float> Make(const Paddling& r) {
  const auto& [length, strokes] = r;
  Buffer b(length, true);
  const float spacing = length / float(strokes);
  for (int i = 0; i < strokes; ++i) {
    Noise stroke;
    stroke.start = spacing * float(i);
    stroke.length = spacing * 0.9f;
    stroke.highCut = 500.f;
    stroke.highCutEnd = 1800.f;
    stroke.lowCut = 150.f;
    // Attack and release take 0.85 of the spacing and the stroke lasts 0.9 of it, so it swells and
    // sinks fully before the next one starts.
    stroke.env = {spacing * 0.45f, 0.f, spacing * 0.4f};
    stroke.seed = 300u + uint32_t(i);
    b.Add(stroke);
    Tone bubble;
    bubble.start = stroke.start + spacing * 0.5f;
    bubble.length = 0.06f;
    // Successive bubbles climb by 90: the first goes from 500 to 950, the third from 680 to 1130.
    bubble.pitch = {500.f + 90.f * float(i), 950.f + 90.f * float(i)};
    bubble.env = {0.004f, 0.02f, 0.02f};
    bubble.gain = 0.25f;
    b.Add(bubble);
  }
  return b.Take();
}

// [SECTION] Bodies and things

std::vector<float> Make(const Footsteps& r) {
  const auto& [length, steps, seed] = r;
  Buffer b(length, true);
  Rng rng(seed);
  for (float at : steps) {
    Tone thud;
    // Steps are given as shares of the loop, not seconds: 0.25 in a 2 s loop lands at 0.5 s.
    // Changing the length therefore changes the pace and keeps the rhythm.
    thud.start = at * length;
    thud.length = 0.11f;
    const float f = rng.Range(95.f, 125.f);
    thud.pitch = {f, 45.f};
    thud.env = {0.003f, 0.035f, 0.03f};
    thud.gain = rng.Range(0.8f, 1.f);
    b.Add(thud);
    Noise scuff;
    scuff.start = thud.start;
    scuff.length = 0.08f;
    scuff.highCut = 1400.f;
    scuff.highCutEnd = 600.f;
    scuff.lowCut = 200.f;
    scuff.env = {0.002f, 0.025f, 0.03f};
    scuff.gain = 0.6f;
    // The pitch, the gain and this seed come from one generator in this order. An extra draw in
    // the loop would alter the steps that follow.
    scuff.seed = rng.NextBits();
    b.Add(scuff);
  }
  return b.Take();
}

std::vector<float> Make(const Chewing& r) {
  const auto& [length, chews, loop, seed] = r;
  Buffer b(length, loop);
  Rng rng(seed);
  const float spacing = length / float(chews);
  for (int i = 0; i < chews; ++i) {
    Noise crunch;
    // This jitter is in seconds, not a share of the spacing. With the chews at least 0.12 s apart,
    // the last one ends inside the buffer even at full jitter: 0.03 s plus the jaw's 0.09 s.
    crunch.start = spacing * float(i) + rng.Range(0.f, 0.03f);
    crunch.length = spacing * 0.6f;
    crunch.highCut = 3500.f;
    crunch.lowCut = 350.f;
    // The fast, deep flutter chops the noise into grains, which turns a hiss into a crunch.
    crunch.tremoloRate = 60.f;
    crunch.tremoloDepth = 0.8f;
    crunch.env = {0.005f, spacing * 0.2f, spacing * 0.2f};
    crunch.seed = rng.NextBits();
    b.Add(crunch);
    Tone jaw;
    jaw.start = crunch.start;
    jaw.length = 0.09f;
    jaw.pitch = {150.f, 80.f};
    jaw.env = {0.004f, 0.03f, 0.03f};
    jaw.gain = 0.5f;
    b.Add(jaw);
  }
  return b.Take();
}

std::vector<float> Make(const Knock& r) {
  const auto& [pitch, knocks, spacing] = r;
  Buffer b(spacing * float(knocks) + 0.3f, false);
  for (int i = 0; i < knocks; ++i) {
    Tone wood;
    wood.start = spacing * float(i);
    wood.length = 0.25f;
    wood.pitch = {pitch};
    // The upper partials are not whole multiples of the pitch, so the knock sounds like a struck
    // board and not like a note.
    wood.partials = {{1.f, 1.f}, {2.3f, 0.5f}, {4.1f, 0.25f}};
    wood.env = {0.001f, 0.045f, 0.05f};
    b.Add(wood);
    Noise tap;
    tap.start = wood.start;
    tap.length = 0.03f;
    tap.highCut = 5000.f;
    tap.lowCut = 1000.f;
    tap.env = {0.001f, 0.008f, 0.01f};
    tap.gain = 0.6f;
    tap.seed = 90u + uint32_t(i);
    b.Add(tap);
  }
  return b.Take();
}

std::vector<float> Make(const Thud& r) {
  const auto& [pitch, rustle, seed] = r;
  Buffer b(0.45f, false);
  Noise leaves;
  leaves.length = 0.3f;
  leaves.highCut = 4500.f;
  leaves.lowCut = 800.f;
  leaves.tremoloRate = 40.f;
  leaves.tremoloDepth = 0.6f;
  leaves.env = {0.03f, 0.f, 0.15f};
  // The rustle is the gain of the leaves alone; at zero just the hit remains.
  leaves.gain = rustle;
  leaves.seed = seed;
  b.Add(leaves);
  Tone hit;
  // The leaves start first and the body lands 0.06 s into them, its pitch dropping to 0.45 of the
  // start, as from 120 to 54.
  hit.start = 0.06f;
  hit.length = 0.2f;
  hit.pitch = {pitch, pitch * 0.45f};
  hit.partials = Soft();
  hit.env = {0.003f, 0.06f, 0.05f};
  b.Add(hit);
  return b.Take();
}

std::vector<float> Make(const Gulp&) {
  Buffer b(0.4f, false);
  Tone swallow;
  swallow.length = 0.28f;
  // The recipe's values are not used: its type picks this overload, and the fixed numbers and seed
  // give the same gulp at each render.
  swallow.pitch = {420.f, 180.f, 120.f};
  swallow.partials = Soft();
  swallow.env = {0.01f, 0.f, 0.12f};
  b.Add(swallow);
  Noise wet;
  wet.start = 0.02f;
  wet.length = 0.1f;
  wet.highCut = 2500.f;
  wet.lowCut = 300.f;
  wet.env = {0.003f, 0.03f, 0.04f};
  wet.gain = 0.4f;
  wet.seed = 17;
  b.Add(wet);
  return b.Take();
}

std::vector<float> Make(const Leap&) {
  Buffer b(0.5f, false);
  Noise whoosh;
  whoosh.length = 0.45f;
  whoosh.highCut = 600.f;
  whoosh.highCutEnd = 3200.f;
  whoosh.lowCut = 250.f;
  // The slow attack lets the rush of air build up behind the grunt, which starts at once, while
  // the opening upper cut brightens it.
  whoosh.env = {0.15f, 0.f, 0.2f};
  whoosh.seed = 5;
  b.Add(whoosh);
  Tone grunt;
  grunt.length = 0.16f;
  grunt.pitch = {170.f, 120.f};
  grunt.partials = Harmonics(8, 1.1f);
  grunt.env = {0.01f, 0.05f, 0.05f};
  grunt.gain = 0.6f;
  b.Add(grunt);
  return b.Take();
}

std::vector<float> Make(const PageTurn&) {
  Buffer b(0.6f, false);
  Noise page;
  page.length = 0.45f;
  page.highCut = 1800.f;
  page.highCutEnd = 7000.f;
  page.lowCut = 1200.f;
  page.tremoloRate = 25.f;
  page.tremoloDepth = 0.5f;
  page.env = {0.08f, 0.f, 0.2f};
  page.seed = 77;
  b.Add(page);
  Noise flop;
  // The page lands 0.03 s before the turning noise ends, so no gap separates them, and the flop is
  // over at 0.54 s, inside the 0.6 s buffer.
  flop.start = 0.42f;
  flop.length = 0.12f;
  flop.highCut = 1500.f;
  flop.lowCut = 200.f;
  flop.env = {0.003f, 0.03f, 0.04f};
  flop.gain = 0.7f;
  flop.seed = 78;
  b.Add(flop);
  return b.Take();
}

std::vector<float> Make(const ChestOpen&) {
  Buffer b(1.4f, false);
  Tone creak;
  creak.length = 0.6f;
  creak.pitch = {210.f, 260.f, 190.f, 240.f};
  creak.partials = Harmonics(14, 0.7f);
  creak.tremoloRate = 45.f;
  creak.tremoloDepth = 0.9f;
  creak.env = {0.05f, 0.f, 0.15f};
  creak.gain = 0.5f;
  b.Add(creak);
  for (int i = 0; i < 3; ++i) {
    Tone chime;
    // The first chime enters at 0.55 s, just before the creak stops at 0.6 s. The others follow
    // 0.08 s apart, at 4 and 8 semitones above the first.
    chime.start = 0.55f + 0.08f * float(i);
    chime.length = 0.8f;
    chime.pitch = {Semitones(1046.5f, float(i * 4))};
    chime.partials = Bell();
    chime.env = {0.003f, 0.25f, 0.2f};
    chime.gain = 0.5f;
    b.Add(chime);
  }
  return b.Take();
}

std::vector<float> Make(const Bubbles& r) {
  const auto& [count, length, seed] = r;
  Buffer b(length, false);
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    Tone bubble;
    // The longest bubble lasts 0.1 s, so stopping the starts 0.12 s before the end keeps each one
    // whole. The length must exceed 0.12 s. Starts are random, so bubbles may overlap and do not
    // sound in loop order.
    bubble.start = rng.Range(0.f, length - 0.12f);
    bubble.length = rng.Range(0.05f, 0.1f);
    const float f = rng.Range(350.f, 900.f);
    bubble.pitch = {f, f * 2.f};
    bubble.env = {0.003f, 0.025f, 0.02f};
    bubble.gain = rng.Range(0.5f, 1.f);
    b.Add(bubble);
  }
  return b.Take();
}

std::vector<float> Make(const Boing& r) {
  const auto& [pitch] = r;
  Buffer b(0.5f, false);
  Tone spring;
  spring.length = 0.45f;
  // It falls an octave and then bounces back by less each time: a pitch of 200 gives 400, 200,
  // 300, 200, 250.
  spring.pitch = {pitch * 2.f, pitch, pitch * 1.5f, pitch, pitch * 1.25f};
  spring.partials = Soft();
  spring.vibratoRate = 12.f;
  spring.vibratoDepth = 0.05f;
  spring.env = {0.005f, 0.15f, 0.1f};
  b.Add(spring);
  Noise pop;
  pop.length = 0.03f;
  pop.highCut = 5000.f;
  pop.lowCut = 600.f;
  pop.env = {0.001f, 0.006f, 0.01f};
  pop.gain = 0.6f;
  pop.seed = 8;
  b.Add(pop);
  return b.Take();
}

std::vector<float> Make(const Rumble& r) {
  const auto& [length, seed] = r;
  Buffer b(length, false);
  // The crack, bright and brief.
  b.Add(Noise{.length = 0.3f,
              .highCut = 3500.f,
              .highCutEnd = 900.f,
              .env = {0.004f, 0.f, 0.25f},
              .gain = 0.45f,
              .seed = seed});
  // Two rolls of low noise at unrelated flutter rates, the second starting later: the rumble
  // comes in waves rather than as one hiss. Times are shares of the length.
  struct Roll {
    // The attack is the exception among the times: it is used as plain seconds, while from, to and
    // release are multiplied by the length.
    float from, to, cut, cutEnd, flutter, depth, attack, release, gain;
  };
  // In a 4 s rumble the first roll spans 0.06 to 3.26 s and the second 1.2 to 4 s, so they overlap
  // for about half of it.
  const Roll rolls[] = {{0.015f, 0.815f, 300.f, 100.f, 2.7f, 0.55f, 0.25f, 0.5f, 1.f},
                        {0.3f, 1.f, 180.f, 70.f, 1.3f, 0.7f, 0.4f, 0.45f, 0.8f}};
  uint32_t rollSeed = seed;
  for (const Roll& roll : rolls) {
    // Designated initialisers must follow the field order of Noise, and the fields left out keep
    // their defaults. Raising the seed before use gives the rolls seed + 1 and seed + 2, apart
    // from the crack's own seed.
    b.Add(Noise{.start = length * roll.from,
                .length = length * (roll.to - roll.from),
                .highCut = roll.cut,
                .highCutEnd = roll.cutEnd,
                .tremoloRate = roll.flutter,
                .tremoloDepth = roll.depth,
                .env = {roll.attack, 0.f, length * roll.release},
                .gain = roll.gain,
                .seed = ++rollSeed});
  }
  // Under it all, a low boom sliding down.
  b.Add(Tone{.start = 0.05f,
             .length = length * 0.6f,
             .pitch = {52.f, 40.f, 33.f},
             .partials = Soft(),
             .tremoloRate = 1.9f,
             .tremoloDepth = 0.5f,
             .env = {0.15f, 0.f, length * 0.4f},
             .gain = 0.35f});
  return b.Take();
}

// [SECTION] Tunes

std::vector<float> Make(const Chimes& c) {
  // A bell sounds for four times its ring, and the buffer is long enough for the last one: 3 notes
  // with spacing 0.1 and ring 0.3 make 1.5 s, the last bell running from 0.2 to 1.4 s.
  const float length = c.spacing * float(c.semis.size()) + c.ring * 4.f;
  Buffer b(length, false);
  for (size_t i = 0; i < c.semis.size(); ++i) {
    Tone bell;
    bell.start = c.spacing * float(i);
    bell.length = c.ring * 4.f;
    bell.pitch = {Semitones(c.root, c.semis[i])};
    bell.partials = c.partials;
    bell.env = {0.003f, c.ring, c.ring};
    b.Add(bell);
  }
  return b.Take();
}

std::vector<float> Make(const Brass& f) {
  const float beat = 60.f / f.bpm;
  float beats = 0.f;
  // The melody is summed first because the buffer needs its length before a note can go in. A loop
  // gets exactly the melody's time, so the beat carries over the seam; a one-shot gets 0.4 s more.
  for (const Note& n : f.melody) beats += n.beats;
  Buffer b(beats * beat + (f.loop ? 0.f : 0.4f), f.loop);
  float at = 0.f;
  for (const Note& n : f.melody) {
    const float length = n.beats * beat;
    // A harmony above zero adds a second, quieter voice that many semitones below the tune: with
    // 4, a note at 7 is doubled at 3. Zero leaves the tune alone.
    for (int voice = 0; voice < (f.harmony > 0.f ? 2 : 1); ++voice) {
      Tone horn;
      horn.start = at;
      horn.length = length * 0.95f;
      horn.pitch = {Semitones(f.root, n.semis - (voice == 1 ? f.harmony : 0.f))};
      horn.partials = f.partials;
      // Vibrato is kept for notes of a beat or longer; on short ones there is no time for it to be
      // heard.
      if (n.beats >= 1.f) {
        horn.vibratoRate = 5.5f;
        horn.vibratoDepth = 0.006f;
      }
      // The release shrinks on short notes so that it cannot swallow them: a 0.5 s note gets the
      // full 0.12 s, a 0.125 s one gets 0.05 s.
      horn.env = {0.02f, 0.f, std::min(0.12f, length * 0.4f)};
      horn.gain = voice == 0 ? 1.f : 0.55f;
      b.Add(horn);
    }
    // Advanced by the full length once both voices are in; the 5% trimmed from the horn is the gap
    // between notes.
    at += length;
  }
  // One drum stroke for the whole phrase, made of a falling boom and a short noise for the skin.
  if (f.drum) {
    Tone boom;
    boom.length = 0.5f;
    boom.pitch = {110.f, 55.f};
    boom.env = {0.002f, 0.15f, 0.1f};
    boom.gain = 1.2f;
    b.Add(boom);
    Noise skin;
    skin.length = 0.15f;
    skin.highCut = 2000.f;
    skin.lowCut = 100.f;
    skin.env = {0.002f, 0.04f, 0.05f};
    skin.gain = 0.6f;
    skin.seed = 12;
    b.Add(skin);
  }
  return b.Take();
}

std::vector<float> Make(const Beeps& r) {
  const auto& [pitch, count, on, off] = r;
  Buffer b((on + off) * float(count), false);
  for (int i = 0; i < count; ++i) {
    Tone beep;
    beep.start = (on + off) * float(i);
    beep.length = on;
    // The beeps alternate between the pitch and about three semitones below it: 1000, 840, 1000.
    // Even ones, the first included, take the higher pitch.
    beep.pitch = {pitch * (i % 2 == 0 ? 1.f : 0.84f)};
    beep.partials = Hollow(7);
    beep.env = {0.005f, 0.f, 0.02f};
    b.Add(beep);
  }
  return b.Take();
}

std::vector<float> Make(const Sparkle& r) {
  const auto& [root, length, rise, notes, seed] = r;
  Buffer b(length + 0.5f, false);
  Rng rng(seed);
  for (int i = 0; i < notes; ++i) {
    // The progress stays below 1, so the last glint starts before the length is up and its 0.5 s
    // fits in the added tail.
    const float p = float(i) / float(notes);
    Tone glint;
    glint.start = p * length;
    glint.length = 0.5f;
    // The rise is in octaves, with a random 0, 2, 4, 6 or 8 semitones on top. With a rise of 2, a
    // glint halfway through lies 12 to 20 semitones above the root.
    glint.pitch = {Semitones(root, rise * p * 12.f + float(rng.Below(5)) * 2.f)};
    glint.partials = Bell();
    glint.env = {0.002f, 0.1f, 0.1f};
    glint.gain = rng.Range(0.4f, 0.8f);
    b.Add(glint);
  }
  Noise shimmer;
  shimmer.length = length;
  shimmer.highCut = 9000.f;
  shimmer.lowCut = 4000.f;
  shimmer.env = {length * 0.3f, 0.f, length * 0.5f};
  shimmer.gain = 0.2f;
  shimmer.seed = seed + 1u;
  b.Add(shimmer);
  return b.Take();
}

std::vector<float> Make(const Sweep& r) {
  const auto& [from, to, length, partials, fizz] = r;
  Buffer b(length, false);
  Tone sweep;
  sweep.length = length;
  sweep.pitch = {from, to};
  sweep.partials = partials;
  sweep.vibratoRate = 9.f;
  sweep.vibratoDepth = 0.015f;
  sweep.env = {0.03f, 0.f, length * 0.4f};
  b.Add(sweep);
  Noise air;
  air.length = length;
  air.highCut = 2000.f;
  // The air brightens whichever way the tone slides; fizz sets how loud it is.
  air.highCutEnd = 8000.f;
  air.lowCut = 900.f;
  air.env = {length * 0.4f, 0.f, length * 0.4f};
  air.gain = fizz;
  air.seed = 33;
  b.Add(air);
  return b.Take();
}

std::vector<float> Make(const Click& r) {
  const auto& [pitch, length] = r;
  Buffer b(length, false);
  Tone tick;
  tick.length = length;
  tick.pitch = {pitch, pitch * 0.8f};
  tick.partials = Soft();
  tick.env = {0.001f, length * 0.25f, length * 0.3f};
  b.Add(tick);
  Noise edge;
  edge.length = 0.012f;
  edge.highCut = 7000.f;
  edge.lowCut = 2000.f;
  edge.env = {0.0005f, 0.003f, 0.004f};
  edge.gain = 0.5f;
  // The recipe has no seed, so the pitch supplies one. It is truncated to a whole number: clicks
  // at 800.2 and 800.9 share the same noise.
  edge.seed = static_cast<uint32_t>(pitch);
  b.Add(edge);
  return b.Take();
}

std::vector<float> Make(const Stinger& r) {
  const auto& [root, length, seed] = r;
  Buffer b(length, false);
  // Root, semitone and tritone clash on purpose of the interval, and the three slide down a
  // semitone together, so the dissonance holds to the end.
  for (float semis : {0.f, 1.f, 6.f}) {
    Tone brass;
    brass.length = length;
    brass.pitch = {Semitones(root, semis), Semitones(root, semis - 1.f)};
    brass.partials = Harmonics(9, 1.1f);
    brass.vibratoRate = 4.f;
    brass.vibratoDepth = 0.01f;
    brass.env = {0.02f, length * 0.5f, length * 0.3f};
    brass.gain = 0.5f;
    b.Add(brass);
  }
  Noise hit;
  hit.length = 0.4f;
  hit.highCut = 3000.f;
  hit.highCutEnd = 300.f;
  hit.lowCut = 60.f;
  hit.env = {0.002f, 0.1f, 0.1f};
  hit.seed = seed;
  b.Add(hit);
  return b.Take();
}

std::vector<float> Make(const Alarm& r) {
  const auto& [low, high, calls, each] = r;
  Buffer b(each * float(calls), false);
  for (int i = 0; i < calls; ++i) {
    Tone horn;
    horn.start = each * float(i);
    // Each call's slot includes its pause: with 0.5 s the horn sounds for 0.46 s and rests for
    // 0.04 s. The low note comes first.
    horn.length = each * 0.92f;
    horn.pitch = {i % 2 == 0 ? low : high};
    horn.partials = Harmonics(8, 1.f);
    horn.env = {0.03f, 0.f, 0.06f};
    b.Add(horn);
  }
  return b.Take();
}

std::vector<float> Make(const CaveAmbience&) {
  Buffer b(12.f, true);
  Tone drone;
  drone.length = b.seconds();
  // The drone fills the loop without a fade, so its wave must meet itself at the seam: 55 cycles a
  // second over 12 s is 660 whole cycles, and the hum's 82.5 makes 990. A pitch that did not fit
  // would click at the join.
  drone.pitch = {b.Periodic(55.f)};
  drone.partials = Soft();
  // A zero envelope, because a fade in or out would be heard as a dip each time the loop comes
  // round.
  drone.env = {0.f, 0.f, 0.f};
  drone.gain = 0.35f;
  b.Add(drone);
  Tone hum;
  hum.length = b.seconds();
  hum.pitch = {b.Periodic(82.5f)};
  hum.env = {0.f, 0.f, 0.f};
  // Three whole swells per loop, one every 4 s, so the tremolo also joins up at the seam.
  hum.tremoloRate = 1.f / b.seconds() * 3.f;
  hum.tremoloDepth = 0.6f;
  hum.gain = 0.2f;
  b.Add(hum);
  Rng rng(2024);
  for (int i = 0; i < 14; ++i) {
    const float at = rng.Range(0.f, b.seconds());
    const float f = rng.Range(900.f, 1700.f);
    for (int echo = 0; echo < 3; ++echo) {
      Tone drip;
      drip.start = at + 0.23f * float(echo);
      drip.length = 0.12f;
      drip.pitch = {f, f * 1.9f};
      drip.env = {0.002f, 0.03f, 0.04f};
      // The echoes weaken quickly: 0.5, then about 0.17, then 0.1, at intervals of 0.23 s and with
      // the pitch unchanged.
      drip.gain = 0.5f / float(1 + echo * 2);
      b.Add(drip);
    }
  }
  return b.Take();
}

// [SECTION] Music

float ScaleNote(const Music& s, int degree) {
  // Rounds down for negative degrees, where plain division would round towards zero. Degree -1
  // gives octave -1 and step 6, -7 gives octave -1 and step 0, -8 gives octave -2 and step 6. The
  // step thus stays within 0 to 6, and the scale needs seven entries.
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - octave * 7;
  return Semitones(s.root, float(octave * 12 + s.scale[static_cast<size_t>(step)]));
}

std::vector<float> Make(const Music& s) {
  // A bar has four beats and the buffer holds whole bars, so the loop keeps time: at 100 bpm a
  // beat is 0.6 s and a bar 2.4 s.
  const float beat = 60.f / s.bpm;
  const float bar = beat * 4.f;
  Buffer b(bar * float(s.bars), true);
  Rng rng(s.seed);

  Tone drone;
  drone.length = b.seconds();
  // Two octaves below the root, and fitted to the loop because it sounds across the seam.
  drone.pitch = {b.Periodic(s.root / 4.f)};
  drone.partials = {{1.f, 1.f}, {2.f, 0.25f}};
  drone.env = {0.f, 0.f, 0.f};
  drone.gain = 0.12f;
  b.Add(drone);

  // Pad chords, bass notes and lead notes recur through a track: each distinct one is rendered
  // once and mixed in wherever it plays.
  std::map<std::pair<int, int>, std::vector<float>> stamps;
  auto play = [&](int voice, int key, float start, float length, auto&& build) {
    // The voice number keeps pads, bass and lead apart when their keys coincide. The key must
    // cover whatever the build depends on, or a wrong stamp would be reused. The builds draw
    // nothing from the generator: a draw there would happen just on first use and shift the rest
    // of the track.
    std::vector<float>& stamp = stamps[{voice, key}];
    if (stamp.empty()) {
      Buffer one(length, false);
      build(one);
      stamp = one.TakeRaw();
    }
    b.Mix(stamp, start);
  };

  int degree = 7;
  for (int barIndex = 0; barIndex < s.bars; ++barIndex) {
    // The chords repeat when there are more bars than chords: 4 chords over 8 bars play twice. The
    // list must not be empty.
    const int chord = s.chords[static_cast<size_t>(barIndex) % s.chords.size()];
    const float barStart = bar * float(barIndex);
    // A pad enters a quarter bar early and lasts a bar and a half, so it overlaps the next by half
    // a bar and the chords cross-fade. In the first bar the start is negative, which Mix has to
    // accept.
    play(0, chord, barStart - bar * 0.25f, bar * 1.5f, [&](Buffer& pads) {
      for (int third = 0; third < 3; ++third) {
        Tone pad;
        pad.length = bar * 1.5f;
        // Stacks every second scale degree into a triad: chord 0 uses degrees -7, -5 and -3.
        // Halving the first one's frequency drops it a further octave and opens the chord.
        pad.pitch = {ScaleNote(s, chord + third * 2 - 7) / (third == 0 ? 2.f : 1.f)};
        pad.partials = {{1.f, 1.f}, {2.f, 0.2f}};
        pad.vibratoRate = 0.3f + 0.1f * float(third);
        pad.vibratoDepth = 0.003f;
        pad.env = {bar * 0.5f, 0.f, bar * 0.6f};
        pad.gain = s.padGain;
        pads.Add(pad);
      }
    });
    for (int half = 0; half < 2; ++half) {
      // The bass sits two octaves below the chord. In the second half of the bar it jumps up four
      // degrees, a fifth, on one draw in two; the first half makes no draw.
      const int root = chord - 14 + (half == 1 && rng.Below(2) == 0 ? 4 : 0);
      play(1, root, barStart + bar * 0.5f * float(half), bar * 0.5f, [&](Buffer& out) {
        Tone bass;
        bass.length = bar * 0.5f;
        bass.pitch = {ScaleNote(s, root)};
        bass.partials = Soft();
        bass.env = {0.01f, beat * 0.9f, beat * 0.3f};
        bass.gain = 0.55f;
        out.Add(bass);
      });
    }
    // The lead walks the scale by small steps and lands on the chord at the start of a bar.
    for (int eighth = 0; eighth < 8;) {
      // On even eighths a note spans one to three eighths, on odd ones just one. A span of 3 from
      // eighth 6 reaches into the next bar. Both paths below must advance by the span, since the
      // loop header does not.
      const int span = 1 + rng.Below(eighth % 2 == 0 ? 3 : 1);
      const bool downbeat = eighth == 0;
      if (!downbeat && rng.Range(0.f, 1.f) < s.rest) {
        eighth += span;
        continue;
      }
      if (downbeat) {
        // The first eighth cannot be a rest and restarts the melody on a chord tone above: chord 3
        // gives degree 10, 12 or 14.
        degree = chord + 7 + 2 * rng.Below(3);
      } else {
        // Moves by at most two degrees and stays within 3 to 13, so from 12 the lead can reach 10
        // to 13.
        degree = std::clamp(degree + rng.Below(5) - 2, 3, 13);
      }
      // Notes ring 1.4 times their place in the bar and so run into one another: at 120 bpm a span
      // of 2 fills 0.5 s but sounds for 0.7 s.
      const float length = beat * 0.5f * float(span) * 1.4f;
      // Degree and span share one key without clashing because the span stays below 8: degree 9
      // with span 2 is 74. Both matter, as the span sets the length and the vibrato.
      play(2, degree * 8 + span, barStart + beat * 0.5f * float(eighth), length, [&](Buffer& out) {
        Tone note;
        note.length = length;
        note.pitch = {ScaleNote(s, degree)};
        note.partials = s.lead;
        note.vibratoRate = 5.f;
        note.vibratoDepth = span > 1 ? 0.004f : 0.f;
        note.env = {0.012f, beat * 0.6f, beat * 0.25f};
        note.gain = s.leadGain;
        out.Add(note);
      });
      eighth += span;
    }
    if (s.stars && barIndex % 2 == 1) {
      Tone star;
      // Odd-numbered bars, counted from 0, get one star, two and a half, three or three and a half
      // beats in. It goes straight into the track, without a stamp.
      star.start = barStart + beat * (2.5f + float(rng.Below(3)) * 0.5f);
      star.length = bar;
      star.pitch = {ScaleNote(s, chord + 21 + 2 * rng.Below(3))};
      star.partials = Bell();
      star.env = {0.003f, beat * 1.2f, beat};
      star.gain = 0.18f;
      b.Add(star);
    }
  }
  return b.Take();
}

}  // namespace

std::vector<float> Render(const Recipe& recipe) {
  // The type held by the recipe picks the Make overload at compile time for each alternative, so a
  // new kind of recipe needs its own Make above, or this call does not compile.
  return std::visit([](const auto& r) { return Make(r); }, recipe);
}

}  // namespace world::instruments

#include "platform/audio/ClipLibrary.h"

#include <atomic>
#include <cmath>

#include "platform/audio/ClipSynth.h"

namespace curb {
namespace {

using Note = ClipSynth::Note;
constexpr int kRate = ClipLibrary::kSampleRate;

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double Pitch(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

AudioClip Click() {
  ClipSynth synth(kRate, 0.045);
  synth.Add({.length = 0.045, .hz = 2100, .amplitude = 0.6f, .attack = 0.001, .release = 0.02,
             .decay = 90, .harmonics = {1.0f, 0.2f}});
  synth.Add({.length = 0.03, .hz = 700, .amplitude = 0.3f, .attack = 0.001, .release = 0.015, .decay = 120});
  return synth.Finish("click", 0.7f);
}

AudioClip Coin() {
  const std::vector<float> bell = {1.0f, 0.3f, 0.12f, 0.05f};
  ClipSynth synth(kRate, 0.6);
  synth.Add({.length = 0.1, .hz = Pitch(83), .amplitude = 0.5f, .attack = 0.002, .release = 0.03,
             .harmonics = bell});
  synth.Add({.start = 0.085, .length = 0.5, .hz = Pitch(88), .amplitude = 0.55f, .attack = 0.002,
             .release = 0.15, .decay = 5, .harmonics = bell});
  return synth.Finish("coin", 0.8f);
}

AudioClip Win() {
  const std::vector<float> brass = {1.0f, 0.55f, 0.35f, 0.2f, 0.1f, 0.05f};
  ClipSynth synth(kRate, 1.55);
  const int run[] = {72, 76, 79};  // C E G, then the octave held over the chord
  for (int i = 0; i < 3; ++i) {
    synth.Add({.start = 0.13 * i, .length = 0.16, .hz = Pitch(run[i]), .amplitude = 0.35f,
               .attack = 0.01, .release = 0.05, .harmonics = brass});
  }
  for (int midi : {60, 64, 67, 72}) {
    synth.Add({.start = 0.39, .length = 1.16, .hz = Pitch(midi), .amplitude = 0.16f, .attack = 0.03,
               .release = 0.45, .decay = 1.2, .harmonics = brass});
  }
  synth.Add({.start = 0.39, .length = 1.16, .hz = Pitch(84), .amplitude = 0.35f, .attack = 0.02,
             .release = 0.5, .decay = 0.8, .vibratoHz = 5.5, .vibratoDepth = 0.004, .harmonics = brass});
  return synth.Finish("win", 0.8f);
}

AudioClip Fail() {
  const std::vector<float> muted = {1.0f, 0.45f, 0.25f, 0.12f};
  ClipSynth synth(kRate, 1.5);
  const int steps[] = {67, 66, 65};  // G, F sharp, F, then a sagging E
  for (int i = 0; i < 3; ++i) {
    synth.Add({.start = 0.3 * i, .length = 0.28, .hz = Pitch(steps[i]), .amplitude = 0.4f,
               .attack = 0.02, .release = 0.08, .harmonics = muted});
  }
  synth.Add({.start = 0.9, .length = 0.6, .hz = Pitch(64), .hzEnd = Pitch(62), .amplitude = 0.4f,
             .attack = 0.02, .release = 0.3, .vibratoHz = 6, .vibratoDepth = 0.012, .harmonics = muted});
  return synth.Finish("fail", 0.8f);
}

// Four chords, C, A minor, F, G, a second each: root and fifth in the bass, a soft
// arpeggio and a pad.
// Every note ends inside the loop, so the seam falls on silence.
AudioClip Music() {
  constexpr double kBar = 1.0;
  const int roots[] = {48, 45, 41, 43};
  const int chords[4][4] = {{72, 76, 79, 76}, {69, 72, 76, 72}, {65, 69, 72, 69}, {67, 71, 74, 71}};
  ClipSynth synth(kRate, 4 * kBar);
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * kBar;
    for (int half = 0; half < 2; ++half) {
      synth.Add({.start = at + half * 0.5, .length = 0.5, .hz = Pitch(roots[bar] + 7 * half),
                 .amplitude = 0.45f, .attack = 0.01, .release = 0.12, .decay = 2.5,
                 .harmonics = {1.0f, 0.35f, 0.1f}});
    }
    for (int step = 0; step < 4; ++step) {
      synth.Add({.start = at + step * 0.25, .length = 0.25, .hz = Pitch(chords[bar][step]),
                 .amplitude = 0.22f, .attack = 0.004, .release = 0.08, .decay = 6,
                 .harmonics = {1.0f, 0.15f, 0.05f}});
    }
    for (int tone = 0; tone < 3; ++tone) {
      synth.Add({.start = at, .length = kBar, .hz = Pitch(chords[bar][tone] - 12), .amplitude = 0.06f,
                 .attack = 0.25, .release = 0.35});
    }
  }
  return synth.Finish("music", 0.6f);
}

// One second of a four-cylinder idle: the firing order at 40 Hz with its harmonics, swelling at
// half-order. Whole-hertz partials over one second make the loop seamless at any pitch.
AudioClip Engine() {
  ClipSynth synth(kRate, 1.0);
  const float levels[] = {1.0f, 0.6f, 0.45f, 0.3f, 0.2f, 0.12f, 0.08f, 0.05f};
  for (int n = 1; n <= 8; ++n) synth.AddSteady(40.0 * n, levels[n - 1], 20, 0.35);
  synth.AddSteady(20, 0.3f);
  return synth.Finish("engine", 0.7f);
}

// A dull thump with a falling knock: a heart lost on an obstacle.
AudioClip Hit() {
  ClipSynth synth(kRate, 0.35);
  synth.Add({.length = 0.3, .hz = 150, .hzEnd = 60, .amplitude = 0.7f, .attack = 0.002, .release = 0.12,
             .decay = 9, .harmonics = {1.0f, 0.5f, 0.2f}});
  synth.Add({.length = 0.08, .hz = Pitch(62), .amplitude = 0.25f, .attack = 0.001, .release = 0.04, .decay = 30});
  return synth.Finish("hit", 0.85f);
}

// A rising rush: the car thrown forward by a boost pad.
AudioClip Boost() {
  ClipSynth synth(kRate, 0.5);
  synth.Add({.length = 0.45, .hz = 220, .hzEnd = 880, .amplitude = 0.5f, .attack = 0.01, .release = 0.15,
             .harmonics = {1.0f, 0.4f, 0.25f, 0.1f}});
  synth.Add({.start = 0.05, .length = 0.4, .hz = 330, .hzEnd = 1320, .amplitude = 0.25f, .attack = 0.01,
             .release = 0.15});
  return synth.Finish("boost", 0.75f);
}

// A short bright pip: the parking sensor's beep, and at a lower pitch the fuel pump's.
AudioClip Beep() {
  ClipSynth synth(kRate, 0.09);
  synth.Add({.length = 0.09, .hz = 1760, .amplitude = 0.6f, .attack = 0.004, .release = 0.03,
             .harmonics = {1.0f, 0.12f}});
  return synth.Finish("beep", 0.7f);
}

}  // namespace

namespace {
std::atomic<int> built{0};
}  // namespace

ClipLibrary::ClipLibrary() : clips_{Click(), Coin(), Win(), Fail(), Music(), Engine(), Hit(), Boost(), Beep()} { ++built; }

const ClipLibrary& ClipLibrary::Shared() {
  static const ClipLibrary library;
  return library;
}

int ClipLibrary::Built() { return built; }

const AudioClip* ClipLibrary::Find(std::string_view name) const {
  for (const AudioClip& clip : clips_) {
    if (clip.name == name) return &clip;
  }
  return nullptr;
}

}  // namespace curb

#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace curb {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Raised-cosine fades: unlike straight ramps they leave no corner for the ear to hear as a tick.
double Fade(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

// cos and sin of a phase that turns a little each sample, without a sine call per sample.
struct Phasor {
  double cos = 1, sin = 0;
  double turnCos = 1, turnSin = 0, hz = -1;
  long steps = 0;

  void Turn(double newHz, int rate) {
    if (newHz != hz) {
      hz = newHz;
      turnCos = std::cos(kTau * hz / rate);
      turnSin = std::sin(kTau * hz / rate);
    }
    const double c = cos * turnCos - sin * turnSin;
    sin = cos * turnSin + sin * turnCos;
    cos = c;
    if ((++steps & 1023) == 0) {  // keep rounding from growing or shrinking it
      const double length = std::hypot(cos, sin);
      cos /= length;
      sin /= length;
    }
  }
};

}  // namespace

ClipSynth::ClipSynth(int sampleRate, double seconds)
    : rate_(sampleRate), mix_(static_cast<size_t>(std::max(0.0, seconds) * sampleRate + 0.5), 0.0) {}

void ClipSynth::Add(const Note& note) {
  const auto first = static_cast<long>(std::lround(note.start * rate_));
  const auto count = static_cast<long>(std::lround(note.length * rate_));
  const auto begin = std::max(0L, first);
  const auto end = std::min(first + count, static_cast<long>(mix_.size()));
  const double dt = 1.0 / rate_;
  const double glide = count > 1 && note.hzEnd > 0 ? (note.hzEnd - note.hz) / (count - 1) : 0;
  // Partials at or above half the rate would fold back as harsh tones.
  const double top = std::max(note.hz, note.hzEnd) * (1 + note.vibratoDepth);
  size_t partials = 0;
  while (partials < note.harmonics.size() && top * static_cast<double>(partials + 1) < rate_ / 2.0) {
    ++partials;
  }
  const double decayStep = std::exp(-note.decay * dt);
  double decay = 1;
  Phasor fundamental;  // glides and vibrato stay smooth
  for (long i = 0; first + i < end; ++i) {
    const double t = static_cast<double>(i) * dt;
    double hz = note.hz + glide * static_cast<double>(i);
    if (note.vibratoDepth > 0) hz *= 1 + note.vibratoDepth * std::sin(kTau * note.vibratoHz * t);
    if (first + i >= begin) {
      double envelope = decay;
      if (t < note.attack) envelope *= Fade(t / note.attack);
      if (note.length - t < note.release) envelope *= Fade((note.length - t) / note.release);
      // sin(n x) by recurrence from sin x and cos x.
      const double c2 = 2 * fundamental.cos;
      double previous = 0, current = fundamental.sin, sample = 0;
      for (size_t h = 0; h < partials; ++h) {
        sample += note.harmonics[h] * current;
        const double next = c2 * current - previous;
        previous = current;
        current = next;
      }
      mix_[first + i] += note.amplitude * envelope * sample;
    }
    if (t > note.attack) decay *= decayStep;
    fundamental.Turn(hz, rate_);
  }
}

void ClipSynth::AddSteady(double hz, float amplitude, double swellHz, double swellDepth) {
  Phasor tone, swell;
  for (double& out : mix_) {
    out += amplitude * (1 - swellDepth * 0.5 * (1 - swell.cos)) * tone.sin;
    tone.Turn(hz, rate_);
    swell.Turn(swellHz, rate_);
  }
}

AudioClip ClipSynth::Finish(std::string name, float peak) const {
  AudioClip clip{std::move(name), rate_, {}};
  if (mix_.empty()) return clip;
  double mean = 0;
  for (double s : mix_) mean += s;
  mean /= static_cast<double>(mix_.size());
  double loudest = 0;
  for (double s : mix_) loudest = std::max(loudest, std::abs(s - mean));
  const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0.0;
  clip.samples.reserve(mix_.size());
  for (double s : mix_) clip.samples.push_back(static_cast<int16_t>(std::lround((s - mean) * scale)));
  return clip;
}

}  // namespace curb

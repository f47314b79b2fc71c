// Synthesis building blocks where a mistake is heard or breaks loading: a pattern loop that
// must repeat without a seam, pitch by resampling, the WAV bytes a device loads, the
// once-per-process cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/audio/synth.h"

namespace junk::synth {
namespace {

SoundBuffer Ping(double midi, double hold) {
  const double f = MidiToHz(midi);
  return Render(hold + 0.2, [f](double t) { return Sine(f * t) * Decay(t, 0.1); });
}

TEST(SynthTest, APatternLoopHasItsExactLengthAndItsTailsWrapOntoTheStart) {
  // Eight steps of 0.1 s; the last note rings 0.3 s past the loop's end.
  const SoundBuffer loop = RenderPattern(8, 0.1, {{0, 1, 69, 1.f}, {7, 1, 72, 1.f}}, Ping);
  ASSERT_EQ(loop.samples.size(), static_cast<size_t>(0.8 * kSampleRate));
  // Just before the second note the loop is nearly silent; the first note's start is not
  // the only thing at the start: the wrapped tail of the last one sounds under it.
  const SoundBuffer first = RenderPattern(8, 0.1, {{0, 1, 69, 1.f}}, Ping);
  double diff = 0;
  for (size_t i = 0; i < static_cast<size_t>(0.2 * kSampleRate); ++i) diff += std::fabs(loop.samples[i] - first.samples[i]);
  EXPECT_GT(diff, 100.0) << "the last note's tail is heard at the start";
  // The wrapped loop runs smoothly from its last sample into its first.
  EXPECT_LT(std::fabs(loop.samples.back() - loop.samples.front()), 0.1f);
}

TEST(SynthTest, ResamplingRaisesThePitchAndShortensTheSound) {
  const SoundBuffer a = Render(0.5, [](double t) { return Sine(441 * t); });
  struct Case {
    float pitch;
    size_t samples;
  } cases[] = {{2.f, 11025}, {0.5f, 44100}, {1.f, 22050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    const SoundBuffer r = Resample(a, c.pitch);
    EXPECT_EQ(r.samples.size(), c.samples);
    // 441 Hz at 44 100 samples a second is 100 samples a cycle; count rising zero crossings.
    int rises = 0;
    for (size_t i = 1; i < r.samples.size(); ++i) rises += r.samples[i - 1] < 0 && r.samples[i] >= 0;
    EXPECT_NEAR(rises, 441.0 * c.pitch * r.seconds(), 2);
  }
  EXPECT_TRUE(Resample(a, 0.f).samples.empty());
  EXPECT_TRUE(Resample(SoundBuffer{}, 1.5f).samples.empty());
}

TEST(SynthTest, TheWavBytesDescribeTheirSamplesAndClampWhatIsOutOfRange) {
  SoundBuffer b;
  b.samples = {0.f, 1.f, -1.f, 2.f, -3.f, 0.5f};
  const std::vector<uint8_t> wav = EncodeWav16(b);
  ASSERT_EQ(wav.size(), 44u + 12u);
  auto u32 = [&](size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | static_cast<uint32_t>(wav[at + 3]) << 24; };
  auto s16 = [&](size_t at) { return static_cast<int16_t>(wav[at] | wav[at + 1] << 8); };
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(s16(22), 1) << "mono";
  EXPECT_EQ(u32(24), static_cast<uint32_t>(kSampleRate));
  EXPECT_EQ(s16(34), 16) << "bits a sample";
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(40), 12u);
  const int16_t expected[] = {0, 32767, -32767, 32767, -32767, 16384};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(s16(44 + 2 * i), expected[i]) << i;
}

TEST(SynthTest, ACachedSoundIsRenderedOncePerProcess) {
  int renders = 0;
  auto make = [&] {
    ++renders;
    return Silence(0.01);
  };
  const SoundBuffer& a = Cached("synth-test-once", make);
  const SoundBuffer& b = Cached("synth-test-once", make);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(renders, 1);
  Cached("synth-test-other", make);
  EXPECT_EQ(renders, 2);
}

TEST(SynthTest, EnvelopesRiseFallAndEndWhenTheyShould) {
  const Adsr env{0.01f, 0.1f, 0.5f, 0.2f};
  struct Case {
    double t, hold;
    float level;
  } cases[] = {
      {0, 1, 0},        {0.005, 1, 0.5f},  {0.01, 1, 1},   {0.06, 1, 0.75f}, {0.5, 1, 0.5f},
      {1.1, 1, 0.25f},  {1.2, 1, 0},       {5, 1, 0},      {-1, 1, 0},
      {0.105, 0.005, 0.25f},  // let go during the attack: released from where it was
  };
  for (const Case& c : cases) EXPECT_NEAR(env.At(c.t, c.hold), c.level, 1e-4) << "t=" << c.t << " hold=" << c.hold;
}

TEST(SynthTest, FiltersPassTheirBandAndDampTheRest) {
  auto gain = [](auto filter, double hz) {
    SoundBuffer in = Render(0.5, [hz](double t) { return Sine(hz * t); });
    for (float& s : in.samples) s = filter.Process(s);
    in.samples.erase(in.samples.begin(), in.samples.begin() + kSampleRate / 10);  // settled
    return in.Rms() / (1 / std::sqrt(2.f));
  };
  EXPECT_GT(gain(LowPass(500), 100), 0.9f);
  EXPECT_LT(gain(LowPass(500), 8000), 0.1f);
  EXPECT_GT(gain(HighPass(500), 8000), 0.9f);
  EXPECT_LT(gain(HighPass(500), 30), 0.1f);
  EXPECT_GT(gain(BandPass(1000, 2), 1000), 0.8f);
  EXPECT_LT(gain(BandPass(1000, 2), 100), 0.2f);
  EXPECT_LT(gain(BandPass(1000, 2), 10000), 0.2f);
}

}  // namespace
}  // namespace junk::synth

// The SDL2_mixer back end: a missing device leaves the game silent with one warning, and a
// device that opens (SDL's dummy driver, which plays into nothing) takes effects and music.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/audio/sdl/mixer_audio.h"
#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

/// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    // The value is copied into a string before setenv() runs, which may invalidate the pointer
    // from getenv(). had_ tells a variable that was unset from one set to an empty string.
    if (const char* was = std::getenv("SDL_AUDIODRIVER")) old_ = was, had_ = true;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    // The environment is shared by the whole process, so a variable that was unset is removed
    // again and later tests find it as it was.
    if (had_)
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::string old_;
  bool had_ = false;
};

EffectDef Tone(const std::string& name) {
  EffectDef d;
  d.name = name;
  d.seconds = 0.05f;
  d.pitchJitter = 0.1f;
  d.render = [] { return synth::Render(0.05, [](double t) { return 0.3f * synth::Sine(880 * t); }); };
  return d;
}

class MixerTest : public EngineTest {
 protected:
  Audio& A() { return E().Get<Audio>(); }
};

TEST_F(MixerTest, AMissingDeviceLeavesTheGameSilentWithOneWarning) {
  AudioDriver driver("no-such-driver");
  LogCapture log;
  const int id = A().Define(Tone("tone"));
  EXPECT_FALSE(audio_sdl::InstallMixer(A()));
  // An assertion that stops the test, because the next line reads lines[0].
  ASSERT_EQ(log.lines.size(), 1u) << log.All();
  EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
  EXPECT_EQ(log.Count({"sound", "no audio device", "silently"}), 1) << log.All();
  EXPECT_STREQ(A().backend().Name(), "silent");
  // SDL_WasInit() returns the bits of the subsystems that are running, so 0 means audio is not
  // left initialised after the failed attempt.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing is left open";
  EXPECT_TRUE(A().Play(id)) << "the game goes on, counting what it would have played";
  EXPECT_EQ(A().playedCount(), 1);
}

TEST_F(MixerTest, AnOpenDeviceTakesEffectsAndMusicAndClosesWithItsBackEnd) {
  AudioDriver driver("dummy");
  LogCapture log;
  const int id = A().Define(Tone("tone"));
  // The music is set and started before the mixer is installed, so installing it must also hand
  // over music that is already on.
  A().SetMusic({"tune", [] { return synth::Render(0.2, [](double t) { return 0.2f * synth::Triangle(220 * t); }); }, 0.3f});
  A().StartMusic();
  ASSERT_TRUE(audio_sdl::InstallMixer(A())) << log.All();
  EXPECT_TRUE(log.lines.empty()) << log.All();
  EXPECT_STREQ(A().backend().Name(), "SDL2_mixer");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(A().Play(id));
    // Four frames are about 0.067 s, longer than the tone even at its lowest pitch: 0.05 / 0.9 =
    // 0.056 s.
    Frames(4);
  }
  A().SetMuted(true);
  EXPECT_FALSE(A().Play(id));
  A().SetMuted(false);
  EXPECT_TRUE(A().Play(id));
  // Three plays in the loop and one after unmuting; the muted request is not counted.
  EXPECT_EQ(A().playedCount(), 4);
  // Dropped explicitly, because the fixture's engine outlives the test body and the device must be
  // closed before the check below.
  A().SetBackend(nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device closed with its back end";
}

}  // namespace
}  // namespace junk::test

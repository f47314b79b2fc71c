// The game's sound: every effect and the music synthesise to real sound within full scale, the
// busiest moments cannot clip, the sound switch in the settings store silences everything at
// once and survives a restart, and the moments heard through existing events (buttons, the
// exit opening) play and are counted for the run report.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/store/prefs.h"
#include "engine/ui/widgets.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/services/sound.h"
#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Indexes the table by the enum's value, so the table must be in the enum's order. The first test
// below checks that for each entry; a misplaced one would make the other tests look at the wrong
// effect.
const EffectDef& Of(SoundMoment m) { return MomentSounds()[static_cast<size_t>(m)].effect; }

TEST(SoundBankTest, EveryEffectAndTheMusicSoundForTheirLengthWithinFullScale) {
  struct Sample {
    std::string name;
    double seconds;
    const synth::SoundBuffer* buffer;
  };
  std::vector<Sample> all;
  for (const MomentSound& m : MomentSounds()) {
    EXPECT_EQ(&Of(m.moment), &m.effect) << m.effect.name << " sits at its moment's place";
    // Only the address of the cached buffer is kept, so buffers rendered earlier must stay in
    // place while later ones are added.
    all.push_back({m.effect.name, m.effect.seconds, &synth::Cached(m.effect.name, m.effect.render)});
  }
  // The music goes in last because the loop check below takes it with back(). Its expected length
  // of 9.6 seconds is written out here.
  all.push_back({GameMusic().name, 9.6, &synth::Cached(GameMusic().name, GameMusic().render)});
  for (const Sample& s : all) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.buffer->sampleRate, synth::kSampleRate);
    // The length may be off by one sample at most, which leaves room for rounding seconds to whole
    // samples.
    EXPECT_NEAR(s.buffer->seconds(), s.seconds, 1.0 / synth::kSampleRate);
    EXPECT_LE(s.buffer->Peak(), 0.5f) << "headroom for several voices";
    EXPECT_GT(s.buffer->Peak(), 0.1f) << "not silent";
    EXPECT_GT(s.buffer->Rms(), 0.01f) << "more than a click";
    double sum = 0;
    for (float v : s.buffer->samples) {
      // Stops at the first infinite or NaN sample, since one such value would make the sum, and so
      // the offset check, meaningless.
      ASSERT_TRUE(std::isfinite(v));
      sum += v;
    }
    EXPECT_LT(std::fabs(sum / static_cast<double>(s.buffer->samples.size())), 0.01) << "no offset from zero eating headroom";
  }
  const synth::SoundBuffer& music = *all.back().buffer;
  EXPECT_LT(std::fabs(music.samples.back() - music.samples.front()), 0.05f) << "the loop runs into its start without a click";
}

// What the loudest moment of a busy spot adds up to: every voice of each effect at its loudest
// peak at once, over the music.
float Worst(std::initializer_list<SoundMoment> moments) {
  float sum = GameMusic().volume * synth::Cached(GameMusic().name, GameMusic().render).Peak();
  for (SoundMoment m : moments) {
    const EffectDef& d = Of(m);
    // The voice count is held to the mixer's own limit and the jittered volume to 1. With 3
    // voices, volume 0.4, jitter 0.1 and a peak of 0.5, an effect adds 3 * 0.44 * 0.5 = 0.66.
    sum += static_cast<float>(std::min(d.maxVoices, Audio::kMaxVoices)) * std::min(1.f, d.volume * (1 + d.volumeJitter)) *
           synth::Cached(d.name, d.render).Peak();
  }
  return sum;
}

// Adding up peaks gives an upper bound, because real voices seldom peak together. Raising an
// effect's volume, jitter, voice limit or peak can push one of these sums over 1.
TEST(SoundBankTest, TheBusiestMomentsStayBelowFullScale) {
  struct Case {
    const char* where;
    std::initializer_list<SoundMoment> moments;
  } cases[] = {
      {"scraping a car while frags land in the trunk", {SoundMoment::Scrape, SoundMoment::FragLanded}},
      {"selling while coins fly", {SoundMoment::Sale, SoundMoment::Coin}},
      {"buying upgrades by tapping", {SoundMoment::Upgrade, SoundMoment::ButtonTap}},
  };
  for (const Case& c : cases) EXPECT_LE(Worst(c.moments), 1.f) << c.where;
}

class SoundTest : public EngineTest {
 protected:
  Sound& S() { return E().Get<Sound>(); }
  Audio& A() { return E().Get<Audio>(); }
  // The run report's own tally, kept apart from the per-effect counts in Audio, so the tests can
  // hold one against the other.
  int64_t Counted() { return E().Get<RunStats>().soundsPlayed; }
};

TEST_F(SoundTest, EachMomentPlaysItsOwnEffectAndIsCountedForTheReport) {
  S();
  for (const MomentSound& m : MomentSounds()) {
    SCOPED_TRACE(m.effect.name);
    const int id = A().IdOf(m.effect.name);
    // A negative id would mean the name is not registered, and the count below could not be read
    // with it.
    ASSERT_GE(id, 0);
    const int64_t before = A().playedCount(id);
    EXPECT_TRUE(Sound::Play(m.moment));
    EXPECT_EQ(A().playedCount(id), before + 1);
    // 240 frames are four seconds, so no voice is left over to take a place from the next moment's
    // effect.
    Frames(240);  // the longest effects (the drives) have ended
  }
  EXPECT_EQ(Counted(), static_cast<int64_t>(MomentSounds().size()));
  // The cast is unchecked and relies on the test engine running with the silent backend. Equal
  // numbers also show that starting the music is not counted as an effect.
  EXPECT_EQ(static_cast<SilentAudio&>(A().backend()).plays, Counted());
  EXPECT_TRUE(A().musicOn()) << "the music loop plays from the start";
}

TEST_F(SoundTest, ScrapingHundredsOfFragsASecondIsHeardAsAFewVoices) {
  S();
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < 8; ++i) {
      Sound::Play(SoundMoment::Scrape);
      Sound::Play(SoundMoment::FragLanded);
    }
    // Checked after the frame's 16 requests and before time moves on, when the most voices can be
    // sounding.
    EXPECT_LE(A().VoicesSounding(), Of(SoundMoment::Scrape).maxVoices + Of(SoundMoment::FragLanded).maxVoices);
    Frames(1);
  }
  EXPECT_LT(Counted(), 60) << "960 requests in a second";
  EXPECT_GT(Counted(), 20) << "but scraping is still heard all along";
}

TEST_F(SoundTest, TheSoundSwitchSilencesEverythingAtOnceAndBringsItBack) {
  S();
  ASSERT_TRUE(S().on()) << "a fresh install has sound";
  ASSERT_TRUE(Sound::Play(SoundMoment::Coin));
  ASSERT_EQ(A().VoicesSounding(), 1);

  keys::SettingsSound.Set(0);  // what the settings panel does, and nothing more
  // No frame runs between the write and this call, so Play has to notice the switch itself and
  // cannot wait for the per-frame update.
  EXPECT_FALSE(Sound::Play(SoundMoment::Upgrade)) << "off at once, not a frame later";
  EXPECT_TRUE(A().muted());
  EXPECT_EQ(A().VoicesSounding(), 0) << "the coin is cut off";
  Frames(30);
  EXPECT_FALSE(Sound::Play(SoundMoment::Sale));
  EXPECT_EQ(Counted(), 1) << "muted effects are not counted";
  EXPECT_TRUE(A().musicOn()) << "the music is held, not forgotten";

  keys::SettingsSound.Set(1);
  Frames(1);
  // Nothing is played between the write and this check, so the frame alone must lift the mute.
  EXPECT_FALSE(A().muted()) << "followed every frame even when nothing plays";
  EXPECT_TRUE(Sound::Play(SoundMoment::Sale));
  EXPECT_EQ(Counted(), 2);
}

class SoundSwitchRestartTest : public ScratchDir {};

TEST_F(SoundSwitchRestartTest, SoundTurnedOffStaysOffAfterARestart) {
  {
    // The inner scope ends the first engine before the second opens the same settings file, as a
    // real restart would.
    Engine first;
    first.Get<Prefs>().Open(Path("settings.db"));
    first.Get<Sound>();
    keys::SettingsSound.Set(0);
    first.StepFrames(2);
  }
  Engine second;
  // The store is opened before Sound is first fetched, so that Sound finds the saved switch when
  // it starts.
  second.Get<Prefs>().Open(Path("settings.db"));
  EXPECT_FALSE(second.Get<Sound>().on());
  EXPECT_TRUE(second.Get<Audio>().muted()) << "muted before the first frame";
  EXPECT_FALSE(Sound::Play(SoundMoment::ButtonTap));
  keys::SettingsSound.Set(1);
  EXPECT_TRUE(Sound::Play(SoundMoment::ButtonTap));
}

TEST_F(SoundTest, AnyButtonClickTapsAndTheExitOpeningChimes) {
  S();
  Button* button = Make("Button")->AddComponent<Button>();
  Frames(1);
  int clicks = 0;
  // The connection lasts as long as this variable; the counter proves that the click went through
  // before the tap is checked.
  ScopedConnection c = button->onClick.Subscribe([&] { ++clicks; });
  PointerEventData e;
  button->OnPointerClick(e);
  ASSERT_EQ(clicks, 1);
  EXPECT_EQ(A().playedCount(A().IdOf(Of(SoundMoment::ButtonTap).name)), 1);
  button->interactable = false;
  button->OnPointerClick(e);
  EXPECT_EQ(A().playedCount(A().IdOf(Of(SoundMoment::ButtonTap).name)), 1) << "a button that cannot be pressed is silent";

  E().Get<LevelFlow>().StagesDone();
  EXPECT_EQ(A().playedCount(A().IdOf(Of(SoundMoment::ExitOpened).name)), 1);
  // One tap and one chime: the click on the disabled button added nothing.
  EXPECT_EQ(Counted(), 2);
}

}  // namespace
}  // namespace junk::test

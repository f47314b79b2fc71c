// The audio front: what the silent back end counts, the voice limits that keep a burst of
// requests to a few voices, the master mute, and handing everything to a new back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// The render function copies seconds, because it is stored in the returned definition and may run
// after the parameter is gone. With the defaults an effect lasts 0.1 s, may sound four times over
// and needs no gap between starts, so a test tightens just the limit it is about.
EffectDef Effect(const std::string& name, float seconds = 0.1f, int maxVoices = 4, float minInterval = 0) {
  EffectDef d;
  d.name = name;
  d.seconds = seconds;
  d.maxVoices = maxVoices;
  d.minInterval = minInterval;
  d.render = [seconds] { return synth::Render(seconds, [](double t) { return 0.5f * synth::Sine(440 * t); }); };
  return d;
}

/// A back end that wants samples and writes down everything it is told.
class Recorder : public AudioBackend {
 public:
  // Lives outside the recorder so that a test can still read it after Audio has let the recorder
  // go, as the handover test does to find the final "stop". Tests compare the whole list of calls,
  // so an extra call or a changed order fails them just as a missing one does.
  struct Log {
    std::vector<std::string> calls;
    std::vector<size_t> loadedSamples;
    size_t musicSamples = 0;
  };
  explicit Recorder(Log* log) : log_(log) {}
  const char* Name() const override { return "recorder"; }
  bool WantsSamples() const override { return true; }
  void Load(int id, const synth::SoundBuffer& b) override {
    log_->calls.push_back("load " + std::to_string(id));
    log_->loadedSamples.push_back(b.samples.size());
  }
  void Play(int id, float, float) override { log_->calls.push_back("play " + std::to_string(id)); }
  void LoadMusic(const synth::SoundBuffer& b) override {
    log_->calls.push_back("music");
    log_->musicSamples = b.samples.size();
  }
  void StartMusic(float) override { log_->calls.push_back("start"); }
  void StopMusic() override { log_->calls.push_back("stop"); }
  void SetMuted(bool m) override { log_->calls.push_back(m ? "mute" : "unmute"); }

 private:
  Log* log_;
};

class AudioTest : public EngineTest {
 protected:
  Audio& A() { return E().Get<Audio>(); }
  // The cast is unchecked, so this is valid only while the silent back end is installed.
  int64_t SilentPlays() { return static_cast<SilentAudio&>(A().backend()).plays; }
};

TEST_F(AudioTest, TheSilentBackEndIsTheDefaultAndCountsWhatWouldHavePlayed) {
  EXPECT_STREQ(A().backend().Name(), "silent");
  const int click = A().Define(Effect("click"));
  const int ding = A().Define(Effect("ding"));
  EXPECT_TRUE(A().Play(click));
  EXPECT_TRUE(A().Play("ding"));
  EXPECT_TRUE(A().Play(ding));
  // Neither an unknown name nor an unknown id counts as a play: the total below stays at 3, one
  // click and two dings.
  EXPECT_FALSE(A().Play("nothing by that name"));
  EXPECT_FALSE(A().Play(99));
  EXPECT_EQ(A().playedCount(), 3);
  EXPECT_EQ(A().playedCount(click), 1);
  EXPECT_EQ(A().playedCount(ding), 2);
  EXPECT_EQ(SilentPlays(), 3);
  EXPECT_EQ(A().Define(Effect("click", 0.3f)), click) << "a name keeps its id";
}

TEST_F(AudioTest, BurstsOfRequestsAreHeldToAFewVoices) {
  struct Case {
    const char* what;
    float seconds;
    int maxVoices;
    float minInterval;
    int perFrame;
    int frames;
    int64_t played;
  } cases[] = {
      // Ten requests in one frame (a car losing frags all at once): three voices.
      {"voices in one frame", 0.12f, 3, 0.f, 10, 1, 3},
      // One a frame for a second: a voice of 0.09 s is free again six frames later.
      {"a voice comes free when it ends", 0.09f, 1, 0.f, 1, 60, 10},
      // One a frame for a second with 0.04 s between starts: every third frame.
      {"the gap between starts", 0.01f, 8, 0.04f, 1, 60, 20},
      // Hundreds a second for a second: still only a few, never piling up.
      {"hundreds a second", 0.12f, 3, 0.045f, 5, 60, 20},
  };
  // At 1/60 s a frame, waits round up to whole frames: 0.09 s is 5.4 frames, so a voice restarts
  // every sixth frame and 60 / 6 = 10 plays. In the last case the 0.045 s gap is 2.7 frames, so a
  // start every third frame gives 60 / 3 = 20 of the 300 requests. Each 0.12 s voice (7.2 frames)
  // overlaps the next two starts, which just fits the three voices.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh engine for each case, so that counts and sounding voices do not carry over from the
    // case before.
    engine = std::make_unique<Engine>();
    const int id = A().Define(Effect("burst", c.seconds, c.maxVoices, c.minInterval));
    for (int f = 0; f < c.frames; ++f) {
      for (int i = 0; i < c.perFrame; ++i) A().Play(id);
      // Checked after the frame's requests and before time moves on, when the most voices can be
      // sounding.
      EXPECT_LE(A().VoicesSounding(), c.maxVoices);
      Frames(1);
    }
    EXPECT_EQ(A().playedCount(), c.played);
    EXPECT_EQ(SilentPlays(), c.played) << "what is held back is not counted";
    // Each request is either played or dropped, so the two counts add up to all requests: 300 - 20
    // = 280 dropped in the last case.
    EXPECT_EQ(A().droppedCount(), int64_t{c.perFrame} * c.frames - c.played);
  }
}

// Six effects asked for four times make 24 requests, and each effect stays within its own four
// voices, so only the shared cap can hold any back. The test therefore needs kMaxVoices to be no
// more than 24.
TEST_F(AudioTest, AllEffectsTogetherShareTheVoiceCap) {
  std::vector<int> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(A().Define(Effect("fx" + std::to_string(i), 0.5f, 4)));
  for (int round = 0; round < 4; ++round)
    for (int id : ids) A().Play(id);
  EXPECT_EQ(A().playedCount(), Audio::kMaxVoices);
  EXPECT_EQ(A().VoicesSounding(), Audio::kMaxVoices);
  Frames(31);  // half a second: every voice has ended
  EXPECT_EQ(A().VoicesSounding(), 0);
  EXPECT_TRUE(A().Play(ids.back()));
}

TEST_F(AudioTest, AHigherPitchEndsTheVoiceSooner) {
  // With a single voice allowed, the result of Play() tells whether the earlier voice has ended.
  // Seven frames are about 0.117 s: longer than 0.2 / 2 = 0.1 s at pitch 2, shorter than 0.2 s at
  // pitch 1.
  const int id = A().Define(Effect("tone", 0.2f, 1));
  ASSERT_TRUE(A().Play(id, 1.f, 2.f));  // lasts 0.1 s
  Frames(7);
  EXPECT_TRUE(A().Play(id, 1.f, 1.f)) << "the voice at double speed is over";
  Frames(7);
  EXPECT_FALSE(A().Play(id)) << "the voice at pitch 1 still sounds";
}

TEST_F(AudioTest, VolumeAndPitchStayWithinTheirVariation) {
  struct Seen : AudioBackend {
    const char* Name() const override { return "seen"; }
    void Play(int, float v, float p) override {
      volumes.push_back(v);
      pitches.push_back(p);
    }
    std::vector<float> volumes, pitches;
  };
  auto seen = std::make_unique<Seen>();
  // Taken before the move, which empties the unique_ptr; it stays usable because Audio keeps this
  // back end for the rest of the test.
  Seen* s = seen.get();
  A().SetBackend(std::move(seen));
  // One millisecond is far shorter than a frame, so each voice is over before the next of the 40
  // plays.
  EffectDef d = Effect("varied", 0.001f, 8);
  d.volume = 0.5f;
  d.volumeJitter = 0.2f;
  d.pitchJitter = 0.1f;
  const int id = A().Define(d);
  for (int i = 0; i < 40; ++i) {
    A().Play(id);
    Frames(1);
  }
  ASSERT_EQ(s->volumes.size(), 40u);
  float lo = 1, hi = 0;
  for (size_t i = 0; i < s->volumes.size(); ++i) {
    // Jitter is a fraction of the base value: 0.5 * (1 - 0.2) = 0.4 up to 0.5 * (1 + 0.2) = 0.6,
    // while pitch runs from 0.9 to 1.1. The tolerance covers float rounding.
    EXPECT_GE(s->volumes[i], 0.4f - 1e-6f);
    EXPECT_LE(s->volumes[i], 0.6f + 1e-6f);
    EXPECT_GE(s->pitches[i], 0.9f - 1e-6f);
    EXPECT_LE(s->pitches[i], 1.1f + 1e-6f);
    lo = std::min(lo, s->pitches[i]);
    hi = std::max(hi, s->pitches[i]);
  }
  EXPECT_GT(hi - lo, 0.05f) << "plays are not all alike";
  A().Play(id, 5.f);
  Frames(1);
  EXPECT_LE(s->volumes.back(), 1.f) << "no play is louder than full volume";
}

TEST_F(AudioTest, MutingSilencesEverythingAtOnceAndIsNotCounted) {
  Recorder::Log log;
  A().SetBackend(std::make_unique<Recorder>(&log));
  // One voice of a full second, and no frame passes in this test, so the play after unmuting can
  // succeed only if muting freed the voice.
  const int id = A().Define(Effect("tone", 1.f, 1));
  A().SetMusic({"tune", [] { return synth::Silence(0.5); }, 0.3f});
  A().StartMusic();
  ASSERT_TRUE(A().Play(id));
  log.calls.clear();

  A().SetMuted(true);
  EXPECT_FALSE(A().Play(id));
  EXPECT_EQ(A().playedCount(), 1);
  EXPECT_EQ(A().droppedCount(), 0) << "a muted effect is not one the limits held back";
  EXPECT_EQ(A().VoicesSounding(), 0) << "what sounded was cut off";
  A().SetMuted(false);
  EXPECT_TRUE(A().Play(id)) << "the cut-off voice does not hold its place";
  EXPECT_TRUE(A().musicOn()) << "the music goes on after the mute";
  // No "stop" or "start" appears around the mute: the music keeps its state and silencing it is
  // left to the back end's SetMuted(). The 0 is the id of the first effect defined.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"mute", "unmute", "play 0"}));
}

TEST_F(AudioTest, ANewBackEndGetsEveryEffectTheMusicAndTheMute) {
  // Everything is set up while the silent back end is in place, so what the recorder receives
  // later must come from what Audio itself remembers.
  const int a = A().Define(Effect("a", 0.1f));
  const int b = A().Define(Effect("b", 0.25f));
  A().SetMusic({"tune", [] { return synth::Silence(0.5); }, 0.3f});
  A().StartMusic();
  A().SetMuted(true);

  Recorder::Log log;
  A().SetBackend(std::make_unique<Recorder>(&log));
  // The mute comes before "start", so that music does not sound for a moment in a muted game.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"load " + std::to_string(a), "load " + std::to_string(b), "music", "mute", "start"}));
  // At 44 100 samples a second, 0.1 s is 4410 samples, 0.25 s is 11025 and the 0.5 s of music is
  // 22050.
  EXPECT_EQ(log.loadedSamples, (std::vector<size_t>{4410, 11025}));
  EXPECT_EQ(log.musicSamples, 22050u);

  log.calls.clear();
  A().Define(Effect("c"));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"load 2"})) << "an effect defined later is handed over at once";

  log.calls.clear();
  // Passing null brings back the silent back end, which also takes over the running music. The
  // name check below is what makes the cast after it valid.
  A().SetBackend(nullptr);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"stop"})) << "the old back end stops its music before it goes";
  EXPECT_STREQ(A().backend().Name(), "silent");
  EXPECT_TRUE(static_cast<SilentAudio&>(A().backend()).musicPlaying);
}

}  // namespace
}  // namespace junk::test

// Sound in a headless run: no sound device is opened, and the report counts the effects the
// silent back end would have played.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/session.h"
#include "engine/audio/audio.h"
#include "game/core/run_stats.h"
#include "game/services/sound.h"

namespace junk::app {
namespace {

TEST(SoundReportTest, AHeadlessRunOpensNoDeviceAndReportsTheSoundsItWouldHavePlayed) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("junk_sound_report_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Options opts;
  opts.headless = true;
  opts.autoplay = true;
  opts.dataDir = (dir / "data").string();
  opts.report = (dir / "report.json").string();
  Session session(opts);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  // Until the first coin of the first sale is picked up.
  Audio& audio = session.engine().Get<Audio>();
  const int coin = audio.IdOf(MomentSounds()[static_cast<size_t>(SoundMoment::Coin)].effect.name);
  for (int i = 0; i < 60 * 60 && audio.playedCount(coin) == 0; ++i) session.Step(1.f / 60.f);
  for (SoundMoment m : {SoundMoment::Scrape, SoundMoment::FragLanded, SoundMoment::Sale, SoundMoment::Coin}) {
    const std::string& name = MomentSounds()[static_cast<size_t>(m)].effect.name;
    EXPECT_GT(audio.playedCount(audio.IdOf(name)), 0) << name << " is heard in the first minutes of play";
  }
  EXPECT_STREQ(audio.backend().Name(), "silent");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no sound device is opened";
  session.Quit();
  ASSERT_TRUE(session.WriteReport());
  std::ifstream in(opts.report);
  const nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report["sounds_played"].get<long long>(), audio.playedCount());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace junk::app

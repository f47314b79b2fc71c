// A pipe, a device or a folder where a game file belongs: every reader refuses it at once with
// one line naming the file and what is there, and falls back as for a missing file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "engine/content/content_scenes.h"
#include "engine/core/engine.h"
#include "engine/store/files.h"
#include "game/core/assets.h"
#include "game/services/remote_config.h"
#include "game/storage/frag_save.h"
#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

struct Reader {
  const char* name;
  const char* file;  // inside the data folder
  std::function<void(const std::string& dir, const std::string& path)> read;  // checks the fallback
};

struct Kind {
  const char* name;
  const char* words;  // what the message calls it
  std::function<void(const std::string& path)> make;
};

void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

const Reader kReaders[] = {
    {"FragFile", "FragsData.json",
     [](const std::string& dir, const std::string&) {
       FragSaveLoad::Open(dir);
       EXPECT_TRUE(FragSaveLoad::Records().empty());
     }},
    {"SceneFile", "content/scenes/Level1.json",
     [](const std::string&, const std::string& path) {
       std::string error;
       EXPECT_FALSE(ContentScenes::ReadSceneFile(path, &error));
       Log::Error(error);  // what the scene loader does with it
     }},
    {"PlayerTuning", "content/tuning/player.json",
     [](const std::string&, const std::string& path) {
       PlayerData data;
       EXPECT_FALSE(data.LoadTuning(path));
       EXPECT_FLOAT_EQ(data.MoveDefaultSpeed(), PlayerData{}.MoveDefaultSpeed());
     }},
    {"UpgradeTables", "content/tuning/upgrades.json",
     [](const std::string&, const std::string& path) {
       EXPECT_FALSE(Engine::Current().Get<GameAssets>().LoadUpgrades(path));
       EXPECT_EQ(Engine::Current().Get<GameAssets>().trunkUpgrade->GetCurrentUpgradeData().maxCargo, 30);
     }},
    {"RemoteConfig", "remote_config.json",
     [](const std::string&, const std::string& path) {
       EXPECT_EQ(RemoteConfig::LoadOrEmpty(path).Get("anything", "fallback"), "fallback");
     }},
};

const Kind kKinds[] = {
    {"Fifo", "named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    {"Directory", "directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
    {"Device", "character device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }},
};

class SpecialFileTest : public ScratchEngine, public ::testing::WithParamInterface<std::tuple<Reader, Kind>> {};

// Runs `read` on a thread. A reader stuck in open() or read() on the pipe is let go by opening
// and closing the pipe's writing end, so a failing check never hangs the suite.
bool FinishesPromptly(const std::function<void()>& read, const std::string& path) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return true;
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  return false;
}

TEST_P(SpecialFileTest, IsRefusedAtOnceWithOneLineNamingIt) {
  const auto& [reader, kind] = GetParam();
  const std::string path = Path(reader.file);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  kind.make(path);
  LogCapture log;
  EXPECT_TRUE(FinishesPromptly([&] { reader.read(dir, path); }, path)) << "the read waited on the " << kind.words;
  EXPECT_EQ(log.lines.size(), 1u) << log.All();
  EXPECT_EQ(log.Count({path, kind.words}), 1) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Readers, SpecialFileTest,
                         ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace junk::test

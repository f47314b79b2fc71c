// The settings and the consent question through whole headless runs on a data folder: a
// switch turned off in one run is off in the next, the bot answers the consent question of a
// fresh install and plays on, and the ids the game shows exist in both languages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/core/log.h"
#include "game/core/localized_text.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/services/haptic.h"
#include "game/ui/gdpr_ui.h"
#include "game/ui/native_review.h"
#include "game/ui/settings_ui.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class SettingsRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_settings_e2e_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<Session> Start(bool autoplay, const std::string& language = {}) {
    Options o = HeadlessRun(dir, autoplay);
    o.language = language;
    auto s = std::make_unique<Session>(o);
    std::string error;
    EXPECT_TRUE(s->Init(error)) << error;
    return s;
  }
  static void Run(Session& s, double seconds) {
    const double until = s.simulatedSeconds() + seconds;
    while (s.simulatedSeconds() < until && !s.ShouldStop()) s.Step(kDt);
  }

  std::string dir;
};

TEST_F(SettingsRun, ASwitchTurnedOffInOneRunIsOffInTheNext) {
  {
    auto s = Start(false);
    Run(*s, 1.0);
    SettingsUI* settings = SettingsUI::Instance();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->allowVibration);
    settings->SwitchVibro();
    settings->SwitchSound();
    Run(*s, 0.5);
    s->Quit();
  }
  auto s = Start(false);
  Run(*s, 1.0);
  SettingsUI* settings = SettingsUI::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->allowVibration);
  EXPECT_FALSE(settings->allowSound);
  EXPECT_FALSE(Haptic::Enabled());
  EXPECT_EQ(keys::SettingsVibro.Get(), 0);
  EXPECT_EQ(keys::SettingsSound.Get(), 0);
}

TEST_F(SettingsRun, TheBotAgreesToTheConsentOfAFreshInstallAndPlaysOn) {
  auto s = Start(true);
  Run(*s, 2.0);
  GDPR_UI* consent = GDPR_UI::Instance();
  ASSERT_NE(consent, nullptr);
  Run(*s, 25.0);
  EXPECT_FALSE(consent->isOpen());
  EXPECT_EQ(keys::SettingsConsent.Get(), 1);
  EXPECT_GT(s->engine().Get<RunStats>().fragsScraped, 0) << "the run went on after the answer";

  // The review prompt does not hold it up either.
  NativeReview::Request();
  ASSERT_TRUE(NativeReview::Instance()->isOpen());
  Run(*s, 3.0);
  EXPECT_FALSE(NativeReview::Instance()->isOpen());
}

// Every id the game shows, in a run in each language with every panel opened, is in the shipped
// tables with a Chinese and an English text, and no text was asked for that the tables lack.
TEST_F(SettingsRun, EveryTextTheGameShowsExistsInBothLanguages) {
  std::map<std::string, std::set<std::string>> table;  // id -> languages
  for (const auto& f : fs::directory_iterator(fs::path(JUNK_CONTENT_DIR) / "strings")) {
    std::ifstream in(f.path());
    nlohmann::json j = nlohmann::json::parse(in);
    for (auto& [id, texts] : j.items())
      for (auto& [code, text] : texts.items())
        if (!text.get<std::string>().empty()) table[id].insert(code);
  }
  std::vector<std::string> missing;
  Log::Sink previous = Log::SetSink([&](LogLevel, const std::string& line) {
    if (line.find("no text for") != std::string::npos) missing.push_back(line);
  });
  std::set<std::string> shown;
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    fs::remove_all(dir);
    auto s = Start(true, language);
    auto collect = [&] {
      for (LocalizedText* l : s->engine().FindObjectsOfType<LocalizedText>(true)) shown.insert(l->id);
    };
    Run(*s, 1.0);
    collect();
    Run(*s, 12.0);  // the bot answers the consent and starts the level
    collect();
    if (GDPR_UI* c = GDPR_UI::Instance()) {
      c->Open();
      c->SwitchPage(2);
      c->SwitchState(false);
      collect();
      c->Close();
    }
    if (SettingsUI* settings = SettingsUI::Instance()) {
      settings->Show();
      collect();
      settings->Hide();
    }
    NativeReview::Request();
    Run(*s, 1.0);
    collect();
  }
  Log::SetSink(previous);
  EXPECT_TRUE(missing.empty()) << missing.front();
  EXPECT_GT(shown.size(), 40u);
  for (const std::string& id : shown) {
    auto it = table.find(id);
    ASSERT_NE(it, table.end()) << id << " is not in content/strings";
    EXPECT_TRUE(it->second.count("zh") && it->second.count("en")) << id << " lacks a language";
  }
}

}  // namespace
}  // namespace junk::app

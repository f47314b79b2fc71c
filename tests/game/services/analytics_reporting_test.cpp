// What the game reports: the event texts of each operation, the play-time minutes, timers that
// carry time across app runs, the consent gate, the collector reached through the service,
// and the rewarded-video button's three steps.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "engine/ui/widgets.h"
#include "game/coordinator/game_manager.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/rv_analytics_button.h"
#include "tests/engine/store/scratch.h"
#include "tests/game/services/collector_stub.h"

namespace junk::test {
namespace {

// Each test builds a Game, a real engine with a recording sink attached to its analytics service,
// calls the service or the game objects around it, and compares the records the sink kept. Time
// passes only through stepped frames of 1/60 s, so durations are exact to within a few frames.
// Consent is read from the settings store, and a change to it takes effect on the next frame.
// Tests about several app runs open one Game after another on the same scratch folder, so only
// what reached the disk is carried over. The button tests at the end use the same Game with an ads
// component and a short simulated video.
constexpr float kDt = 1.f / 60.f;

/// Keeps what it is handed.
struct RecordingSink : AnalyticsSink {
  void Record(const AnalyticsRecord& r) override { got.push_back(r); }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& r : got) out.push_back(r.event);
    return out;
  }
  std::vector<AnalyticsRecord> got;
};

/// One game: an engine whose settings live in `folder`'s settings.db (or in memory), its
/// analytics service with a recording sink.
struct Game {
  // An empty folder leaves Prefs unopened, so nothing outlives the Game. Consent is 1 for given, 0
  // for refused and -1 for not asked yet, and it is written before the analytics service is first
  // fetched. The folder is set before any frame runs, because the service opens its files there.
  explicit Game(const std::string& folder = "", int consent = 1) : engine(std::make_unique<Engine>()) {
    if (!folder.empty()) engine->Get<Prefs>().Open(folder + "/settings.db");
    Store().SetInt(keys::SettingsConsent.key, consent);
    engine->Get<RunStats>();
    engine->Get<LevelFlow>();
    A().dataDir = folder;
    A().AddSink(&sink);
  }
  ~Game() {
    // Members are destroyed in reverse order, so the sink goes before the engine. Taking it off
    // here keeps the service from holding a pointer to a dead sink while the engine shuts down.
    if (Analytics* a = engine->Find<Analytics>()) a->RemoveSink(&sink);
  }
  Analytics& A() { return engine->Get<Analytics>(); }
  SettingsStore& Store() { return engine->Get<Prefs>().store(); }
  void Frames(int n) { engine->StepFrames(n, kDt); }
  // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number does
  // not lose one. For example 86 s gives 5160 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
  std::unique_ptr<Engine> engine;
  RecordingSink sink;
};

class AnalyticsReportingTest : public ScratchDir {};

TEST_F(AnalyticsReportingTest, EachOperationSendsItsEventTexts) {
  // An expected record without its level, which is the same in every case and is checked
  // separately.
  struct Sent {
    std::string service, event;
    nlohmann::json parameters, value;
  };
  struct Case {
    const char* name;
    std::function<void(Analytics&)> report;
    std::vector<Sent> sent;
  };
  const nlohmann::json none = nlohmann::json::object();
  const Case cases[] = {
      {"a level's first start",
       [](Analytics& a) { a.LevelStart(5); },
       {{"event_analytics", "Lvl_progression", {{"Lvl_start", "5"}}, nullptr},
        {"game_analytics", "Lvl_5", {{"progression", "Start"}}, 0}}},
      {"the same level started twice in a row reports once",
       [](Analytics& a) {
         // The second call adds nothing: two records are expected here, not four.
         a.LevelStart(5);
         a.LevelStart(5);
       },
       {{"event_analytics", "Lvl_progression", {{"Lvl_start", "5"}}, nullptr},
        {"game_analytics", "Lvl_5", {{"progression", "Start"}}, 0}}},
      {"a level's end",
       [](Analytics& a) { a.LevelEnd(3, 87); },
       {{"event_analytics", "Lvl_progression", {{"Lvl_complete", "3"}}, nullptr},
        {"event_analytics", "Lvl_completion_percentage", {{"Lvl_3", "87"}}, nullptr},
        {"game_analytics", "Lvl_3", {{"progression", "Complete"}}, 87}}},
      {"a rewarded offer's steps",
       [](Analytics& a) {
         // The text puts RV_ before whatever name it gets, so a name that already starts with it
         // comes out doubled, as in RV_RV_Upgrade_Load.
         a.RVButtonEvent("RV_Upgrade_Load", RVButtonState::Showed);
         a.RVButtonEvent("MagnetCollector", RVButtonState::Clicked);
         a.RVButtonEvent("X", RVButtonState::Watched);
       },
       {{"game_analytics", "Monetization:RV_RV_Upgrade_Load:Showed", none, nullptr},
        {"game_analytics", "Monetization:RV_MagnetCollector:Clicked", none, nullptr},
        {"game_analytics", "Monetization:RV_X:Watched", none, nullptr}}},
      {"the money left in a level",
       [](Analytics& a) { a.LevelTotalValues(4, 250); },
       {{"game_analytics", "Level_Values:Level_4:Total_Money_Left", none, 250}}},
      {"a named event with one parameter",
       [](Analytics& a) { a.EventsCustomEvent("Shop", "item", "hat"); },
       {{"event_analytics", "Shop", {{"item", "hat"}}, nullptr}}},
      {"no timers running: play time and first-time moments send nothing",
       [](Analytics& a) {
         // Neither timer was started, so both calls must return without a record instead of
         // sending a zero.
         a.EndPlayTimer(1, LevelStage::Scrape);
         a.TutorDuration("First_scrape");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh game for each case, because the service remembers the last level started and the
    // statistics count adds up over a run.
    Game g;
    c.report(g.A());
    // This has to stop the case on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(g.sink.got.size(), c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) {
      const AnalyticsRecord& r = g.sink.got[i];
      EXPECT_EQ(r.service, c.sent[i].service);
      EXPECT_EQ(r.event, c.sent[i].event);
      EXPECT_EQ(r.parameters, c.sent[i].parameters) << r.event;
      EXPECT_EQ(r.value, c.sent[i].value) << r.event;
      // The level comes from the game's state and not from the argument: LevelStart(5) is still
      // recorded with level 1.
      EXPECT_EQ(r.level, 1) << "the level being played";
    }
    // The run statistics count records, not calls, so one LevelEnd adds three.
    EXPECT_EQ(g.engine->Get<RunStats>().analyticsEvents, static_cast<long long>(c.sent.size()));
  }
}

TEST_F(AnalyticsReportingTest, PlayTimeIsSentInMinutesWithOneDecimalRoundedHalfToEven) {
  struct Case {
    double seconds, minutes;
    const char* text;
  };
  // The ties show the rule. 93 s is 1.55 min and goes up to 1.6, while 87 s is 1.45 and goes down
  // to 1.4, each to the even digit. Likewise 3 s is 0.05 and becomes 0, and 9 s is 0.15 and
  // becomes 0.2. Whole minutes are written without a decimal, so 120 s reads "2".
  const Case cases[] = {
      {89, 1.5, "1.5"}, {93, 1.6, "1.6"}, {87, 1.4, "1.4"}, {81, 1.4, "1.4"},
      {120, 2, "2"},    {0, 0, "0"},      {3, 0, "0"},      {9, 0.2, "0.2"},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Analytics::PlayTimeMinutes(c.seconds), c.minutes) << c.seconds << " s";
    EXPECT_EQ(Analytics::MinutesText(Analytics::PlayTimeMinutes(c.seconds)), c.text) << c.seconds << " s";
  }

  // Through the timer: 86 s of scrape stage in level 2.
  Game g;
  g.A().StartPlayTimer(LevelStage::Scrape);
  // 86 s is 1.433 min, far enough from a tie that the small error of adding up frame times cannot
  // change the rounded 1.4.
  g.Seconds(86);
  g.A().EndPlayTimer(2, LevelStage::Scrape);
  // Ending one timer sends two records in this order: the minutes as a number under a name with
  // level and stage, then the same minutes as text in a parameter.
  ASSERT_EQ(g.sink.Events(), (std::vector<std::string>{"Lvl_playtime:Lvl_2:Scrape", "Lvl_playtime"}));
  EXPECT_EQ(g.sink.got[0].value, 1.4);
  EXPECT_EQ(g.sink.got[1].parameters, nlohmann::json({{"Lvl_2:Scrape", "1.4"}}));
  EXPECT_FALSE(g.A().analyticsTimer) << "ended";
  // The stored time must go when the timer ends, or the next scrape timer would start with minutes
  // that were already reported.
  EXPECT_FALSE(g.Store().HasKey("Analytics.PlayTime.Scrape"));
}

TEST_F(AnalyticsReportingTest, UnfinishedTimeCarriesIntoTheNextRunOnlyWhenPausingMaySave) {
  struct Case {
    const char* name;
    bool willBeSaved;
    int pauses;       // how often the first run is paused in its first 30 s, before it is killed 15 s later
    double minutes;   // reported by the second run after 30 s more
  };
  const Case cases[] = {
      {"saved once", true, 1, 1.0},
      {"paused twice: the same seconds are not counted twice", true, 2, 1.0},
      {"saving switched off (the tutorial): only the second run counts", false, 1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so time saved by the case before would otherwise be carried into
    // this one.
    std::filesystem::remove(Path("settings.db"));
    {
      Game first(dir);
      first.Frames(1);
      first.A().StartPlayTimer(LevelStage::Renovation);
      // This also starts the tutorial timer, whose seconds are checked in the second run beside
      // the play time.
      first.A().LevelStart(3);
      // Both timers depend on this flag: with it off, SaveIfAllowed stores no time.
      first.engine->Get<SaveBook>().WillBeSaved = c.willBeSaved;
      for (int i = 0; i < c.pauses; ++i) {
        // The 30 s are split evenly between the pauses. With two of them the saves fall at 15 s
        // and 30 s, and the second must replace the first: adding them would carry 45 s.
        first.Seconds(30.f / static_cast<float>(c.pauses));
        first.engine->Get<SaveBook>().SaveIfAllowed();
      }
      first.Seconds(15);
      // Killed here: whatever came after the last save is lost.
    }
    // The first engine is gone by now, so this one knows only what settings.db holds.
    Game second(dir);
    second.Frames(1);
    second.A().StartPlayTimer(LevelStage::Renovation);
    // It starts the tutorial timer again but sends no start event, because the last level started
    // is remembered across runs. That holds in the case with saving switched off too, as the
    // expected list is the same for all three.
    second.A().LevelStart(3);
    second.Seconds(30);
    second.A().TutorDuration("First_upgrade");
    second.A().EndPlayTimer(3, LevelStage::Renovation);
    const auto& got = second.sink.got;
    ASSERT_EQ(second.sink.Events(),
              (std::vector<std::string>{"Tutorial_fixed:First_upgrade", "Lvl_playtime:Lvl_3:Renovation", "Lvl_playtime"}))
        << "level 3's start went out in the first run";
    // With a save, 30 s carried and 30 s played make 60 s, or 1.0 min. Without one only the second
    // run's 30 s count, which is 0.5 min.
    const double carried = c.willBeSaved ? 30 : 0;
    // The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(got[0].value.get<double>(), carried + 30, 0.05) << "tutorial seconds";
    EXPECT_DOUBLE_EQ(got[1].value.get<double>(), c.minutes);
  }
}

TEST_F(AnalyticsReportingTest, TheTutorialTimerEndsWithTheLevelAndStartsAgainWithTheNext) {
  Game g;
  g.A().LevelStart(1);
  g.Seconds(10);
  g.A().TutorDuration("First_scrape");
  g.A().LevelEnd(1, 100);
  // LevelEnd stopped the timer, so this sends nothing, and only two tutorial records are expected
  // from three calls.
  g.A().TutorDuration("First_sell");  // between levels: no timer
  g.A().LevelStart(2);
  g.Seconds(4);
  // Expected as 4 s. A timer running on from level 1 would give 14 s.
  g.A().TutorDuration("First_sell");
  std::vector<double> seconds;
  for (const auto& r : g.sink.got)
    if (r.event.rfind("Tutorial_fixed:", 0) == 0) seconds.push_back(r.value.get<double>());
  ASSERT_EQ(seconds.size(), 2u);
  EXPECT_NEAR(seconds[0], 10, 0.05);
  EXPECT_NEAR(seconds[1], 4, 0.05) << "the next level measures from its own start";
  EXPECT_FALSE(g.Store().HasKey("Analytics.TutorPlayTime"));
}

TEST_F(AnalyticsReportingTest, ConsentDecidesWhatIsRecordedQueuedAndKept) {
  struct Case {
    const char* name;
    int before;  // consent while the events happen
    int after;   // the player's answer, written by the consent panel
    size_t recorded;
  };
  const Case cases[] = {
      {"given from the start", 1, 1, 2},
      {"not asked yet, then given: held and written in order", -1, 1, 2},
      {"not asked yet, then refused: dropped", -1, 0, 0},
      {"refused from the start", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whether the files exist is part of the check, so nothing from the case before may remain.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Game g(dir, c.before);
    g.Frames(1);
    g.A().RVButtonEvent("A", RVButtonState::Showed);
    g.A().RVButtonEvent("B", RVButtonState::Showed);
    // Events are held only while the question is unanswered. With consent they are recorded at
    // once, and after a refusal they are dropped at once.
    EXPECT_EQ(g.A().heldCount(), c.before == -1 ? 2u : 0u);
    g.Store().SetInt(keys::SettingsConsent.key, c.after);
    // The service sees the new answer when a frame runs. Then it either writes the held events,
    // oldest first, or drops them, so nothing is held in either case.
    g.Frames(1);
    EXPECT_EQ(g.A().heldCount(), 0u);
    ASSERT_EQ(g.sink.got.size(), c.recorded);
    if (c.recorded) {
      EXPECT_EQ(g.sink.Events(), (std::vector<std::string>{"Monetization:RV_A:Showed", "Monetization:RV_B:Showed"}));
    }
    // Neither file is created while nothing may be recorded, so a player who refuses gets no
    // analytics files at all.
    const bool files = c.recorded > 0;
    EXPECT_EQ(Files::Exists(Path("analytics.jsonl")), files);
    EXPECT_EQ(Files::Exists(Path(AnalyticsQueue::kFileName)), files);
    if (files) {
      const std::string lines = Read("analytics.jsonl");
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
      // No collector address is set in this test, so both events stay in the queue.
      EXPECT_EQ(g.A().queue()->Count(), 2);
    }
    EXPECT_EQ(g.engine->Get<RunStats>().analyticsEvents, static_cast<long long>(c.recorded));
  }
}

TEST_F(AnalyticsReportingTest, RefusingLaterDropsWhatWaitsForTheCollector) {
  Game g(dir, 1);
  g.Frames(1);
  g.A().RVButtonEvent("A", RVButtonState::Showed);
  ASSERT_NE(g.A().queue(), nullptr);
  EXPECT_EQ(g.A().queue()->Count(), 1);
  g.Store().SetInt(keys::SettingsConsent.key, 0);
  // The frame is what makes the refusal take effect: it empties the queue but leaves it open, so
  // its count can still be read.
  g.Frames(1);
  EXPECT_EQ(g.A().queue()->Count(), 0);
  g.A().RVButtonEvent("B", RVButtonState::Showed);
  // B was dropped and not held for later, so the sink still has only A.
  EXPECT_EQ(g.sink.got.size(), 1u);
  // Reported before the new consent is written, so it is lost like B. Only D is in the queue at
  // the end.
  g.A().RVButtonEvent("C", RVButtonState::Showed);
  g.Store().SetInt(keys::SettingsConsent.key, 1);
  g.Frames(1);
  g.A().RVButtonEvent("D", RVButtonState::Showed);
  EXPECT_EQ(g.A().queue()->Count(), 1) << "only what came after consent was given again";
}

TEST_F(AnalyticsReportingTest, ARunWithConsentRefusedEmptiesTheQueueAnEarlierRunLeft) {
  {
    Game earlier(dir, 1);
    // No frame has been stepped yet, so the queue must already be open when the first event is
    // recorded.
    earlier.A().RVButtonEvent("A", RVButtonState::Showed);
    ASSERT_EQ(earlier.A().queue()->Count(), 1);
  }
  Game g(dir, 0);
  g.Frames(1);
  EXPECT_EQ(g.A().queue(), nullptr);
  // The refusing run cleared the file but offers no queue of its own, so the file is opened
  // separately to count what is left in it.
  AnalyticsQueue q;
  ASSERT_TRUE(q.Open(Path(AnalyticsQueue::kFileName)));
  EXPECT_EQ(q.Count(), 0);
}

TEST_F(AnalyticsReportingTest, AFolderThatMayNotBeWrittenGetsNoFiles) {
  Game g(dir, 1);
  // Set before the first frame and the first event, since either may open the files.
  g.A().filesWritable = false;
  g.Frames(1);
  g.A().LevelStart(1);
  // The flag affects files only; other sinks still get both records of the level start.
  EXPECT_EQ(g.sink.got.size(), 2u);
  EXPECT_EQ(g.A().queue(), nullptr);
  EXPECT_FALSE(Files::Exists(Path(JsonlFileSink::kFileName)));
  EXPECT_FALSE(Files::Exists(Path(AnalyticsQueue::kFileName)));
}

TEST_F(AnalyticsReportingTest, HeldEventsAreBoundedWithOneLogLine) {
  LogCapture log;
  Game g("", -1);
  // The events are numbered from 0, and five more are sent than fit. Numbers 0 to 4 are dropped,
  // which leaves "5" at the front.
  for (size_t i = 0; i < Analytics::kMaxHeld + 5; ++i) g.A().EventsCustomEvent("E", "i", std::to_string(i));
  EXPECT_EQ(g.A().heldCount(), Analytics::kMaxHeld);
  // Five events were dropped, but the log must not get a line for each.
  EXPECT_EQ(log.Count({"oldest are dropped"}), 1) << log.All();
  g.Store().SetInt(keys::SettingsConsent.key, 1);
  g.Frames(1);
  ASSERT_EQ(g.sink.got.size(), Analytics::kMaxHeld);
  EXPECT_EQ(g.sink.got.front().parameters["i"], "5") << "the oldest went";
}

TEST_F(AnalyticsReportingTest, WithACollectorAddressTheEventsReachItAndLeaveTheQueue) {
  CollectorStub collector(CollectorStub::Mode::Accept);
  Game g(dir, 1);
  g.Store().SetString(keys::SettingsCollectorUrl.key, collector.url());
  g.Store().SetString(keys::SettingsEventsApiKey.key, "ABCDEFGHIJ0123456789");
  // Short timeouts, set like the address and key before the first frame, keep a failed attempt
  // from using up the time the wait below allows.
  g.A().senderOptions.connectTimeoutMs = 200;
  g.A().senderOptions.requestTimeoutMs = 300;
  g.Frames(1);
  g.A().LevelStart(1);
  // The wait steps no frames, so sending has to go on in the background. An event leaves the queue
  // once the collector has accepted it.
  ASSERT_TRUE(WaitFor([&] { return g.A().queue()->Count() == 0 && collector.count() > 0; }));
  std::vector<std::string> events;
  // The two events may come in one batch or in two, so they are gathered from all requests before
  // the order is compared.
  for (const auto& r : collector.requests()) {
    EXPECT_EQ(r.apiKey, "ABCDEFGHIJ0123456789");
    for (const auto& e : r.body["events"]) events.push_back(e["event"]);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"Lvl_progression", "Lvl_1"}));
}

TEST_F(AnalyticsReportingTest, TheUnlockValueGoesToTheDebugLabelAsWholeAndParts) {
  Game g;
  std::vector<std::string> labels;
  ScopedConnection c = g.A().RemoteUnlockLabel.Subscribe([&](const std::string& s) { labels.push_back(s); });
  g.A().OnRemoteUpdated(*RemoteConfig::Parse(R"({"UnlockRenovL":"3_6"})"));
  // Without the separator there are no two levels to read. No label is sent, and the 3 and 6 from
  // the first value stay.
  g.A().OnRemoteUpdated(*RemoteConfig::Parse(R"({"UnlockRenovL":"36"})"));
  EXPECT_EQ(labels, std::vector<std::string>{"3_6 3 6"}) << "a value without \"_\" changes nothing";
  EXPECT_EQ(g.A().LevelStartRenovation, 3);
  EXPECT_EQ(g.A().LevelStartDecoration, 6);
}

// The rewarded-video button ------------------------------------------------------------------

class RVAnalyticsButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before the Ads component exists, so the simulated video lasts half a second from the
    // start.
    g.Store().SetFloat(RewardedVideoService::kVideoSecondsKey, 0.5f);
    g.engine->CreateObject("Ads")->AddComponent<Ads>();
    g.Frames(2);
    holder = g.engine->CreateObject("Offer");
    // The button reports Showed when it is enabled. Keeping the object inactive until its name and
    // actions are set puts the right name in that event.
    holder->SetActive(false);
    holder->AddComponent<Button>();
    rv = holder->AddComponent<RV_AnalyticsButton>();
    rv->_rvName = "Premium";
    rv->_rvWatched.push_back([this] { ++watched; });
    rv->_rvNotLoaded.push_back([this] { ++notLoaded; });
    // This event belongs to the class and not to one button, so the connection must end with the
    // fixture, whose counter the handler changes.
    notLoadedConn = RV_AnalyticsButton::RVNotLoaded().Subscribe([this] { ++notLoadedEvents; });
  }
  void Click() { holder->GetComponent<Button>()->onClick(); }
  // 45 frames are 0.75 s, enough for the 0.5 s video to finish and its result to arrive.
  void RunVideo() { g.Frames(45); }

  Game g;
  GameObject* holder = nullptr;
  RV_AnalyticsButton* rv = nullptr;
  int watched = 0, notLoaded = 0, notLoadedEvents = 0;
  ScopedConnection notLoadedConn;
};

TEST_F(RVAnalyticsButtonTest, ReportsShowedOnEnableClickedOnceAndWatchedAfterTheVideo) {
  holder->SetActive(true);
  // The first tap starts the video. The next two find it busy, run the not-loaded actions and send
  // no further Clicked.
  Click();
  Click();
  Click();
  RunVideo();
  EXPECT_EQ(watched, 1) << "one video shown, the other taps found it busy";
  holder->SetActive(false);
  // Enabling the button again begins a new offer: Showed is sent once more, and Clicked can be
  // sent again.
  holder->SetActive(true);
  Click();
  RunVideo();
  EXPECT_EQ(g.sink.Events(), (std::vector<std::string>{"Monetization:RV_Premium:Showed", "Monetization:RV_Premium:Clicked",
                                                       "Monetization:RV_Premium:Watched", "Monetization:RV_Premium:Showed",
                                                       "Monetization:RV_Premium:Clicked", "Monetization:RV_Premium:Watched"}));
  EXPECT_EQ(watched, 2);
  EXPECT_EQ(notLoaded, 2) << "the taps while a video showed found none to show";
}

TEST_F(RVAnalyticsButtonTest, WithoutAVideoItRunsItsNotLoadedActionsAndRaisesTheEvent) {
  RewardedVideoService::SetFill(RewardedVideoService::Fill::Never);
  g.engine->Get<RewardedVideoService>().ShowRewardedAd(Ads::Instance()->RewardedAdUnit());  // use up the loaded one
  // The video being used up has to finish first, so that the tap below fails for want of a video
  // and not because one is showing.
  RunVideo();
  holder->SetActive(true);
  Click();
  RunVideo();
  EXPECT_EQ(notLoaded, 1);
  EXPECT_EQ(notLoadedEvents, 1);
  EXPECT_EQ(watched, 0);
  // Clicked records the tap itself, so it is sent even with no video to show; Watched is not.
  EXPECT_EQ(g.sink.Events(), (std::vector<std::string>{"Monetization:RV_Premium:Showed", "Monetization:RV_Premium:Clicked"}));
}

}  // namespace
}  // namespace junk::test

namespace junk::test {
namespace {

TEST_F(AnalyticsReportingTest, TheRenovationStartEndsTheScrapeTimeAndMeasuresTheRenovation) {
  Game g;
  GameManager* gm = g.engine->CreateObject("GameManager")->AddComponent<GameManager>();
  g.Frames(1);
  g.A().StartPlayTimer(LevelStage::Scrape);
  g.Seconds(60);
  // Starting the renovation ends the scrape timer, which sends its two records, and starts a
  // renovation timer in its place.
  gm->GetFreeMaterial();
  // Only a lower bound, so further events sent by the same step do not fail the test.
  ASSERT_GE(g.sink.got.size(), 2u);
  EXPECT_EQ(g.sink.got[0].event, "Lvl_playtime:Lvl_1:Scrape");
  EXPECT_EQ(g.sink.got[0].value, 1.0);
  ASSERT_TRUE(g.A().analyticsTimer);
  EXPECT_EQ(g.A().analyticsTimer->saveString, "Analytics.PlayTime.Renovation");
}

}  // namespace
}  // namespace junk::test

namespace junk::test {
namespace {

TEST_F(AnalyticsReportingTest, TheLevelExitSendsThePlayTimeAndTheShareOfFragsSoldInWholePercent) {
  struct Case {
    int start, left, percent;
  };
  // The percentage is cut, not rounded: 2 of 3 sold is 66.7 and is sent as 66. A level with no
  // frags at all counts as 100, so the zero must not be divided by.
  const Case cases[] = {{100, 29, 71}, {3, 1, 66}, {250, 0, 100}, {0, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " of " + std::to_string(c.start) + " left");
    Game g;
    GameManager* gm = g.engine->CreateObject("GameManager")->AddComponent<GameManager>();
    g.Frames(1);
    g.A().StartPlayTimer(LevelStage::Scrape);
    LevelFlow& f = g.engine->Get<LevelFlow>();
    f.startFragsCount = c.start;
    f.fragsRemainingCount = c.left;
    g.Seconds(30);
    gm->GoNextLevel();
    // Gives the steps that follow the exit time to run. The play time reads 0.5 min whether or not
    // these seconds count, since 32.5 s is 0.54 min.
    g.Seconds(2.5f);
    std::vector<std::string> events = g.sink.Events();
    ASSERT_EQ(events, (std::vector<std::string>{"Lvl_playtime:Lvl_1:Scrape", "Lvl_playtime", "Lvl_progression",
                                                "Lvl_completion_percentage", "Lvl_1"}));
    EXPECT_EQ(g.sink.got[0].value, 0.5);
    EXPECT_EQ(g.sink.got[3].parameters, nlohmann::json({{"Lvl_1", std::to_string(c.percent)}}));
    EXPECT_EQ(g.sink.got[4].value, c.percent);
  }
}

}  // namespace
}  // namespace junk::test

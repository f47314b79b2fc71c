// The collector queue and its sender: batches that keep their id until acknowledged, a bounded
// queue, a damaged file, and delivery to a local collector that takes, refuses, stalls, fails,
// or takes a batch just before the process dies.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <sqlite3.h>

#include "game/services/analytics_queue.h"
#include "game/services/analytics_sender.h"
#include "tests/engine/store/scratch.h"
#include "tests/game/services/collector_stub.h"

namespace junk::test {
namespace {

std::string Ev(int n) { return "{\"n\":" + std::to_string(n) + "}"; }

// Short waits all round, so a failing collector costs milliseconds.
AnalyticsSender::Options Quick() {
  AnalyticsSender::Options o;
  o.batchSize = 3;
  o.connectTimeoutMs = 200;
  o.requestTimeoutMs = 150;
  o.backoffFirstSeconds = 0.02;
  o.backoffMaxSeconds = 0.08;
  return o;
}

class CollectorQueueTest : public ScratchDir {
 protected:
  std::string db() const { return Path(AnalyticsQueue::kFileName); }
};

TEST_F(CollectorQueueTest, ABatchKeepsItsIdAndEventsUntilAcknowledgedAcrossAReopen) {
  std::string firstId;
  {
    AnalyticsQueue q;
    ASSERT_TRUE(q.Open(db()));
    for (int i = 1; i <= 5; ++i) q.Push(Ev(i));
    auto b = q.NextBatch(3);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->events, (std::vector<std::string>{Ev(1), Ev(2), Ev(3)}));
    firstId = b->id;
    q.Push(Ev(6));
    auto again = q.NextBatch(10);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, firstId) << "an unacknowledged batch goes out again unchanged";
    EXPECT_EQ(again->events.size(), 3u) << "later events do not join a batch already taken";
  }
  AnalyticsQueue q;
  ASSERT_TRUE(q.Open(db()));
  auto b = q.NextBatch(10);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->id, firstId) << "the id survives the process";
  q.Acknowledge(firstId);
  auto next = q.NextBatch(10);
  ASSERT_TRUE(next);
  EXPECT_NE(next->id, firstId);
  EXPECT_EQ(next->events, (std::vector<std::string>{Ev(4), Ev(5), Ev(6)}));
  q.Acknowledge(next->id);
  EXPECT_FALSE(q.NextBatch(10));
  EXPECT_EQ(q.Count(), 0);
}

TEST_F(CollectorQueueTest, BatchIdsNeverRepeatAcrossRunsOfTheSameInstall) {
  std::set<std::string> ids;
  for (int run = 0; run < 3; ++run) {
    AnalyticsQueue q;
    ASSERT_TRUE(q.Open(db()));
    for (int i = 0; i < 2; ++i) {
      q.Push(Ev(i));
      auto b = q.NextBatch(1);
      ASSERT_TRUE(b);
      EXPECT_TRUE(ids.insert(b->id).second) << b->id;
      q.Acknowledge(b->id);
    }
  }
}

TEST_F(CollectorQueueTest, PastTheCapTheOldestGoWithOneLogLine) {
  LogCapture log;
  AnalyticsQueue q(4);
  ASSERT_TRUE(q.Open(db()));
  for (int i = 1; i <= 7; ++i) q.Push(Ev(i));
  EXPECT_EQ(q.Count(), 4);
  EXPECT_EQ(q.dropped(), 3);
  EXPECT_EQ(log.Count({"oldest are dropped"}), 1) << log.All();
  auto b = q.NextBatch(10);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->events.front(), Ev(4));
}

TEST_F(CollectorQueueTest, ADamagedOrForeignFileIsMovedAsideAndAFreshQueueServes) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"not a database", std::string(4096, 'x')},
      {"a database with another events table", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (!c.bytes.empty()) {
      Write(AnalyticsQueue::kFileName, c.bytes);
    } else {
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
      sqlite3_exec(raw, "CREATE TABLE events(x)", nullptr, nullptr, nullptr);
      sqlite3_close(raw);
    }
    LogCapture log;
    AnalyticsQueue q;
    ASSERT_TRUE(q.Open(db()));
    q.Push(Ev(1));
    EXPECT_EQ(q.Count(), 1);
    EXPECT_EQ(log.Count({"analytics queue is damaged"}), 1) << log.All();
    const auto names = List();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](auto& n) { return n.find(".damaged-") != std::string::npos; }));
  }
}

TEST(CollectorAddressTest, OnlyHttpAndHttpsAddressesWithAHostAreUsed) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/batches", true},
      {"HTTPS://collector.example/in?x=1", true},
      {"ftp://collector.example/", false},
      {"file:///etc/passwd", false},
      {"collector.example/in", false},
      {"http://", false},
      {"http://exa mple.com/", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AnalyticsSender::AcceptableAddress(c.url), c.ok) << c.url;
  EXPECT_EQ(AnalyticsSender::AddressForLog("https://user:secret@collector.example:8443/in?token=abc"),
            "https://collector.example:8443")
      << "no user, password, path or query reaches the log";
}

TEST(CollectorBackoffTest, WaitsDoubleFromTheFirstAndStopAtTheMaximum) {
  AnalyticsQueue q;
  AnalyticsSender::Options o;
  o.backoffFirstSeconds = 2;
  o.backoffMaxSeconds = 60;
  AnalyticsSender s(q, o);
  EXPECT_EQ(s.BackoffSeconds(1), 2);
  EXPECT_EQ(s.BackoffSeconds(2), 4);
  EXPECT_EQ(s.BackoffSeconds(5), 32);
  EXPECT_EQ(s.BackoffSeconds(6), 60);
  EXPECT_EQ(s.BackoffSeconds(1000), 60);
}

class CollectorSenderTest : public CollectorQueueTest {
 protected:
  void SetUp() override {
    CollectorQueueTest::SetUp();
    ASSERT_TRUE(queue.Open(db()));
  }
  AnalyticsQueue queue;
};

TEST_F(CollectorSenderTest, AnAcceptingCollectorGetsEveryEventOnceInOrderWithTheBatchIdAndKey) {
  CollectorStub collector(CollectorStub::Mode::Accept);
  for (int i = 1; i <= 7; ++i) queue.Push(Ev(i));
  AnalyticsSender sender(queue, Quick());
  sender.SetCollector(collector.url(), "KEY123");
  sender.SetAllowed(true);
  ASSERT_TRUE(WaitFor([&] { return queue.Count() == 0; })) << queue.Count() << " left";
  const auto got = collector.requests();
  ASSERT_EQ(got.size(), 3u) << "batches of 3";
  std::vector<int> seen;
  std::set<std::string> ids;
  for (const auto& r : got) {
    ASSERT_TRUE(r.body.is_object());
    EXPECT_EQ(r.body["batch_id"], r.batchHeader);
    EXPECT_EQ(r.apiKey, "KEY123");
    ids.insert(r.batchHeader);
    for (const auto& e : r.body["events"]) seen.push_back(e["n"].get<int>());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(sender.acknowledged(), 3);
}

TEST_F(CollectorSenderTest, NothingIsSentWithoutConsentOrAnAddressOrToABadAddress) {
  CollectorStub collector(CollectorStub::Mode::Accept);
  queue.Push(Ev(1));
  LogCapture log;
  {
    AnalyticsSender sender(queue, Quick());
    sender.SetCollector(collector.url(), "");  // consent not given
    AnalyticsSender other(queue, Quick());
    other.SetAllowed(true);  // no address
    AnalyticsSender bad(queue, Quick());
    bad.SetCollector("ftp://user:hunter2@127.0.0.1/x", "");
    bad.SetAllowed(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  EXPECT_EQ(collector.count(), 0u);
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_EQ(log.Count({"collector address setting is refused"}), 1) << log.All();
  EXPECT_EQ(log.Count({"hunter2"}), 0) << "no secret in the log";
}

TEST_F(CollectorSenderTest, AFailingCollectorKeepsTheBatchAndRetriesItWithTheSameIdUntilItTakesIt) {
  struct Case {
    const char* name;
    CollectorStub::Mode mode;
  };
  const Case cases[] = {
      {"HTTP 500", CollectorStub::Mode::Fail500},
      {"too slow: the request times out", CollectorStub::Mode::Slow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queue.Clear();
    queue.Push(Ev(1));
    CollectorStub collector(c.mode, 250);
    LogCapture log;
    AnalyticsSender sender(queue, Quick());
    sender.SetCollector(collector.url(), "");
    sender.SetAllowed(true);
    ASSERT_TRUE(WaitFor([&] { return sender.failures() >= 2; })) << "it keeps trying";
    EXPECT_EQ(queue.Count(), 1) << "nothing leaves without an acknowledgement";
    sender.FlushLog();
    EXPECT_EQ(log.Count({"did not take a batch"}), 1) << "one line per run of failures\n" << log.All();
    collector.SetMode(CollectorStub::Mode::Accept);
    ASSERT_TRUE(WaitFor([&] { return queue.Count() == 0; }));
    const auto got = collector.requests();
    std::set<std::string> ids;
    for (const auto& r : got) ids.insert(r.batchHeader);
    EXPECT_EQ(ids.size(), 1u) << "every retry carries the same batch id";
  }
}

TEST_F(CollectorSenderTest, ARefusingCollectorLosesNothingAndTheNextRunDeliversIt) {
  queue.Push(Ev(1));
  queue.Push(Ev(2));
  {
    AnalyticsSender sender(queue, Quick());
    sender.SetCollector(CollectorStub::RefusingUrl(), "");
    sender.SetAllowed(true);
    ASSERT_TRUE(WaitFor([&] { return sender.failures() >= 2; }));
  }
  EXPECT_EQ(queue.Count(), 2);
  CollectorStub collector(CollectorStub::Mode::Accept);
  AnalyticsSender sender(queue, Quick());
  sender.SetCollector(collector.url(), "");
  sender.SetAllowed(true);
  ASSERT_TRUE(WaitFor([&] { return queue.Count() == 0; }));
  ASSERT_EQ(collector.count(), 1u);
  EXPECT_EQ(collector.requests()[0].body["events"].size(), 2u);
}

TEST_F(CollectorSenderTest, AfterAnAcknowledgementAndAKillNothingAcknowledgedIsSentAgain) {
  CollectorStub collector(CollectorStub::Mode::Accept);
  for (int i = 1; i <= 4; ++i) queue.Push(Ev(i));
  {
    AnalyticsSender sender(queue, Quick());
    sender.SetCollector(collector.url(), "");
    sender.SetAllowed(true);
    ASSERT_TRUE(WaitFor([&] { return queue.Count() == 0; }));
  }
  // The process dies here: the queue is closed without ceremony and opened by the next run,
  // which has one new event of its own.
  queue.Close();
  AnalyticsQueue next;
  ASSERT_TRUE(next.Open(db()));
  next.Push(Ev(5));
  AnalyticsSender sender(next, Quick());
  sender.SetCollector(collector.url(), "");
  sender.SetAllowed(true);
  ASSERT_TRUE(WaitFor([&] { return next.Count() == 0; }));
  std::vector<int> seen;
  for (const auto& r : collector.requests())
    for (const auto& e : r.body["events"]) seen.push_back(e["n"].get<int>());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5})) << "each event once";
}

}  // namespace
}  // namespace junk::test

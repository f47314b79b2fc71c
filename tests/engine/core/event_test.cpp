// Multicast events and their connections.
#include <gtest/gtest.h>

#include "engine/core/event.h"

namespace junk {
namespace {

TEST(EventTest, HandlersRunInOrderAndScopedConnectionsDisconnect) {
  Event<int> e;
  std::vector<int> got;
  Connection a = e.Subscribe([&](int v) { got.push_back(v); });
  {
    // The inner scope ends this connection before the second raise, so 1 gives 1 and 10, while 2
    // gives only 2.
    ScopedConnection b = e.Subscribe([&](int v) { got.push_back(v * 10); });
    e(1);
  }
  e(2);
  EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
  a.Disconnect();
  e(3);
  EXPECT_EQ(got.size(), 3u);
  EXPECT_FALSE(e.HasHandlers());
}

TEST(EventTest, HandlerMayRemoveItselfOrOthersWhileRaised) {
  Event<> e;
  int once = 0, other = 0, later = 0;
  // Both are declared ahead of the handlers because the first one captures them by reference, and
  // victim is filled in only after that handler is subscribed.
  Connection self, victim;
  self = e.Subscribe([&] {
    ++once;
    self.Disconnect();
    victim.Disconnect();
    (void)e.Subscribe([&] { ++later; });  // first called on the next raise
  });
  victim = e.Subscribe([&] { ++other; });
  e();
  e();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(other, 0) << "a handler removed during the raise is not called";
  EXPECT_EQ(later, 1);
}

TEST(EventTest, ConnectionsOutlivingTheirEventAreHarmless) {
  // Declared outside the block so that it outlives the event it is connected to.
  ScopedConnection c;
  {
    Event<> e;
    c = e.Subscribe([] {});
    EXPECT_TRUE(c.Connected());
  }
  EXPECT_FALSE(c.Connected());
  c.Disconnect();
}

TEST(EventTest, RaisingAnEmptyEventAndClearing) {
  Event<float> e;
  e(1.f);
  int n = 0;
  e.SubscribeForever([&](float) { ++n; });
  // Clearing in mid-raise must also skip the third handler: n stops at 1, where a clear that
  // waited for the raise to end would give 2.
  e.SubscribeForever([&](float) { e.Clear(); });
  e.SubscribeForever([&](float) { ++n; });
  e(1.f);
  e(1.f);
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace junk

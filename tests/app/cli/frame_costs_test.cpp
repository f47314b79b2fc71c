// The run report's frame-cost figures from the constant-memory histogram.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/frame_costs.h"

namespace junk::app {
namespace {

// Feeds the same costs to FrameCosts and to a plain sorted list and compares count, mean and 99th
// percentile. Sorting gives the exact figure; the histogram may be off by up to 1. The cases cover
// a single value, rare spikes and values in the tens of thousands.
TEST(FrameCostsTest, MeanAndP99MatchTheExactFiguresToWithinAMicrosecond) {
  struct Case {
    const char* name;
    std::vector<double> costs;
  } cases[] = {
      {"one frame", {123.4}},
      {"steady with spikes", {}},
      {"slow frames past the histogram", {}},
  };
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> steady(80, 140);
  // 104 of the 10000 costs are spikes, so the 99th percentile, sorted index 9900, falls just
  // inside them.
  for (int i = 0; i < 10000; ++i) cases[1].costs.push_back(i % 97 == 0 ? 900 + i % 13 : steady(rng));
  for (int i = 0; i < 500; ++i) cases[2].costs.push_back(i % 3 == 0 ? 25000 + i : steady(rng));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameCosts f;
    double sum = 0;
    for (double v : c.costs) {
      f.Add(v);
      sum += v;
    }
    std::vector<double> sorted = c.costs;
    std::sort(sorted.begin(), sorted.end());
    const double exactP99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(sorted.size() * 0.99))];
    EXPECT_EQ(f.count(), c.costs.size());
    EXPECT_NEAR(f.Mean(), sum / static_cast<double>(c.costs.size()), 1e-6);
    EXPECT_NEAR(f.Quantile(0.99), exactP99, 1.0);
  }
  EXPECT_EQ(FrameCosts().Quantile(0.99), 0);
}

}  // namespace
}  // namespace junk::app

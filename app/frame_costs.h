// Frame costs of a run in constant memory: a histogram of 1 µs buckets up to 20 ms, and the
// rare slower frames kept exactly. A long soak run no longer keeps every frame's cost.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace junk::app {

class FrameCosts {
 public:
  static constexpr int kBuckets = 20000;  // 1 µs each

  void Add(double micros) {
    micros = std::max(0.0, micros);
    ++count_;
    sum_ += micros;
    if (micros < kBuckets) {
      ++buckets_[static_cast<size_t>(micros)];
    } else {
      slow_.push_back(micros);
    }
  }
  uint64_t count() const { return count_; }
  double Mean() const { return count_ ? sum_ / static_cast<double>(count_) : 0; }
  /// The cost at rank floor(count × q) from the cheapest (q in [0, 1]), to within 1 µs.
  double Quantile(double q) const {
    if (count_ == 0) return 0;
    const uint64_t rank = std::min(count_ - 1, static_cast<uint64_t>(static_cast<double>(count_) * q));
    uint64_t seen = 0;
    for (size_t i = 0; i < buckets_.size(); ++i) {
      seen += buckets_[i];
      if (seen > rank) return static_cast<double>(i) + 0.5;
    }
    std::vector<double> slow = slow_;
    const auto k = static_cast<std::ptrdiff_t>(rank - seen);
    std::nth_element(slow.begin(), slow.begin() + k, slow.end());
    return slow[static_cast<size_t>(k)];
  }

 private:
  std::vector<uint32_t> buckets_ = std::vector<uint32_t>(kBuckets, 0);
  std::vector<double> slow_;
  uint64_t count_ = 0;
  double sum_ = 0;
};

}  // namespace junk::app

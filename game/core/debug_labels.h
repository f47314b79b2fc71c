// Texts for the debug panel, written by whoever knows them (the scrape cars, the merchant,
// the remote configuration) and shown by the panel while it is open. Lower folders cannot see
// the panel itself, so they write here by the panel's label names.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace junk {

class DebugLabels : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  void Set(std::string_view label, std::string text) {
    texts_[std::string(label)] = std::move(text);
    ++version_;
  }
  /// The text of `label`; empty when nothing wrote it.
  const std::string& Get(std::string_view label) const {
    static const std::string kNone;
    auto it = texts_.find(label);
    return it == texts_.end() ? kNone : it->second;
  }
  /// Grows with every write, so a reader can tell that something changed.
  uint64_t version() const { return version_; }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  uint64_t version_ = 0;
};

}  // namespace junk

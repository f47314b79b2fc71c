// Options of the headless runs the app tests play.
#pragma once
#include <string>

#include "app/cli.h"

namespace junk::app {

/// A headless run on `dataDir` of `contentDir` (the shipped game unless told), played by the
/// bot unless `autoplay` is false.
inline Options HeadlessRun(const std::string& dataDir, bool autoplay = true,
                           const std::string& contentDir = JUNK_CONTENT_DIR) {
  Options o;
  o.headless = true;
  o.autoplay = autoplay;
  o.dataDir = dataDir;
  o.contentDir = contentDir;
  return o;
}

}  // namespace junk::app

/*
 * Gates web addresses by prefix and whitespace, then passes them to the front end's opener, if one
 * is set.
 */
#include "engine/core/app_shell.h"

#include "engine/core/log.h"

namespace junk {

bool AppShell::OpenURL(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.find_first_of(" \t\r\n") != std::string::npos) {
    Log::Warn("not opening '", url, "': only http and https addresses are opened");
    return false;
  }
  // Recorded before the opener runs, so headless and failed opens are listed too.
  openedUrls.push_back(url);
  if (!urlOpener) {
    Log::Info("no browser here; would open ", url);
    return false;
  }
  if (!urlOpener(url)) {
    Log::Warn("the browser could not open ", url);
    return false;
  }
  return true;
}

}  // namespace junk

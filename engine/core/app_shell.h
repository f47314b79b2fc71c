// What the front end offers the game beyond input and drawing: opening a web address in the
// browser, quitting from a button, the system's preferred languages, and the start-up wishes
// of the command line (a language, a panel to open for a screenshot). Headless runs and tests
// have no browser: an address the game asks for is only recorded and logged.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace junk {

class AppShell : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// Opens `url` in the browser; set by a front end that has one. Returns false when the
  /// browser could not be started.
  std::function<bool(const std::string& url)> urlOpener;
  /// Quits the app as its window's close button does; set by a front end that offers a quit
  /// button (a desktop window). Empty on a phone and headless.
  std::function<void()> quitter;
  /// The system's preferred locales, most wanted first ("en_US", "zh_CN", "fr"); empty when
  /// the front end does not know them.
  std::vector<std::string> preferredLocales;
  /// A language code asked for on the command line ("zh", "en"); wins over the stored choice.
  std::string forcedLanguage;
  /// A panel the game opens on its first frame (for screenshots); empty for none.
  std::string openAtStart;

  /// Asks for `url` to be opened. Only http and https addresses are opened; anything else is
  /// refused with a warning. Every accepted address is recorded in `openedUrls`, with or without
  /// a browser. True when it was handed to a browser.
  bool OpenURL(const std::string& url);
  /// Addresses the game asked to open, in order.
  std::vector<std::string> openedUrls;

  bool CanQuit() const { return static_cast<bool>(quitter); }
  void Quit() {
    if (quitter) quitter();
  }
};

}  // namespace junk

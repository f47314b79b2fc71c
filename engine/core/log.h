// Diagnostic log lines. Everything goes to stderr by default; tests and the headless
// runner can install a sink to capture lines.
#pragma once
#include <functional>
#include <sstream>
#include <string>

namespace junk {

enum class LogLevel { Info, Warning, Error };

namespace Log {
using Sink = std::function<void(LogLevel, const std::string&)>;

void Write(LogLevel level, const std::string& line);
/// Replaces the sink; returns the previous one. An empty sink restores stderr.
Sink SetSink(Sink sink);
/// Lines below this level are dropped (default Info).
void SetMinLevel(LogLevel level);

template <typename... Args>
std::string Concat(const Args&... args) {
  std::ostringstream os;
  (os << ... << args);
  return os.str();
}
template <typename... Args> void Info(const Args&... a) { Write(LogLevel::Info, Concat(a...)); }
template <typename... Args> void Warn(const Args&... a) { Write(LogLevel::Warning, Concat(a...)); }
template <typename... Args> void Error(const Args&... a) { Write(LogLevel::Error, Concat(a...)); }
}  // namespace Log

}  // namespace junk

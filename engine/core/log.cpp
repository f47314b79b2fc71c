/*
 * Drops lines below a shared minimum level and passes the rest to one sink, or to stderr without
 * one.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace junk::Log {
namespace {
Sink g_sink;
LogLevel g_min = LogLevel::Info;
}  // namespace

void Write(LogLevel level, const std::string& line) {
  if (level < g_min) return;
  if (g_sink) {
    // The sink gets the bare line, without the stderr prefix.
    g_sink(level, line);
    return;
  }
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

Sink SetSink(Sink sink) {
  // The move leaves g_sink unspecified until it is reassigned.
  Sink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

void SetMinLevel(LogLevel level) { g_min = level; }

}  // namespace junk::Log

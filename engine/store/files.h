// Whole-file reads, crash-safe replacement of saved files, keeping damaged files aside,
// and JSON files with messages that name the file, line and column.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace junk {

namespace Files {
/// Files larger than this are refused by ReadAll unless a caller allows more.
inline constexpr size_t kDefaultMaxBytes = 64u << 20;

/// The whole file, or nullopt when it is absent, unreadable, larger than `maxBytes` or not a
/// regular file. A named pipe, device, socket or folder in the file's place is refused at once,
/// without waiting on it. Without `why` a failure other than a missing file is logged; with it
/// nothing is logged and `why` receives the reason ("file not found", "it is a named pipe
/// (FIFO), not a regular file", ...) for the caller's own message.
std::optional<std::string> ReadAll(const std::string& path, size_t maxBytes = kDefaultMaxBytes,
                                   std::string* why = nullptr);

/// What is at `path` when it is not a regular file: "a directory", "a named pipe (FIFO)",
/// "a character device" ...; empty for a regular file or nothing at all.
std::string NotRegularKind(const std::string& path);

/// Replaces `path` with `bytes` so that a crash or power loss leaves either the old or the
/// new file, never a mix: a temporary file in the same folder is written and flushed,
/// renamed over the target, and the folder is flushed. On failure the old file is intact,
/// the temporary file is removed, a line is logged and false is returned.
bool WriteAtomic(const std::string& path, std::string_view bytes);

/// Renames a damaged file to "<path>.damaged-YYYYmmdd-HHMMSS" beside it (with "-2", "-3"...
/// added when that name is taken; an earlier copy is never overwritten) and logs one line
/// naming `reason` and both paths. Returns the new path, or nullopt (logged) on failure.
std::optional<std::string> MoveAside(const std::string& path, const std::string& reason);

/// True when something exists at `path`.
bool Exists(const std::string& path);
}  // namespace Files

namespace Json {
/// Documents nested deeper than this are refused before parsing.
inline constexpr int kMaxDepth = 256;

/// Parses `text`; on failure returns nullopt and sets `error` to "<name>:<line>:<col>: ...".
std::optional<nlohmann::json> Parse(std::string_view text, const std::string& name, std::string* error);
/// Reads and parses a file. A missing or invalid file gives nullopt and one error line naming
/// the file (and the line and column of a syntax error); `error` receives the same text.
std::optional<nlohmann::json> Load(const std::string& path, std::string* error = nullptr);
/// Writes `value` (indented) through Files::WriteAtomic.
bool SaveAtomic(const std::string& path, const nlohmann::json& value);
}  // namespace Json

}  // namespace junk

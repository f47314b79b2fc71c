// The kill tests play their games in forked children, so that a SIGKILL ends only the child.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace junk::app {

/// Runs `body` in a forked child and returns its wait status; a child whose body returns
/// exits with 8 (a body is expected to kill or exit itself).
inline int RunChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(8);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

}  // namespace junk::app

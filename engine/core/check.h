// Checks for programmer errors: a missing wiring, a lifecycle call where none can come, a
// rule of the engine broken by the code that uses it. They stop the program with the message
// in Debug and sanitizer builds (JUNK_CHECKS), where the tests run, and cost nothing in a
// release build. Bad data (a damaged save, a broken content file) is never checked this way:
// it gets its clear message and safe fallback in every build.
#pragma once

#if defined(JUNK_CHECKS) || !defined(NDEBUG)
#include <cstdio>
#include <cstdlib>
#define JUNK_CHECKS_ON 1
#define JUNK_CHECK(cond, message)                                                              \
  do {                                                                                         \
    if (!(cond)) {                                                                             \
      std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", __FILE__, __LINE__, #cond, message); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)
#else
#define JUNK_CHECKS_ON 0
#define JUNK_CHECK(cond, message) \
  do {                            \
  } while (0)
#endif

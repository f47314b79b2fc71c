/*
 * A bare engine can be constructed and starts with no objects.
 */
#include "tests/support/probe.h"
using namespace junk;
TEST(Smoke, Builds) { Engine e; EXPECT_EQ(e.ObjectCount(), 0u); }

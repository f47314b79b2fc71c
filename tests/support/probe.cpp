#include "tests/support/probe.h"

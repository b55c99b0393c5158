// Moved to the test-support library (tests/support); this name stays while branches move over.
#pragma once

#include "kvrtest/unit_run.h"

// Every test process runs in a unit of its own (a unique name, fresh flash and runtime folders,
// removed at the end) whose skin folder holds the Demo's skin as the build drew it.
#pragma once

#include <string>
#include <string_view>

#include "platform/tests/test_unit.h"

namespace demotest {

// Host path of a unit path below the flash store ("VirodeDuzo/KVR/Skin/x.inf").
using kvrtest::FlashPath;
// The Demo's state as a freshly started program has it, its layout read from the skin.
void ResetDemo();

}  // namespace demotest

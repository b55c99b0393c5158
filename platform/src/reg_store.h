// The unit's registry, kept in "<flash>/registry.txt" and shared by every process of the unit.
#pragma once

#include <functional>

#include "reg_text.h"

namespace plat::reg {

// Runs `fn` on the current registry under the unit-wide lock, reading the file again when another
// process has replaced it. When `fn` sets `changed`, the registry is saved; a failed save returns
// ERROR_WRITE_FAULT.
LONG Transact(const std::function<LONG(Registry&, bool& changed)>& fn);

}  // namespace plat::reg

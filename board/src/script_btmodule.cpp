// The script's "bt" lines: directives for the simulated Bluetooth module, passed on as written
// ("bt call-in 0123456789 \"Anna\"", "bt hangup", "bt drop-link", ...); the module answers each.
#include "script.h"

namespace board {

bool ParseBtModuleLine(ScriptCommand* c, std::string* error) {
    c->op = Op::BtModule;
    const std::size_t at = c->source.find_first_not_of(" \t", 2);  // past "bt"
    if (at == std::string::npos) {
        *error = "'bt' needs a directive for the module";
        return false;
    }
    c->text = c->source.substr(at);
    return true;
}

}  // namespace board

/*
 * Keeps the one hook table, built empty on first use.
 */
#include "shell/startup_hooks.h"

namespace shell {

StartupHooks& startupHooks() {
    static StartupHooks hooks;
    return hooks;
}

}  // namespace shell

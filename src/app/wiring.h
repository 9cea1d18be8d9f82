#pragma once

namespace app {

// Registers every subsystem's windows and services with the shell. Called once,
// before the start procedure; tests that need the whole program call it too.
void wireSubsystems();

}  // namespace app

#pragma once

namespace app {

// Registers every subsystem's windows and services with the shell. Called before the
// start procedure; tests that need the whole program call it too (again after
// shell::clearWindows(): each call registers anew).
void wireSubsystems();

}  // namespace app

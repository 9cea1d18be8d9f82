#pragma once

// Web addresses opened through the desktop, for the program with windows.

namespace process {

// Makes the real starter open addresses with the desktop's usual program.
void useDesktop();

}  // namespace process

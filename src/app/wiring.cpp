#include "app/wiring.h"

namespace app {

void wireSubsystems() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // One line per subsystem that offers windows or services to the shell.
}

}  // namespace app

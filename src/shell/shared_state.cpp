/*
 * Builds the one record on the first shared() call and resets it in place.
 */
#include "shell/shared_state.h"

#include "platform/workarea.h"
#include "support/ambiente.h"
#include "support/chiavi.h"
#include "support/messaggi.h"
#include "support/registro.h"
#include "support/utilita.h"

namespace modVORMain {

SharedState& shared() {
    static SharedState s;
    return s;
}

void resetShared() {
    // Assignment keeps references already taken valid.
    shared() = SharedState{};
}

}  // namespace modVORMain

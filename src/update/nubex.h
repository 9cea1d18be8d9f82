#pragma once

// The update-list program NUBEX.EXE lives in the program folder and is not part of
// this program; an update may leave a newer copy NUBEX.NEW beside it.

namespace modVORVersione {

// When the program folder holds NUBEX.NEW: stops every running copy of the folder's
// NUBEX.EXE of this user (whoever started it), copies NUBEX.NEW over NUBEX.EXE and, only when
// the copy succeeded, deletes NUBEX.NEW, so a failed copy is tried again at the next
// start. Every error is ignored.
void Nubex_Rurirido();

}  // namespace modVORVersione

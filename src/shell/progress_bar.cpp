/*
 * Gives a progress bar an upper limit of at least 1.
 */
#include "shell/progress_bar.h"

#include <QProgressBar>

namespace shell {

void setBarMaximum(QProgressBar* bar, int max) {
    bar->setRange(0, max > 0 ? max : 1);
}

}  // namespace shell

#pragma once

// Sizing a progress bar from a count. A count of 0 (or less) leaves the bar empty and
// still at 0..1: a range of 0..0 is Qt's moving busy bar, which would tell the user a
// run is working when there is nothing to count.

class QProgressBar;

namespace shell {

// 0..1 for max <= 0, 0..max otherwise; the value is left to the caller.
void setBarMaximum(QProgressBar* bar, int max);

}  // namespace shell

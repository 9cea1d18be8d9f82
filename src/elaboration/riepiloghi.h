#pragma once

// "&Riepiloghi": asks which summary to open over an elaboration's results and opens it
// on its one shared window, handing over the day rows, the movements, the divisor and
// the date basis of that elaboration.

#include <QWidget>

#include <memory>

namespace engine {
struct EngineResults;
}
class frmVORTotali;
class frmVORRiepilogo;

namespace riepilogo {

void ApriRiepiloghi(QWidget* parent, std::shared_ptr<const engine::EngineResults> risultati, int div, int tEl);

// The totals window over the given results; opened when not open, else refreshed.
frmVORTotali* ApriTotali(const engine::EngineResults& risultati, int div, int tEl);

// The statement summary over the given results, rebuilt from them each time.
frmVORRiepilogo* ApriRiepilogo(const engine::EngineResults& risultati, int div, int tEl);

// The shared windows, when they exist.
frmVORTotali* finestraTotali();
frmVORRiepilogo* finestraRiepilogo();

}  // namespace riepilogo

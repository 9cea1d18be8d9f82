#pragma once

// "&Riepiloghi": asks which summary to open over an elaboration's results and opens it
// on its one shared window, handing over the day rows, the movements, the divisor, the
// date basis and the year length that run computed with.

#include "platform/vb.h"

#include <QWidget>

#include <functional>
#include <vector>

#include <memory>

namespace engine {
struct EngineResults;
}
class frmVORTotali;
class frmVORRiepilogo;

namespace riepilogo {

struct RigaStampa;

// bFido: the rows carry the credit line, so the summary's CMS counts the excess over it.
// annoCivile: the run counted 366 days in a year divisible by 4. A divisor not above 0
// is refused with the runs' own box (engine::divisoreAccettato) and nothing opens.
void ApriRiepiloghi(QWidget* parent, std::shared_ptr<const engine::EngineResults> risultati, int div, int tEl,
                    bool bFido, bool annoCivile);

// The totals window over the given results; opened when not open, else refreshed.
frmVORTotali* ApriTotali(const engine::EngineResults& risultati, int div, int tEl, bool annoCivile);

// The statement summary over the given results, rebuilt from them each time.
frmVORRiepilogo* ApriRiepilogo(const engine::EngineResults& risultati, int div, int tEl, bool bFido = false);

// Writes the rows `righe` builds into the summary report table and opens the print dialog
// of report `rapporto` over them, its header in the currency the figures were built in
// (`lire`), whatever the currency shown meanwhile; a failure shows its box, naming window
// `origine`, and nothing is printed.
void StampaRiepilogo(const QString& origine, const QString& rapporto, vb::Date dataI, vb::Date dataF, int div,
                     int tEl, bool lire, const std::function<std::vector<RigaStampa>()>& righe);

// The shared windows, when they exist.
frmVORTotali* finestraTotali();
frmVORRiepilogo* finestraRiepilogo();

}  // namespace riepilogo

#include "engine/average_rate.h"

#include "engine/error_boxes.h"
#include "platform/error.h"

namespace engine {

namespace {

vb::Date dayOf(const wa::WorkArea& serie, int field) {
    const vb::Variant v = serie.value(field);
    if (v.isNull() || v.isEmpty())
        throw vb::Error(vb::ErrorCode::TypeMismatch,
                        QStringLiteral("Rate row without a date in field %1").arg(serie.fieldDef(field).name));
    return v.toDate();
}

}  // namespace

float TassoMedio_Calcola(wa::WorkArea& serie, const QString& campoData, const QString& campoTasso,
                         std::optional<vb::Date> dal, std::optional<vb::Date> al, prompt::Prompt& prompt) {
    try {
        if (serie.recordCount() == 0)
            return 0;
        const int fData = serie.field(campoData);
        const int fTasso = serie.field(campoTasso);
        serie.sort({{fData}});
        serie.moveFirst();

        if (dal) {
            while (!serie.eof() && dayOf(serie, fData) < *dal)
                serie.moveNext();
            if (serie.eof())
                return 0;
        }

        vb::Date prev = dayOf(serie, fData);
        float tasso = static_cast<float>(serie.getDouble(fTasso));
        // Before any step, "next" stands for the start of the period (day 0 without one).
        vb::Date next = dal ? *dal : vb::Date(0);
        double somma = 0;
        double giorni = 0;
        bool chiuso = false;
        serie.moveNext();
        while (!serie.eof() && !chiuso) {
            next = dayOf(serie, fData);
            if (al && next > *al) {
                next = *al;
                chiuso = true;
            }
            somma += static_cast<double>(tasso) * (next - prev);
            giorni += next - prev;
            prev = next;
            tasso = static_cast<float>(serie.getDouble(fTasso));
            serie.moveNext();
        }
        if (al && *al > next) {
            somma += static_cast<double>(tasso) * (*al - next);
            giorni += *al - next;
        }
        serie.moveFirst();
        return giorni != 0 ? static_cast<float>(somma / giorni) : 0.0f;
    } catch (const vb::Error& e) {
        showRuntimeMessage(prompt, e, QStringLiteral("Calcolo Tasso Medio x Valuta"));
        return 0;
    }
}

}  // namespace engine

/*
 * Checks a dated band row as its cells are left and completes it on Enter, reading and writing the
 * cells only through BandCells and asking through the prompt. A layout built here turns column
 * numbers into band and offset, so one checker serves both the rate grid and the CMS grid. Leaving
 * a cell validates it and writes what follows from it: the composed date, the twin limit, or
 * zeroes in the later cells. Enter then clears what lies after the closing cell, reads the date
 * composed earlier and tests the bands against each other. The checker keeps no row state, so each
 * call reads the cells afresh.
 */
#include "reference/band_rows.h"

#include "engine/error_boxes.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/record_fields.h"
#include "schema/record_fields_condizioni.h"

#include <QApplication>

namespace bandrows {

namespace {

// Numbers placed in a message, in their shortest form ("4,25").
QString shown(double v) { return vb::Format(v, u""); }

// The calendar length of a month; months outside 1-12 roll into the next year.
int daysInMonth(int month, int year) { return vb::DateSerial(year, month + 1, 1) - vb::DateSerial(year, month, 1); }

// Throws when the text is not a number, where readNumber returns false. The difference matters to
// callers: leaveCell accepts the cell on this throw, complete swallows the key, and checkRow shows
// a box.
double number(const BandCells& cells, int column) {
    if (const auto v = vb::ParseNumber(cells.text(column).trimmed())) return *v;
    throw vb::Error(vb::ErrorCode::TypeMismatch,
                    QStringLiteral("\"%1\" non è un numero").arg(cells.text(column).trimmed()));
}

}  // namespace

// With the rate layout, column 10 gives rel 6, so band 1 and offset 2, its Euro limit. Column 20
// gives rel 16, past the 16 band cells, and yields -1 like the date columns.
std::pair<int, int> BandLayout::cellOf(int column) const {
    const int rel = column - firstBandColumn;
    if (rel < 0 || rel >= cellsPerBand * bands) return {-1, -1};
    return {rel / cellsPerBand, rel % cellsPerBand};
}

// The layout keeps a pointer and a captured reference into the schema's table description, which
// must therefore outlive every checker built from it.
BandLayout rateRowsLayout() {
    namespace R = schema::VOR_InteressiR;
    BandLayout L;
    const schema::Tracciato& t = schema::tracciatoTassi();
    L.campo = &t.campo(R::TIR_DataRuriridomento);
    L.campoBanda = [&t](int band, int offset) -> const schema::Campo* {
        // The columns of this table follow the default offsets of BandLayout (rate, CMS, Euro,
        // Lire); changing those offsets means reordering it too.
        static const char* const colonne[4][4] = {
            {R::TIR_PInteresse, R::TIR_PCMS, R::TIR_VEInteresse, R::TIR_VLInteresse},
            {R::TIR_PInteresse1, R::TIR_PCMS1, R::TIR_VEInteresse1, R::TIR_VLInteresse1},
            {R::TIR_PInteresse2, R::TIR_PCMS2, R::TIR_VEInteresse2, R::TIR_VLInteresse2},
            {R::TIR_PInteresse3, R::TIR_PCMS3, R::TIR_VEInteresse3, R::TIR_VLInteresse3}};
        if (band < 0 || band > 3 || offset < 0 || offset > 3) return nullptr;
        return &t.campo(colonne[band][offset]);
    };
    return L;
}

// With three cells a band, the bands fill columns 4 to 15. No field lookup is set for the limits,
// so leaveCell skips the stored-field test on them and applies only the rising-limit rule.
BandLayout cmsRowsLayout() {
    BandLayout L;
    L.cellsPerBand = 3;
    L.rate = 0;
    L.cms = -1;
    L.euro = 1;
    L.lire = 2;
    L.fallingRateQuestion = false;
    L.rateError = QStringLiteral("Errore nella % di CMS Immessa");
    L.noRate = QStringLiteral("Nessun CMS definito");
    L.confirmZero = QStringLiteral("Conferma il CMS=0?");
    L.checkOperation = QStringLiteral("Controllo Riga CMS");
    L.clearOperation = QStringLiteral("Azzeramento Riga CMS");
    L.unbrokenBoxes = true;
    // The year has no bound of its own, but a day the table's readers refuse is refused
    // at typing: stored, it would stop every reader of the table (the grid itself cannot
    // type an infinite limit or rate).
    L.campo = &schema::tracciatoCMS().campo(schema::VOR_CMS::CMS_DataRuriridomento);
    return L;
}

BandRowChecker::BandRowChecker(BandLayout layout, prompt::Prompt& prompt, std::function<void()> beep)
    : m_layout(std::move(layout)), m_prompt(prompt), m_beep(std::move(beep)) {
    if (!m_beep) m_beep = [] { QApplication::beep(); };
}

void BandRowChecker::warning(const QStringList& lines) const {
    m_beep();
    error(lines);
}

void BandRowChecker::error(const QStringList& lines) const {
    m_prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, m_layout.title,
                     QStringLiteral("Attenzione !!\r\n") + lines.join(QStringLiteral("\r\n")));
}

// On failure `value` keeps what it had and no box is shown; leaveCell then refuses the cell
// without a message.
bool BandRowChecker::readNumber(BandCells& cells, int column, double& value) const {
    const auto v = vb::ParseNumber(cells.text(column).trimmed());
    if (!v) return false;
    value = *v;
    return true;
}

// The column decides the path: date parts first, then percentages, then limits; other columns are
// accepted untouched. A refusal with column -1 keeps the cursor where it is.
CellCheck BandRowChecker::leaveCell(int c, BandCells& cells, bool edited) const {
    const BandLayout& L = m_layout;
    try {
        auto datePart = [&](int column, int low, int high, const QString& name) -> bool {
            // Val gives 0 for text with no leading number, so an empty day or month fails the
            // lower bound here instead of throwing and being accepted by the catch below.
            const int v = static_cast<int>(vb::Val(cells.text(column).trimmed()));
            if (v < low || v > high) {
                warning({name + QLatin1Char(' ') + QString::number(v) + QStringLiteral(" NON Valido")});
                return false;
            }
            return true;
        };
        // Runs after any of the three date parts passes its own test, since a change of month or
        // year can invalidate the day. The date cell is written only at the end, so a refused or
        // unreadable combination leaves the earlier date in it.
        auto dateTest = [&]() -> CellCheck {
            const int day = vb::CInt(number(cells, L.dayColumn));
            const int month = vb::CInt(number(cells, L.monthColumn));
            const int year = vb::CInt(number(cells, L.yearColumn));
            if (day < 1 || day > 31 || day > daysInMonth(month, year)) {
                warning({QStringLiteral("Giorno ") + QString::number(day) + QStringLiteral(" NON Valido")});
                // The cursor goes to the day even when another part was left: with day 31,
                // changing the month to 4 gives a 30-day month and sends the user back to the day.
                return {CellVerdict::Refuse, L.dayColumn};
            }
            if (L.campo) {
                const QString perche = schema::Campo_Rifiuto(*L.campo, vb::Date::fromYmd(year, month, day));
                if (!perche.isEmpty()) {
                    error({perche});
                    return {CellVerdict::Refuse, -1};
                }
            }
            cells.setText(L.dateColumn, QStringLiteral("%1/%2/%3")
                                            .arg(day, 2, 10, QLatin1Char('0'))
                                            .arg(month, 2, 10, QLatin1Char('0'))
                                            .arg(year, 4, 10, QLatin1Char('0')));
            return {};
        };

        if (c == L.dayColumn) {
            if (!datePart(c, 1, 31, QStringLiteral("Giorno"))) return {CellVerdict::Refuse, -1};
            return dateTest();
        }
        if (c == L.monthColumn) {
            if (!datePart(c, 1, 12, QStringLiteral("Mese"))) return {CellVerdict::Refuse, -1};
            return dateTest();
        }
        if (c == L.yearColumn) {
            int v = static_cast<int>(vb::Val(cells.text(c).trimmed()));
            // Two-digit years: up to 10 this century, up to 100 the last one.
            if (v <= 10) v += 2000;
            else if (v <= 100) v += 1900;
            // The expanded year is written back before the bounds are tested because dateTest
            // reads it from the cell. So 5 becomes 2005, 24 becomes 1924, and 100 becomes 2000.
            cells.setText(c, QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')));
            if ((L.minYear && v < *L.minYear) || (L.maxYear && v > *L.maxYear)) {
                error({QStringLiteral("Anno ") + QString::number(v) + QStringLiteral(" NON Valido")});
                return {CellVerdict::Refuse};
            }
            return dateTest();
        }

        const auto [band, offset] = L.cellOf(c);
        if (band < 0) return {};
        double v = 0;
        if (offset == L.rate || offset == L.cms) {
            if (!readNumber(cells, c, v)) return {CellVerdict::Refuse};
            // Percentages are held as float in BandValues, so the range and the comparison with
            // the previous band work on the same single precision; equal rates then compare equal.
            v = vb::Single(v);
            if (v < 0 || v > 100) {
                error({offset == L.rate ? L.rateError : QStringLiteral("Errore nella % di CMS Immessa"),
                       QStringLiteral("(deve essere >=0 e <=100)")});
                return {CellVerdict::Refuse};
            }
            if (offset == L.rate && band > 0 && L.fallingRateQuestion) {
                // One band back is cellsPerBand columns to the left: column 8 is compared with
                // column 4. An unreadable previous rate throws, and the cell is accepted without
                // the question.
                const double p = vb::Single(number(cells, c - L.cellsPerBand));
                if (v < p) {
                    const auto answer = m_prompt.message(
                        prompt::Icon::Critical, prompt::Buttons::YesNo, m_layout.title,
                        QStringLiteral("Attenzione !!\r\nTasso Immesso (") + shown(v) +
                            QStringLiteral(") < Tasso Fascia Precedente (") + shown(p) + QStringLiteral(") Conferma ?"));
                    if (answer != prompt::Yes) return {CellVerdict::Refuse};
                }
            }
            return {};
        }
        if (offset != L.euro && offset != L.lire) return {};
        if (band == L.bands - 1) return {};  // the last band has no upper limit to check
        if (!readNumber(cells, c, v)) return {CellVerdict::Refuse};
        if (L.campoBanda) {
            // The limit and the twin it would write, as the readers of the table take them.
            const bool euro = offset == L.euro;
            const double twin = euro ? currency::EuroInLire(v) : currency::LireInEuro(v);
            // Both sides are tested before anything is written, so a limit that fits its own field
            // is still refused when its converted twin does not. This applies to unedited limits
            // as well.
            for (const auto& [o, value] : {std::pair{offset, v}, std::pair{euro ? L.lire : L.euro, twin}}) {
                const schema::Campo* campo = L.campoBanda(band, o);
                const QString perche = campo ? schema::Campo_Rifiuto(*campo, value) : QString();
                if (!perche.isEmpty()) {
                    error({perche});
                    return {CellVerdict::Refuse};
                }
            }
        }
        bool refused = false;
        // An equal limit is refused too: after 1000, another 1000 fails and 1000,01 passes. The
        // comparison stays in one currency because the cell one band back has the same offset.
        if (v != 0 && band > 0) refused = v <= number(cells, c - L.cellsPerBand);
        // A zero limit closes the bands, edited or not: a 0 in column 6 clears columns 7 to 19. If
        // clearing fails, its box has been shown and the cell is accepted without touching the
        // twin.
        if (v == 0 && !clearAfter(c, cells)) return {};
        if (refused) {
            error({QStringLiteral("Errore nel Limite Immesso"),
                   QStringLiteral("(deve essere maggiore del Limite precedente)")});
            return {CellVerdict::Refuse};
        }
        // Only a limit the user typed moves its twin: a limit passed through shows a
        // rounded amount, and deriving from it would change the stored pair.
        if (edited) {
            const bool euro = offset == L.euro;
            const int twin = L.column(band, euro ? L.lire : L.euro);
            if (twin >= 0)
                cells.setAmount(twin, euro ? currency::EuroInLire(v) : currency::LireInEuro(v));
            cells.limitTyped(band, euro ? Side::Euro : Side::Lire);
        }
        return {};
    } catch (const vb::Error&) {
        return {};  // a run-time error ends the check silently, the cell accepted
    }
}

bool BandRowChecker::clearAfter(int column, BandCells& cells) const {
    const int last = m_layout.firstBandColumn + m_layout.cellsPerBand * m_layout.bands - 1;
    try {
        // The lower bound keeps the date cells out of the loop when `column` is one of them. Cells
        // zeroed before a failure stay zeroed.
        for (int c = std::max(column + 1, m_layout.firstBandColumn); c <= last; ++c) cells.setAmount(c, 0.0);
        return true;
    } catch (const vb::Error& e) {
        (m_layout.unbrokenBoxes ? engine::showStandardErrorUnbroken : engine::showStandardError)(m_prompt, e,
                                                                                                 m_layout.clearOperation);
        return false;
    }
}

// Rates 4, 5, 0, 0 with limits 1000, 0, 0 return 0; a second limit of 2000 returns 2, as the third
// band has no rate. The arrays hold four entries, so a layout may not have more bands.
int BandRowChecker::checkRow(const BandCells& cells, bool lire) const {
    const BandLayout& L = m_layout;
    std::array<double, 4> rate{}, limit{};
    bool readingRates = true;
    try {
        bool any = false;
        for (int b = 0; b < L.bands; ++b) {
            rate[b] = vb::Single(number(cells, L.column(b, L.rate)));
            any = any || rate[b] != 0;
        }
        if (!any) return 1;
        // Marks which half of the reading failed: an unreadable rate returns 1, an unreadable
        // limit 2, after the error box.
        readingRates = false;
        for (int b = 0; b < L.bands - 1; ++b) limit[b] = number(cells, L.column(b, lire ? L.lire : L.euro));
    } catch (const vb::Error& e) {
        (L.unbrokenBoxes ? engine::showStandardErrorUnbroken : engine::showStandardError)(m_prompt, e, L.checkOperation);
        return readingRates ? 1 : 2;
    }
    for (int b = L.bands - 2; b >= 0; --b)
        if ((limit[b] != 0) != (rate[b + 1] != 0)) return 2;
    return 0;
}

BandRowChecker::Completion BandRowChecker::complete(int column, BandCells& cells, bool lire) const {
    const BandLayout& L = m_layout;
    Completion out;
    bool& handled = out.handled;
    const auto [band, offset] = L.cellOf(column);
    const bool limit = band >= 0 && (offset == L.euro || offset == L.lire);
    try {
        // With both limits hidden the first rate is the last cell to type, so Enter there ends the
        // row with a single band.
        if (band == 0 && offset == L.rate) {
            handled = !cells.visible(L.column(0, L.euro)) && !cells.visible(L.column(0, L.lire));
        } else if (limit) {
            handled = vb::Single(number(cells, column)) == 0;
        }
        if (!handled) return out;
        if (limit) {
            // The limit ends the bands: its twin is 0 too, else the pair would disagree and
            // the computation, which bands on the Euro limit, keep a band the user ended.
            const int twin = L.column(band, offset == L.euro ? L.lire : L.euro);
            if (twin >= 0) cells.setAmount(twin, 0.0);
        }
        // Clearing precedes checkRow so that leftovers of closed bands cannot make the row
        // disagree. It is not undone if the date or the check then fails: the key counts as
        // handled but the row is not accepted.
        if (!clearAfter(column, cells)) return out;
        out.date = vb::ParseDate(cells.text(L.dateColumn).trimmed());
        if (!out.date) return out;
        switch (checkRow(cells, lire)) {
        case 1:
            if (m_prompt.message(prompt::Icon::Question, prompt::Buttons::YesNo, m_layout.title,
                                 QStringLiteral("Attenzione !!\r\n") + L.noRate + QStringLiteral("\r\n") + L.confirmZero) !=
                prompt::Yes)
                return out;
            cells.rowTyped();  // a confirmed zero rate is data, not an empty row
            break;
        case 2:
            error({QStringLiteral("Errore nei dati immessi"), QStringLiteral("(l'ultimo Limite valido deve essere = 0)")});
            return out;
        default: break;
        }
        out.accepted = true;
        return out;
    } catch (const vb::Error&) {
        handled = true;  // the key is discarded silently
        return out;
    }
}

vb::Date BandRowChecker::nextRowDate(bool empty, std::optional<vb::Date> remembered, vb::Date today) {
    if (empty || !remembered) return vb::DateSerial(today.year(), 1, 1);
    return vb::DateAddMonths(*remembered, 1);
}

}  // namespace bandrows

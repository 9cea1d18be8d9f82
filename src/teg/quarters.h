#pragma once

// The quarter rows of a TEG analysis: the working numbers of the last numbers pass per
// calendar quarter (WorkAreaTrimestriCorrente) and the pass table that keeps four
// passes side by side (WorkAreaTrimestri), one group of columns per pass suffix.
// Both tables have the same rows, so they live here as one typed row each.

#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QHash>
#include <QString>

#include <array>
#include <vector>

namespace teg {

// Pass suffixes in the order of their column groups in the pass table.
enum class Passaggio : int { ABDC = 0, ABDV, ATDC, ATDV };
QString suffix(Passaggio p);

// The four number columns in the order of a group: debit Lire, debit Euro, credit
// Lire, credit Euro.
enum Numero : int { VLNumeriD = 0, VENumeriD, VLNumeriC, VENumeriC };

struct Trimestre {
    QString trimestre;   // "3/2005"
    QString dataInizio;  // DD/MM/YYYY
    QString dataFine;
    int giorni = 0;           // pass table's days
    int giorniCorrente = 0;   // working row's days (zeroed by every numbers pass)
    std::array<double, 4> corrente{};  // working numbers, by Numero
    std::array<double, 16> salvati{};  // pass table: group (Passaggio) * 4 + Numero
    long long id = 0;
};

class Trimestri {
public:
    const std::vector<Trimestre>& rows() const { return m_rows; }
    std::vector<Trimestre>& rows() { return m_rows; }
    // The row of a quarter key, or nullptr.
    Trimestre* find(const QString& key);
    // The row of the quarter holding the day, or nullptr.
    Trimestre* find(vb::Date day);
    void reindex();

private:
    std::vector<Trimestre> m_rows;
    QHash<QString, int> m_index;
    int m_firstQuarter = 0;  // year * 4 + quarter - 1 of the first row
};

// The quarter key of a day: quarter digit, "/", year ("111222333444" by month).
QString quarterKey(vb::Date d);

// Builds both tables for the quarters from the one holding `primo` to the one holding
// `ultimo`; the first row starts on `primo` (one day more), the last ends on `ultimo`.
// The analysis passes the earliest and the latest of its booking and value dates, so
// that every day of a pass falls in a quarter. An `ultimo` before `primo` shows the
// standard error box ("Caricamento Tabella Trimestri ") and leaves the tables empty.
Trimestri TEG_TrimestriCarica(vb::Date primo, vb::Date ultimo, prompt::Prompt& prompt);
// Zeroes the working days and numbers.
void TEG_TrimestriAzzera(Trimestri& t);
// Copies the working numbers into the pass table's columns of the suffix.
void TEG_TrimestriSalva(Trimestri& t, Passaggio p);

// The two layouts as work areas, for the detail window, the charts and the reports.
wa::WorkArea WorkAreaTrimestriCorrente(const Trimestri& t);
wa::WorkArea WorkAreaTrimestri(const Trimestri& t);

}  // namespace teg

#pragma once

// The recalculation options kept as keys BARICELA01..08 of the account's key store:
// what the settings dialog loads (writing the defaults of absent keys) and stores,
// and what the recalculation window reads.

#include "platform/db.h"
#include "platform/vb.h"
#include "recalculation/run.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace recalc {

namespace chiavi {
inline constexpr const char* BaseDebito = "BARICELA01";
inline constexpr const char* Capitalizzazione = "BARICELA02";
inline constexpr const char* Divisore = "BARICELA03";
inline constexpr const char* Maschera = "BARICELA04";
inline constexpr const char* Disponibilita = "BARICELA05";
inline constexpr const char* TuttiGiorni = "BARICELA06";
inline constexpr const char* BaseCredito = "BARICELA07";
inline constexpr const char* Ritenuta = "BARICELA08";
}  // namespace chiavi

// The four "Includi" boxes of the dialog.
struct TipiInclusi {
    bool speseVarie = true;        // position 3
    bool cms = true;               // position 7
    bool speseTrimestrali = true;  // position 19
    bool altriRapporti = true;     // position 4
    bool operator==(const TipiInclusi&) const = default;
};

// The boxes a stored mask ticks: a position holding "0" (one past the end does not).
TipiInclusi tipiDaMaschera(const QString& mask);
// The 32-character mask the boxes give: "1" at 2, 5, 6, 8 and 18, then each box.
QString mascheraDaTipi(const TipiInclusi& tipi);

// The dialog's options under the window's names, and the mask.
struct ImpostazioniRicalcolo {
    RecalcOptions opzioni;
    QString maschera = QString(32, QLatin1Char('0'));
};

// The dialog's load: each key read, an absent one (and a base, capitalisation or
// availability not above 0) written with its default and description; BARICELA03 is
// written as 1 every time. A key that fails to read shows the key-store box and counts
// as absent. `mostra`, when given, is told each of the two bases and the capitalisation
// as soon as it is read (the key and its value); what it raises stops the load there, so
// the keys after it are neither read nor written.
ImpostazioniRicalcolo Impostazioni_Carica(db::Connection& conto,
                                          const std::function<void(const char* code, int value)>& mostra = {});

// "&Applica": the schedule step (when given) and the keys, in one transaction, the
// availability always stored as 1 and BARICELA03 not written. A failure raises vb::Error
// and leaves every key and the schedule as they were.
void Impostazioni_Salva(db::Connection& conto, const ImpostazioniRicalcolo& s,
                        const std::function<void()>& periodi = {});

// The window's reading: absent keys keep the defaults (bases 1, divisor 1, the rest 0);
// nothing is written.
RecalcOptions Opzioni_Leggi(db::Connection& conto);

// The capitalisation text of the window's header.
QString testoCapitalizzazione(int nCapitalizzazione);

// The capitalisation mode (0 to 4) and a date basis (1 value date, 2 booking date) in the
// settings dialog's own words, for the printouts' heading; empty for any other value.
QString opzioneCapitalizzazione(int nCapitalizzazione);
QString opzioneBase(int nBase);

// The printouts' computed heading columns by name, "Capitalizzazione" and "BaseAddebiti":
// the words of the number stored in the header row, Null for a Null one.
using FunzioneColonna = std::function<vb::Variant(const std::vector<vb::Variant>&)>;
std::vector<std::pair<QString, FunzioneColonna>> funzioniRapporto();

}  // namespace recalc

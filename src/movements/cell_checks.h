#pragma once

// The checks of a ledger cell as the user leaves it, on the texts of the row as typed:
// the booking day, the value date and its distance from the booking date, the amounts
// and the pairing of debit and credit, the reason code against the amount's sign. They
// also steer the entry: the short year completed, the next cell to fill, the credit
// zeroed by a debit, the reason codes narrowed to the amount's sign, a new row's
// "Data Disponibilità" taken from its reason code. Boxes and questions go through the
// prompt (each box is preceded by a beep: the window passes a prompt that sounds it).

#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

#include <array>
#include <optional>

namespace movimenti {

// Grid columns of the ledger, by position.
enum Colonna : int {
    ColGiorno = 0, ColGiornoV, ColMeseV, ColAnnoV, ColVLDare, ColVLAvere, ColVEDare, ColVEAvere,
    ColTipo, ColCausale, ColCausaleID, ColOperazione, ColNote, ColStato, ColID, NumColonne
};

struct CellaContesto {
    std::array<QString, NumColonne> testi;  // the row's cell texts as shown
    int nMese = 1, nAnno = 2000;            // the month shown
    bool bLire = false;
    QString maxGiorni;                      // txtMaxGiorni as typed
    bool check1 = true;                     // "Accetta Movimenti senza Causale"
    bool check2 = false;                    // "Non Controllare il Segno delle Causali"
    bool rigaNuova = false;                 // the row's state is 0
    // The save's check of a row: its questions were put as its cells were left, and
    // are taken as answered Yes rather than asked again.
    bool alSalvataggio = false;
};

enum class FiltroCausali { Invariato, Nessuno, NonAvere, NonDare };

struct CellaEsito {
    bool cancel = false;
    int prossimaColonna = -1;            // where the current cell moves; -1 stays
    std::array<std::optional<QString>, NumColonne> nuoviTesti;  // cells rewritten
    std::optional<bool> operazione;      // column 11's new value
    FiltroCausali filtro = FiltroCausali::Invariato;
    bool beep = false;
};

// Checks the cell of column `col` being left. `causali` is the reason-code list with its
// current filter (fields of causali::newWorkArea); its cursor may move.
CellaEsito Cella_Controlla(int col, CellaContesto ctx, wa::WorkArea* causali, prompt::Prompt& prompt);

// The checks a changed row passes before its month is saved, on the row's texts: the
// booking day, the value date (its three cells, then the day in its month and the
// year's range), the amounts of the currency shown and their pairing, each as leaving
// its cell checks it, in that order. The first refusal shows its box and stops.
struct RigaEsito {
    int colonna = -1;             // the cell to stand on after a refusal; -1: the row passes
    std::optional<QString> anno;  // the value year as its check completed it ("10": "2010")
};
RigaEsito Riga_Controlla(CellaContesto ctx, prompt::Prompt& prompt);

}  // namespace movimenti

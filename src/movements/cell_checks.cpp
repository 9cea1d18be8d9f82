/*
 * Checks the text of one ledger cell and returns a verdict: whether to refuse it, where the cursor
 * goes, which cells are rewritten and how the reason codes are filtered. Nothing is written to the
 * grid or the database here; the caller applies the returned result. Numbers are read tolerantly
 * from the text, compared with the month shown, then passed to the schema's own field rules, so
 * that a value accepted here is also one the readers take. The row check runs the same cell check
 * over the date and amount columns in a fixed order, with questions taken as answered Yes, and
 * stops at the first refusal.
 */
#include "movements/cell_checks.h"

#include "platform/error.h"
#include "platform/vb.h"
#include "platform/currency.h"
#include "schema/columns.h"
#include "schema/record_fields.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <cmath>
#include <limits>

namespace movimenti {

namespace {

// Field positions of the reason-code list (causali::newWorkArea).
constexpr int kCauDescrizione = 1, kCauSegno = 2, kCauOperazione = 3;

const QString kAttenzione = QStringLiteral("Attenzione !!\r\n");
const QString kAttenzione1 = QStringLiteral("Attenzione !\r\n");

int whole(double v) { return static_cast<int>(vb::Round(v, 0)); }

namespace M = schema::VOR_Movimenti;

// The declaration's writer's rule on the movement's field: what every reader takes.
QString rifiutoDi(const char* colonna, const vb::Variant& v) {
    return schema::Campo_Rifiuto(schema::tracciatoMovimenti().campo(colonna), v);
}
// In the locale's shortest general form, as a number joined to a text is ("12,5").
QString number(double v) { return vb::Format(v, QString()); }
// The day before the first of the next month, so leap years need no table: February 2012 gives 1
// March less one day, 29. For December, month 13 rolls over into January of the next year.
int giorniMese(int mese, int anno) { return (vb::DateSerial(anno, mese + 1, 1) - 1).day(); }

// The number a day, month or year cell begins with; one too large for any number is
// beyond every range (Val raises Overflow).
double numero(const QString& text) {
    try {
        return vb::Val(text);
    } catch (const vb::Error&) {
        return std::numeric_limits<double>::infinity();
    }
}

// Text that cannot be read as an amount counts as 0, so the pairing checks treat it like an empty
// cell.
double amount(const QString& text) {
    try {
        return support::Utilita().TestoInDouble(text);
    } catch (const vb::Error&) {
        return 0;
    }
}

// Ties the prompt to the result of a single cell check. It holds references only, so it must not
// outlive the call that made it.
struct Box {
    prompt::Prompt& prompt;
    CellaEsito& esito;
    bool risposto = false;  // the save's check: questions count as answered Yes
    // A refusal shows its box during the save's check too; only questions are silenced there.
    void fail(const QString& text) {
        esito.beep = true;
        esito.cancel = true;
        prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), kAttenzione + text);
    }
    bool ask(prompt::Icon icon, const QString& title, const QString& text, int defaultButton = 0) {
        if (risposto)
            return true;
        esito.beep = true;
        return prompt.message(icon, prompt::Buttons::YesNo, title, text, defaultButton) == prompt::Yes;
    }
};

}  // namespace

CellaEsito Cella_Controlla(int col, CellaContesto ctx, wa::WorkArea* causali, prompt::Prompt& prompt) {
    CellaEsito e;
    Box box{prompt, e, ctx.alSalvataggio};
    QString t = ctx.testi[static_cast<std::size_t>(col)].trimmed();
    double v = numero(t);
    // Reads a cell as it will stand after this check: a text rewritten earlier in the same call
    // wins over the one typed.
    const auto testo = [&](int c) { return e.nuoviTesti[c] ? *e.nuoviTesti[c] : ctx.testi[static_cast<std::size_t>(c)]; };
    switch (col) {
    case ColGiorno:
        if (v < 1 || v > 31 || v > giorniMese(ctx.nMese, ctx.nAnno))
            box.fail(QStringLiteral("Giorno ") + number(v) + QStringLiteral(" NON Valido"));
        else if (const QString rifiuto =
                     rifiutoDi(M::DataRuriridomento, vb::Date::fromYmd(ctx.nAnno, ctx.nMese, whole(v)));
                 !rifiuto.isEmpty())
            box.fail(rifiuto);
        break;
    case ColGiornoV:
        // Only the widest range is tested, because the month and year may still change. Day 31
        // with month 4 passes here and is refused when the year cell is checked.
        if (v < 1 || v > 31)
            box.fail(QStringLiteral("Giorno ") + number(v) + QStringLiteral(" NON Valido"));
        break;
    case ColMeseV:
        if (v < 1 || v > 12)
            box.fail(QStringLiteral("Mese ") + number(v) + QStringLiteral(" NON Valido"));
        break;
    case ColAnnoV: {
        // Short years up to 10 go to the 2000s and those up to 100 to the 1900s: 9 becomes 2009,
        // 95 becomes 1995, 100 becomes 2000. An empty cell reads as 0 and becomes 2000. The text
        // and number are both replaced, since the checks below need the full year.
        if (v <= 10 || (v > 10 && v <= 100)) {
            e.nuoviTesti[ColAnnoV] = QStringLiteral("%1").arg(whole(v) + (v <= 10 ? 2000 : 1900), 4, 10, QLatin1Char('0'));
            t = *e.nuoviTesti[ColAnnoV];
            v = vb::Val(t);
        }
        // The fixed range of years is the declaration's, checked with the whole date below:
        // one ending at 2020 would refuse every value date booked since 2021.
        if (v < ctx.nAnno - 1 || v > ctx.nAnno + 1) {
            box.fail(QStringLiteral("Anno ") + number(v) + QStringLiteral(" NON Valido\r\nDeve essere compreso tra ") +
                     QString::number(ctx.nAnno - 1) + QStringLiteral(" e ") + QString::number(ctx.nAnno + 1));
            break;
        }
        const double d = vb::Val(testo(ColGiornoV).trimmed());
        const double m = vb::Val(testo(ColMeseV).trimmed());
        const int mese = whole(m), anno = whole(v);
        if (mese >= 1 && mese <= 12 && d > giorniMese(mese, anno)) {
            box.fail(QStringLiteral("Giorno ") + number(d) + QStringLiteral(" NON Valido per il Mese ") + number(m));
            // The year is being left but the day is at fault, so the cursor is sent to the day
            // cell.
            e.prossimaColonna = ColGiornoV;
            break;
        }
        // The day typed as the readers take it: refused here what they would refuse.
        if (mese >= 1 && mese <= 12 && whole(d) >= 1) {
            if (const QString rifiuto = rifiutoDi(M::MvB_DataValuta, vb::Date::fromYmd(anno, mese, whole(d)));
                !rifiuto.isEmpty()) {
                box.fail(rifiuto);
                break;
            }
        }
        // An empty or zero limit switches the distance check off.
        const double limite = vb::Val(ctx.maxGiorni.trimmed());
        if (limite > 0 && mese >= 1 && mese <= 12 && whole(d) >= 1) {
            const int giorno = whole(vb::Val(testo(ColGiorno).trimmed()));
            if (giorno >= 1 && giorno <= giorniMese(ctx.nMese, ctx.nAnno)) {
                const vb::Date contabile = vb::Date::fromYmd(ctx.nAnno, ctx.nMese, giorno);
                const vb::Date valuta = vb::Date::fromYmd(anno, mese, whole(d));
                // The distance counts in both directions. With a limit of 5 and a booking on 10
                // March, a value date of 15 March passes, while 16 March or 4 March asks for
                // confirmation.
                if (std::abs(valuta - contabile) > limite) {
                    if (box.ask(prompt::Icon::Exclamation, QStringLiteral("VOR Movimenti"),
                                kAttenzione1 + QStringLiteral("La differenza in giorni tra Data Registrazione e Data "
                                                              "Valuta è maggiore del Limite Imposto (") +
                                    ctx.maxGiorni + QStringLiteral(")\r\nConferma la Data Valuta immessa ?")))
                        e.prossimaColonna = ColVLDare;
                    else
                        e.cancel = true;
                }
            }
        }
        break;
    }
    case ColVLDare:
    case ColVLAvere:
    case ColVEDare:
    case ColVEAvere: {
        support::Ambiente env;
        const double a = amount(t);
        if (a < 0) {
            box.fail(QStringLiteral("Importo ") +
                     (ctx.bLire ? vb::Format(a, env.FormatoLire()) + QStringLiteral(" £ NON Valido")
                                : vb::Format(a, env.FormatoEuro()) + QStringLiteral(" € NON Valido")));
            break;
        }
        // The amount typed and the other currency derived from it, as the readers take them
        // (a run of digits no double holds is infinite).
        const bool lire = col == ColVLDare || col == ColVLAvere;
        // The derived amount is tested as well, because a movement stores both currencies and
        // either could be refused.
        const double altro = lire ? currency::LireInEuro(a) : currency::EuroInLire(a);
        QString rifiuto = lire ? rifiutoDi(M::MvB_VLImporto, a) : rifiutoDi(M::MvB_VEImporto, a);
        if (rifiuto.isEmpty()) rifiuto = lire ? rifiutoDi(M::MvB_VEImporto, altro) : rifiutoDi(M::MvB_VLImporto, altro);
        if (!rifiuto.isEmpty()) {
            box.fail(rifiuto);
            break;
        }
        const bool avere = col == ColVLAvere || col == ColVEAvere;
        if (avere) {
            // Relies on each credit column directly following its debit column in the enum, as the
            // zeroing of the credit further down does.
            const int dare = col - 1;
            const double ad = amount(testo(dare).trimmed());
            // The pairing is judged only on the credit, the second of the two cells. Both zero can
            // be forced with Yes; both non-zero is refused outright, and either refusal returns to
            // the debit.
            if (a == 0 && ad == 0) {
                if (box.ask(prompt::Icon::Question, QStringLiteral("VOR"),
                            kAttenzione + QStringLiteral("Ambedue gli Importi sono 0 - Forzare ?"), 1)) {
                    e.prossimaColonna = ColTipo;
                } else {
                    e.cancel = true;
                    e.prossimaColonna = dare;
                }
            } else if (a != 0 && ad != 0) {
                box.fail(QStringLiteral("Ambedue gli Importi sono <>0\r\nUn solo Importo deve essere immesso"));
                e.prossimaColonna = dare;
            }
            if (e.cancel)
                break;
        }
        // Leaving an amount cell lifts any earlier filter, unless a non-zero amount sets a new one
        // below.
        e.filtro = FiltroCausali::Nessuno;
        if (a != 0) {
            if (!avere) {
                e.nuoviTesti[col + 1] = vb::Format(0.0, env.FormatoEuro());
                if (!ctx.check2)
                    e.filtro = FiltroCausali::NonAvere;
            } else {
                if (!ctx.check2)
                    e.filtro = FiltroCausali::NonDare;
                e.operazione = false;
            }
        }
        break;
    }
    case ColCausale: {
        if (t.isEmpty()) {
            if (!ctx.check1)
                box.fail(QStringLiteral("Causale dell'Operazione non Definita ma Richiesta "));
        } else if (causali) {
            // Compared as text, the way the list's own column compares: apostrophes are plain characters.
            causali->moveFirst();
            // A successful find leaves the list's cursor on the matching row, from which the flag
            // and sign are then read. A description not in the list passes without a question.
            if (causali->find([&](const wa::RowRef& r) {
                    return r.getText(kCauDescrizione).compare(t, Qt::CaseInsensitive) == 0;
                })) {
                if (ctx.rigaNuova)
                    e.operazione = causali->getBool(kCauOperazione);
                if (!ctx.check2) {
                    const QString segno = causali->getText(kCauSegno);
                    const double dare = amount(testo(ctx.bLire ? ColVLDare : ColVEDare).trimmed());
                    const double avere = amount(testo(ctx.bLire ? ColVLAvere : ColVEAvere).trimmed());
                    // A code marked "D" needs a non-zero debit and one marked "A" a non-zero
                    // credit. With "D", debit 0 and credit 50, the question reports "A" as the
                    // operation's sign.
                    if ((segno == QLatin1String("D") && dare == 0) || (segno == QLatin1String("A") && avere == 0)) {
                        const QString operazione = dare != 0 ? QStringLiteral("D") : QStringLiteral("A");
                        if (!box.ask(prompt::Icon::Exclamation, QStringLiteral("VOR Movimenti"),
                                     kAttenzione1 + QStringLiteral("Incongruenza tra Segno Definito in Causale (") +
                                         segno + QStringLiteral(")\r\nE Segno definito in Operazione (") + operazione +
                                         QStringLiteral(")\r\nConferma il Segno ?")))
                            e.cancel = true;
                    }
                }
            }
        }
        if (!e.cancel)
            e.prossimaColonna = ColOperazione;
        break;
    }
    default: break;
    }
    return e;
}

RigaEsito Riga_Controlla(CellaContesto ctx, prompt::Prompt& prompt) {
    ctx.alSalvataggio = true;
    RigaEsito esito;
    const int dare = ctx.bLire ? ColVLDare : ColVEDare;
    // The year comes after day and month because its check judges the whole value date, and the
    // credit comes last because its check judges the pair.
    for (const int col : {int(ColGiorno), int(ColGiornoV), int(ColMeseV), int(ColAnnoV), dare, dare + 1}) {
        const CellaEsito e = Cella_Controlla(col, ctx, nullptr, prompt);
        // Only the year is carried back into the row. A credit that a debit would zero is not, so
        // a row with both amounts filled is still refused.
        if (col == ColAnnoV && e.nuoviTesti[ColAnnoV])
            esito.anno = ctx.testi[ColAnnoV] = *e.nuoviTesti[ColAnnoV];
        if (e.cancel) {
            // The check's own target wins over the cell checked: 31 April is found at the year but
            // reported on the day.
            esito.colonna = e.prossimaColonna >= 0 ? e.prossimaColonna : col;
            break;
        }
    }
    return esito;
}

}  // namespace movimenti

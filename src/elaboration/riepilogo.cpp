#include "elaboration/riepilogo.h"

#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/record_fields_condizioni.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace riepilogo {

namespace {

// Index of a field of the set, or -1 when the set lacks it (it then reads 0): the
// recalculations' day rows carry no numbers beyond the credit line, and a failed read
// would leave their totals with no figure at all.
struct Campi {
    int data, giorni, tassoD, tassoC, saldo, fido, numeriD, numeriC, numeriDFF, interesseD, interesseC, interesseDFF;
    Campi(const wa::WorkArea& a, bool lire) {
        const QString v = lire ? QStringLiteral("XXX_VL") : QStringLiteral("XXX_VE");
        auto f = [&](const QString& name) { return a.fieldIndex(name); };
        // The reference-date day table dates its rows by reference date and carries each
        // day's balance as the net balance.
        const int riferimento = f(QStringLiteral("XXX_DataRiferimento"));
        data = riferimento >= 0 ? riferimento : f(QStringLiteral("XXX_DataValuta"));
        giorni = f(QStringLiteral("XXX_Giorni"));
        tassoD = f(QStringLiteral("XXX_PInteresseD"));
        tassoC = f(QStringLiteral("XXX_PInteresseC"));
        saldo = f(v + (riferimento >= 0 ? QStringLiteral("SaldiNC") : QStringLiteral("Saldi")));
        fido = f(v + QStringLiteral("Fido"));
        numeriD = f(v + QStringLiteral("NumeriD"));
        numeriC = f(v + QStringLiteral("NumeriC"));
        numeriDFF = f(v + QStringLiteral("NumeriDFF"));
        interesseD = f(v + QStringLiteral("InteresseD"));
        interesseC = f(v + QStringLiteral("InteresseC"));
        interesseDFF = f(v + QStringLiteral("InteresseDFF"));
    }
};

// A field the rows lack reads 0: the recalculation windows' rows have no numbers or
// interest beyond the line, and stopping at their first row would leave their totals
// and summary with no figure at all, or, in a totals window still open from an
// elaboration, that run's figures under the recalculation's period.
double numero(const wa::RowRef& r, int field) { return field < 0 ? 0.0 : r.getDouble(field); }

// The closing row is known by its text, whatever days it carries: the recalculation's
// "TOTALI" carries the whole period's days and totals, and counted it would add the
// period's figures twice.
bool rigaDiChiusura(const QString& data) {
    if (data.isEmpty() || (data.front() != u'T' && data.front() != u't' && data.front() != u' ')) return false;
    const QString t = data.trimmed();
    return t.compare(u"TOTALE", Qt::CaseInsensitive) == 0 || t.compare(u"TOTALI", Qt::CaseInsensitive) == 0;
}

// The rate-period grids keep their rates in a single-precision field.
double tassoRiga(double t) { return static_cast<double>(static_cast<float>(t)); }

}  // namespace

std::optional<vb::Date> Valuta(const Giorno& g) { return vb::ParseDate(g.data.view()); }

std::vector<Giorno> LeggiGiorni(const wa::WorkArea& rows, bool lire, bool ultimaChiusa) {
    const Campi c(rows, lire);
    std::vector<Giorno> out;
    const int n = ultimaChiusa ? std::max(rows.recordCount() - 1, 0) : rows.recordCount();
    out.reserve(n);
    const auto chiusura = [ultimaChiusa](const QString& data) { return !ultimaChiusa && rigaDiChiusura(data); };
    const auto creditoVuoto = [&](int pos) {
        const wa::RowRef r = rows.rowAt(pos);
        return (c.numeriC >= 0 && r.isNull(c.numeriC)) || (c.interesseC >= 0 && r.isNull(c.interesseC));
    };
    static const QString nessuna;
    // The usual set holds every figure as a real number: its columns are read directly,
    // without finding each field again on every row.
    const double* v[10] = {};
    const QString* date = c.data >= 0 ? rows.textsOf(c.data) : nullptr;
    const std::int64_t* giorni = c.giorni >= 0 && rows.fieldDef(c.giorni).type != wa::FieldType::Bool ? rows.wholesOf(c.giorni) : nullptr;
    bool diretto = date && giorni;
    const int reali[10] = {c.tassoD, c.tassoC, c.saldo, c.fido, c.numeriD, c.numeriC, c.numeriDFF, c.interesseD, c.interesseC, c.interesseDFF};
    for (int k = 0; k < 10 && diretto; ++k) diretto = reali[k] >= 0 && (v[k] = rows.realsOf(reali[k])) != nullptr;
    if (diretto) {
        for (int pos = 0; pos < n; ++pos) {
            const int s = rows.storageRow(pos);
            const QString& data = date[s];
            if (chiusura(data)) continue;
            out.emplace_back(TestoGiorno::di(data), giorni[s], v[0][s], v[1][s], v[2][s], v[3][s], v[4][s], v[5][s],
                             v[6][s], v[7][s], v[8][s], v[9][s], creditoVuoto(pos));
        }
        return out;
    }
    for (int pos = 0; pos < n; ++pos) {
        const wa::RowRef r = rows.rowAt(pos);
        const QString& data = c.data < 0 ? nessuna : r.getText(c.data);  // a Null text reads ""
        if (chiusura(data)) continue;
        // Every member given at once, in place: a default Giorno would be zeroed first, on every row.
        out.emplace_back(TestoGiorno::di(data), c.giorni < 0 ? 0 : r.getInt(c.giorni), numero(r, c.tassoD), numero(r, c.tassoC),
                             numero(r, c.saldo), numero(r, c.fido), numero(r, c.numeriD), numero(r, c.numeriC),
                             numero(r, c.numeriDFF), numero(r, c.interesseD), numero(r, c.interesseC),
                             numero(r, c.interesseDFF), creditoVuoto(pos));
    }
    return out;
}

std::vector<Condizione> LeggiCondizioniRiepilogo(db::Connection& conto) {
    std::vector<Condizione> out;
    LeggiCondizioniRiepilogo(conto, out);
    return out;
}

void LeggiCondizioniRiepilogo(db::Connection& conto, std::vector<Condizione>& out) {
    // Every row through its declaration, all of them before any is handed out: a row left
    // out (a Null date) or one refused after the rows before it would give the period the
    // conditions of another date (wrong figures).
    namespace P = schema::VOR_Parametri;
    const schema::Tracciato& t = schema::tracciatoParametri();
    const auto campo = [&t](const char* colonna) { return static_cast<std::size_t>(t.posizione(colonna) - 1); };
    const std::size_t data = campo(P::SPE_DataRuriridomento), cms = campo(P::SPE_PMassScoperto),
                      cmsFF = campo(P::SPE_PMassScopertoFF), ritenuta = campo(P::SPE_PRitenutaFiscale),
                      vlConto = campo(P::SPE_VLSpeseConto), veConto = campo(P::SPE_VESpeseConto),
                      vlOperazioni = campo(P::SPE_VLSpeseOperazioni), veOperazioni = campo(P::SPE_VESpeseOperazioni);
    std::vector<Condizione> lette;
    db::Query q = conto.query(schema::Tracciato_Select(t, P::SPE_DataRuriridomento));
    while (q.next()) {
        const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
        Condizione c;
        c.data = r[data].toDate();
        c.pMassScoperto = r[cms].toDouble();  // read through float
        c.pMassScopertoFF = r[cmsFF].toDouble();
        c.pRitenuta = r[ritenuta].toDouble();
        c.vlSpeseConto = r[vlConto].toDouble();
        c.veSpeseConto = r[veConto].toDouble();
        c.vlSpeseOperazioni = r[vlOperazioni].toDouble();
        c.veSpeseOperazioni = r[veOperazioni].toDouble();
        lette.push_back(c);
    }
    out.insert(out.end(), lette.begin(), lette.end());
}

const Condizione* CondizioniAl(const std::vector<Condizione>& condizioni, vb::Date data) {
    const Condizione* found = nullptr;
    for (const Condizione& c : condizioni) {
        // Later rows replace earlier ones from their date on: the oldest row dated on or
        // before the date would leave every later conditions row unused (wrong figures).
        if (c.data <= data) found = &c;
    }
    return found;
}

namespace {

// A stretch of counted rows at one rate, opened by its first row (its address: the row's
// text is not copied).
struct Periodo {
    const Giorno* apertura = nullptr;
    double tasso = 0, numeri = 0, interessi = 0, numeriFF = 0, interessiFF = 0;
};

// Shows a period's value date with the date mask; other labels stay as they are.
QString etichetta(const TestoGiorno& testo) {
    const QStringView data = testo.view();
    // A valid date already written dd/mm/yyyy comes back as it is: skip parsing and formatting.
    auto cifre = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            if (data[i] < u'0' || data[i] > u'9') return -1;
            v = v * 10 + (data[i].unicode() - u'0');
        }
        return v;
    };
    if (data.size() == 10 && data[2] == u'/' && data[5] == u'/') {
        const int g = cifre(0, 2), m = cifre(3, 2), a = cifre(6, 4);
        if (g >= 0 && m >= 0 && a >= 1000 && vb::Date::isValidYmd(a, m, g)) return data.toString();
    }
    const auto d = vb::ParseDate(data);
    return d ? vb::Format(*d, u"dd/mm/yyyy") : data.toString();
}

// A period's row (and its row beyond the credit line, for the debit side).
void scriviPeriodo(std::vector<RigaTasso>& righe, const Periodo p, bool fuoriFido) {
    righe.push_back({etichetta(p.apertura->data), tassoRiga(p.tasso), p.numeri, p.interessi});
    if (fuoriFido && p.numeriFF != 0) righe.push_back({QStringLiteral("Fuori Fido"), tassoRiga(p.tasso), p.numeriFF, p.interessiFF});
}

// The rows of one period after its first, up to the first counted row of another rate
// (`fine`), summed onto the period's and the running totals given. A function of its own,
// never inlined: the sums stay in registers over its loop, which calls nothing (a sum that
// lives across the writing of a period's row would be kept in memory for the whole loop).
struct Somme {
    double numeri = 0, interessi = 0, numeriFF = 0, interessiFF = 0;
    double totInteressi = 0, totNumeri = 0, totNumeriFF = 0;
    std::size_t fine = 0;
};

[[gnu::noinline]] Somme sommeCreditori(const std::vector<Giorno>& giorni, std::size_t i, double tasso, Somme s) {
    for (; i < giorni.size(); ++i) {
        const Giorno& g = giorni[i];
        if (g.giorni <= 0) continue;
        if (g.creditoVuoto || (g.tassoC != 0 && g.tassoC != tasso)) break;
        s.numeri += g.numeriC;
        s.interessi += g.interesseC;
        s.totInteressi += g.interesseC;
        s.totNumeri += g.numeriC;
    }
    s.fine = i;
    return s;
}

[[gnu::noinline]] Somme sommeDebitori(const std::vector<Giorno>& giorni, std::size_t i, double tasso, Somme s) {
    for (; i < giorni.size(); ++i) {
        const Giorno& g = giorni[i];
        if (g.giorni <= 0) continue;
        if (g.tassoD != 0 && g.tassoD != tasso) break;
        s.numeri += g.numeriD;
        s.interessi += g.interesseD - g.interesseDFF;
        s.numeriFF += g.numeriDFF;
        s.interessiFF += g.interesseDFF;
        s.totInteressi += g.interesseD;
        s.totNumeri += g.numeriD;
        s.totNumeriFF += g.numeriDFF;
    }
    s.fine = i;
    return s;
}

}  // namespace

InteressiCreditori InteressiC_Calcola(const std::vector<Giorno>& giorni, const std::vector<Condizione>& condizioni) {
    InteressiCreditori out;
    double totInteressi = 0, totNumeri = 0;
    Periodo p;
    // A period at a time.
    for (std::size_t i = 0; i < giorni.size();) {
        const Giorno& a = giorni[i];  // the first row opens the first period whatever its days
        // Past the first row the pass stops at a counted row only: one of another rate, or
        // one whose numbers or interest are empty, which stops the rows there, after the
        // running period's row when its rate would have closed it.
        if (i > 0 && a.tassoC != 0 && a.tassoC != p.tasso) scriviPeriodo(out.righe, p, false);
        if (a.creditoVuoto) {
            out.errore = vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull).description();
            return out;
        }
        p = Periodo{&a, a.tassoC, a.numeriC, a.interesseC};
        Somme inizio;
        inizio.numeri = p.numeri;
        inizio.interessi = p.interessi;
        inizio.totInteressi = totInteressi + a.interesseC;
        inizio.totNumeri = totNumeri + a.numeriC;
        const Somme somme = sommeCreditori(giorni, i + 1, p.tasso, inizio);
        p.numeri = somme.numeri;
        p.interessi = somme.interessi;
        totInteressi = somme.totInteressi;
        totNumeri = somme.totNumeri;
        i = somme.fine;
    }
    if (!giorni.empty() && totInteressi > 0) scriviPeriodo(out.righe, p, false);
    out.righe.push_back({QStringLiteral("TOTALI"), 0, totNumeri, totInteressi});
    out.dInteressiC = totInteressi;
    // Without conditions there is no withholding to look up, and no date is read for it.
    if (giorni.empty() || condizioni.empty()) return out;
    const auto inizio = Valuta(*p.apertura);
    if (!inizio) {
        out.errore = QStringLiteral("Data non valida: ") + p.apertura->data.toString();
        return out;
    }
    const Condizione* c = CondizioniAl(condizioni, *inizio);
    if (!c) return out;
    if (!c->pRitenuta) {
        out.errore = QStringLiteral("Aliquota della ritenuta fiscale mancante");
        return out;
    }
    const double r = *c->pRitenuta;
    const double w = totInteressi * r / 100;
    out.righe.push_back({QStringLiteral("RITENUTA"), tassoRiga(r), 0, w});
    out.dInteressiC = totInteressi - w;
    out.righe.push_back({QStringLiteral("SALDO"), 0, 0, out.dInteressiC});
    return out;
}

InteressiDebitori InteressiD_Calcola(const std::vector<Giorno>& giorni) {
    InteressiDebitori out;
    double totInteressi = 0, totNumeri = 0, totNumeriFF = 0;
    Periodo p;
    auto apertura = [](const Giorno& g) {
        return Periodo{&g, g.tassoD, g.numeriD, g.interesseD - g.interesseDFF, g.numeriDFF, g.interesseDFF};
    };
    // A period at a time; a row without a value date opens its period all the same, under
    // its text as it stands.
    for (std::size_t i = 0; i < giorni.size();) {
        const Giorno& a = giorni[i];
        if (i > 0) scriviPeriodo(out.righe, p, true);
        p = apertura(a);
        const Somme somme = sommeDebitori(giorni, i + 1, p.tasso,
                                          {p.numeri, p.interessi, p.numeriFF, p.interessiFF, totInteressi + a.interesseD,
                                           totNumeri + a.numeriD, totNumeriFF + a.numeriDFF, 0});
        p.numeri = somme.numeri;
        p.interessi = somme.interessi;
        p.numeriFF = somme.numeriFF;
        p.interessiFF = somme.interessiFF;
        totInteressi = somme.totInteressi;
        totNumeri = somme.totNumeri;
        totNumeriFF = somme.totNumeriFF;
        i = somme.fine;
    }
    if (!giorni.empty() && totInteressi != 0) scriviPeriodo(out.righe, p, true);
    // The total's numbers take the numbers beyond the line of every period.
    out.righe.push_back({QStringLiteral("TOTALI"), 0, totNumeri + totNumeriFF, totInteressi});
    out.dInteressiD = totInteressi;
    return out;
}

CMS CMS_Calcola(const std::vector<Giorno>& giorni, const std::vector<Condizione>& condizioni, bool bFido,
                const std::vector<Fido>& fidi) {
    // Without a line on the rows, the account's line in force on the row's date.
    const bool fidiConto = !bFido && !fidi.empty();
    auto fidoDi = [&](const Giorno& g) {
        if (!fidiConto) return g.fido;
        const auto quando = Valuta(g);
        if (!quando) return 0.0;
        const auto dopo = std::upper_bound(fidi.begin(), fidi.end(), *quando,
                                           [](vb::Date d, const Fido& f) { return d < f.data; });
        return dopo == fidi.begin() ? 0.0 : std::prev(dopo)->importo;
    };
    const bool conFidi = bFido || fidiConto;
    CMS out;
    double massimo = 0, fido = 0;
    const Giorno* data = nullptr;
    for (const Giorno& g : giorni) {
        if (g.giorni <= 0 || g.saldo >= 0) continue;
        if (std::abs(g.saldo) > massimo) {
            massimo = std::abs(g.saldo);
            fido = std::abs(fidoDi(g));
            data = &g;
        }
    }
    if (const auto quando = data ? Valuta(*data) : std::nullopt; massimo > 0 && quando) {
        if (const Condizione* c = CondizioniAl(condizioni, *quando)) {
            // The base is the overdraft, capped at the line: the row's credit line alone
            // would charge the commission on a line larger than the overdraft (money never
            // drawn) and on a row without a line give no commission at all.
            const bool conFido = fido > 0 || conFidi;
            out.entroFido = {true, vb::Format(*quando, u"dd/mm/yyyy"),
                             c->pMassScoperto, conFido ? std::min(massimo, fido) : massimo};
        }
    }
    if (!conFidi) return out;
    massimo = 0;
    data = nullptr;
    for (const Giorno& g : giorni) {
        if (g.giorni <= 0 || g.saldo >= 0) continue;
        const double linea = fidoDi(g);
        if (std::abs(g.saldo) <= linea) continue;
        const double eccesso = std::abs(g.saldo) - linea;
        if (eccesso > massimo) {
            massimo = eccesso;
            data = &g;
        }
    }
    if (const auto quando = data ? Valuta(*data) : std::nullopt; massimo > 0 && quando) {
        if (const Condizione* c = CondizioniAl(condizioni, *quando))
            out.fuoriFido = {true, QStringLiteral("FUORI FIDO"), c->pMassScopertoFF, massimo};
    }
    return out;
}

Commissioni CMS_Totale(double aliquotaEF, double baseEF, double aliquotaFF, double baseFF) {
    Commissioni c;
    c.entroFido = aliquotaEF * baseEF / 100;
    c.fuoriFido = aliquotaFF * baseFF / 100;
    c.totale = c.fuoriFido + c.entroFido;
    return c;
}

Spese Spese_Calcola(const std::vector<Condizione>& condizioni, vb::Date dataInizio, bool lire) {
    Spese s;
    if (const Condizione* c = CondizioniAl(condizioni, dataInizio)) {
        s.costoOperazione = lire ? c->vlSpeseOperazioni : c->veSpeseOperazioni;
        s.speseChiusura = lire ? c->vlSpeseConto : c->veSpeseConto;
    }
    return s;
}

long long Operazioni_Conta(const wa::WorkArea& rstTotaliTipo) {
    const int id = rstTotaliTipo.fieldIndex(u"Top_ID");
    const int conta = rstTotaliTipo.fieldIndex(u"Top_OperazionC");
    if (id < 0 || conta < 0) return 0;
    long long n = 0;
    for (int pos = 0; pos < rstTotaliTipo.recordCount(); ++pos) {
        const wa::RowRef r = rstTotaliTipo.rowAt(pos);
        if (r.getInt(id) != 5) n += r.getInt(conta);  // 5: intermediate balances bear no charge
    }
    return n;
}

CostoOperazioni Operazioni_Calcola(long long nOperazioni, double costoOperazione, double speseChiusura) {
    CostoOperazioni c;
    c.operazioni = static_cast<double>(nOperazioni) * costoOperazione;
    c.totale = c.operazioni + speseChiusura;
    return c;
}

Bilancio Riepilogo_Calcola(double dInteressiC, double dInteressiD, double dCommissioni, double dSpese) {
    Bilancio b;
    b.dare = dInteressiD + dCommissioni + dSpese;
    b.sbilancio = b.dare > dInteressiC;
    b.differenza = b.sbilancio ? b.dare - dInteressiC : dInteressiC - b.dare;
    return b;
}

Totali Numeri_Calcola(const std::vector<Giorno>& giorni, int div, int annoGiorni, double dTotaleSpese,
                      double dTotaleCMS, double dTotaleInteressi, const OpzioniTotali& opzioni) {
    Totali t;
    const Giorno* massimo = nullptr;  // the row of the lowest balance, its date taken at the end
    for (const Giorno& g : giorni) {
        if (g.giorni <= 0) continue;
        const int d = static_cast<int>(g.giorni);
        const double a = g.numeriD, b = g.numeriDFF, c = g.numeriC, s = g.saldo;
        if (a > 0 && !(b > 0)) {
            t.N1 += a;
            t.days1 += d;
        }
        if (b > 0) {
            t.N2 += a;
            t.days2 += d;
            t.N3 += b;
            t.days3 += d;
        }
        if (a > 0 || b > 0) t.daysD += d;
        if (c > 0) {
            t.NC += c;
            t.daysC += d;
        }
        if (s < 0) {
            if (s < t.M) {
                t.M = s;
                massimo = &g;
                t.daysM = d;
            } else if (s == t.M) {
                t.daysM += d;  // the same lowest balance again: its days add, the date stays
            }
        }
    }
    if (massimo) t.dataMassimo = massimo->data;
    t.ND = std::abs(t.N1) + std::abs(t.N2) + std::abs(t.N3);
    t.daysT = t.daysD + t.daysC;
    if (t.daysD > 0) {
        t.SM = (t.NC - t.ND) / t.daysT * div;
        t.DM = -t.ND / t.daysD * div;
    }
    if (t.daysC > 0) t.CM = t.NC / t.daysC * div;
    switch (opzioni.accordato) {
    case BaseAccordato::ScopertoMedio:
        t.ACC = t.SM * t.daysT / 365;
        t.descrizioneAccordato = QStringLiteral("ACCORDATO  (Scoperto Medio*Totale Giorni /365)");
        break;
    case BaseAccordato::DebitoMedio:
        t.ACC = t.daysT * t.DM / 365;
        t.descrizioneAccordato = QStringLiteral("ACCORDATO  (Debito Medio*Totale Giorni /365)");
        break;
    case BaseAccordato::ScopertoMassimo:
        t.ACC = t.M * t.daysT / 365;
        t.descrizioneAccordato = QStringLiteral("ACCORDATO  (Scoperto Massimo*Totale Giorni /365)");
        break;
    }
    if (opzioni.spese) t.TC += dTotaleSpese;
    if (opzioni.cms) t.TC += dTotaleCMS;
    if (opzioni.interessi) t.TC += dTotaleInteressi;
    // A base of 0 (no numbers, or credit and debit numbers equal) gives a rate of 0: a
    // division error there would stop the display and leave the rows below it with the
    // figures of the last computation.
    if (opzioni.teg == BaseTEG::NumeriDebitori) {
        t.descrizioneTEG1 = QStringLiteral("TEG(1)=(Totale Interessi*365/Tot. Numeri Debitori)");
        if (t.ND > 0 && div != 0) t.TEG1 = std::abs(annoGiorni * dTotaleInteressi / t.ND) * 100 / div;
    } else {
        t.descrizioneTEG1 = QStringLiteral("TEG(1)=(Totale Interessi*365/Totale Numeri)");
        const double base = t.NC - t.ND;
        if ((t.ND > 0 || t.NC > 0) && base != 0 && div != 0)
            t.TEG1 = std::abs(annoGiorni * dTotaleInteressi / base) * 100 / div;
    }
    if (t.ACC != 0) t.TEG2 = (dTotaleSpese + dTotaleCMS) / std::abs(t.ACC) * 100;
    return t;
}

}  // namespace riepilogo

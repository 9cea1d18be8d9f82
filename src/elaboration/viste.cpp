/*
 * Builds two in-memory detail tables from one day row of the elaboration. One gathers the
 * movements dated that day and carries the previous row's balance through them to a closing
 * balance; the other turns the row's numbered band fields into one row per band, with a total row
 * when several show. Neither writes to the day rows, but the first clears the filter of the
 * movements it is given. Both results are left on their first row.
 */
#include "elaboration/viste.h"

#include "engine/dayrows.h"
#include "engine/movements.h"
#include "platform/currency.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace elaborazione {

namespace Day = engine::Day;
namespace Mov = engine::Mov;

std::shared_ptr<wa::WorkArea> movimentiDelGiorno(const wa::WorkArea& days, int pos, wa::WorkArea& movimenti,
                                                 int tipoElaborazione) {
    const QString dateText = days.rowAt(pos).getText(Day::XXX_DataValuta).trimmed();
    // The total row has no date, so this test has to come before the date is parsed.
    if (dateText == u"TOTALE") return nullptr;
    const vb::Date day = vb::ParseDate(dateText).value();

    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("XXX_DataOperazione"), wa::FieldType::Date, 0},
        {QStringLiteral("XXX_TipoM"), wa::FieldType::Text, 12},
        {QStringLiteral("XXX_VLTotaleD"), wa::FieldType::Double, 0},
        {QStringLiteral("XXX_VETotaleD"), wa::FieldType::Double, 0},
        {QStringLiteral("XXX_VLTotaleA"), wa::FieldType::Double, 0},
        {QStringLiteral("XXX_VETotaleA"), wa::FieldType::Double, 0},
        {QStringLiteral("Descrizione"), wa::FieldType::Text, 65},
        {QStringLiteral("XXX_Status"), wa::FieldType::Int32, 0},
        {QStringLiteral("XXX_ID"), wa::FieldType::Int64, 0},
    });
    using namespace Giorno;

    double prevVL = 0, prevVE = 0;
    vb::Date prevDate;
    // The first day has no row before it: its balance starts from 0 and no opening row is written.
    if (pos > 0) {
        prevVL = days.doubleAt(pos - 1, Day::XXX_VLSaldi);
        prevVE = days.doubleAt(pos - 1, Day::XXX_VESaldi);
        prevDate = vb::ParseDate(days.rowAt(pos - 1).getText(Day::XXX_DataValuta)).value_or(vb::Date());
    }
    auto balanceRow = [&](vb::Date date, double vl, double ve, const QString& text, long long id) {
        area->addNew();
        area->setDate(XXX_DataOperazione, date);
        area->setText(XXX_TipoM, QStringLiteral("***"));
        // The sign of the Euro balance picks the column for both currencies, and the amounts are
        // stored without sign. A balance of -150.25 Euro thus shows as 150.25 under the D fields,
        // with its Lire beside it; a balance of 0 goes under the A fields.
        area->setDouble(ve < 0 ? XXX_VLTotaleD : XXX_VLTotaleA, std::abs(vl));
        area->setDouble(ve < 0 ? XXX_VETotaleD : XXX_VETotaleA, std::abs(ve));
        area->setText(Descrizione, text);
        area->setInt(XXX_Status, kSaldo);
        area->setInt(XXX_ID, id);
    };
    if (prevVE != 0) balanceRow(prevDate, prevVL, prevVE, QStringLiteral("SALDO PRECEDENTE"), 0);

    // The movements of the date; every row is then put in order of its id.
    const bool byValue = tipoElaborazione == 1;
    // One date selects the movements, the other is the one shown in their rows, since the
    // selecting date is the same for them all.
    const int keyField = byValue ? Mov::MvB_DataValuta : Mov::DataRuriridomento;
    const int otherField = byValue ? Mov::DataRuriridomento : Mov::MvB_DataValuta;
    // Without this, movements hidden by an earlier filter would be missing from the day. The
    // positions kept in `found` hold for the second loop because nothing changes `movimenti` in
    // between.
    movimenti.clearFilter();
    std::vector<int> found;
    for (int m = 0; m < movimenti.recordCount(); ++m) {
        const wa::RowRef r = movimenti.rowAt(m);
        if (!r.isNull(keyField) && r.getDate(keyField) == day) found.push_back(m);
    }
    double runVL = prevVL, runVE = prevVE;
    for (int m : found) {
        const wa::RowRef r = movimenti.rowAt(m);
        const bool debit = r.getText(Mov::MvB_Segno) == u"D";
        const double vl = r.getDouble(Mov::MvB_VLImporto), ve = r.getDouble(Mov::MvB_VEImporto);
        area->addNew();
        // A missing second date leaves the field unset; the movement is still listed.
        if (!r.isNull(otherField)) area->setDate(XXX_DataOperazione, r.getDate(otherField));
        area->setText(XXX_TipoM, r.getText(Mov::MvB_TipoM));
        area->setDouble(debit ? XXX_VLTotaleD : XXX_VLTotaleA, vl);
        area->setDouble(debit ? XXX_VETotaleD : XXX_VETotaleA, ve);
        area->setText(Descrizione, r.getText(Mov::Descrizione).trimmed());
        area->setInt(XXX_ID, r.getInt(Mov::MvB_ID));
        // Only a movement with a true status moves the running balance. From a previous balance of
        // 100, a debit of 30 that takes part and a credit of 50 that does not give a closing
        // balance of 70, though both are listed.
        if (r.getBool(Mov::MvB_Status)) {
            area->setInt(XXX_Status, kInElaborazione);
            runVL += debit ? -vl : vl;
            runVE += debit ? -ve : ve;
        } else {
            area->setInt(XXX_Status, kEscluso);
        }
    }
    balanceRow(day, runVL, runVE, QStringLiteral("SALDO CORRENTE"), kIdSaldoCorrente);
    // The balance rows find their place by id alone: 0 brings the opening one before the positive
    // ids, and the large constant takes the closing one towards the end. A new kind of row needs
    // an id chosen with this in mind.
    area->sort({{XXX_ID}});
    area->moveFirst();
    return area;
}

std::shared_ptr<wa::WorkArea> fasceDelGiorno(const wa::WorkArea& days, int pos) {
    using namespace Fascia;
    // The names stand in the order of the Fascia enum, because the loop below uses the same index
    // for a name and for its field type.
    const char* const names[] = {"XXX_Numero",      "XXX_DataOperazione", "XXX_PInteresseD", "XXX_VLInteresseD",
                                 "XXX_VEInteresseD", "XXX_VLLimiteD",     "XXX_VELimiteD",   "XXX_VLNumeriD",
                                 "XXX_VENumeriD",    "XXX_PInteresseC",   "XXX_VLInteresseC", "XXX_VEInteresseC",
                                 "XXX_VLLimiteC",    "XXX_VELimiteC",     "XXX_VLNumeriC",   "XXX_VENumeriC"};
    std::vector<wa::FieldDef> fields;
    for (int f = 0; f < 16; ++f)
        fields.push_back({QString::fromLatin1(names[f]),
                          f == XXX_Numero ? wa::FieldType::Text
                                          : f == XXX_DataOperazione ? wa::FieldType::Date : wa::FieldType::Double,
                          f == XXX_Numero ? 1 : 0});
    auto area = std::make_shared<wa::WorkArea>(fields);
    // The four rows are made at once, so that band k always sits at position k - 1, and their
    // figures start at 0, so that a side without a band reads as 0 in the filter below.
    for (int k = 1; k <= 4; ++k) {
        area->addNew();
        area->setText(XXX_Numero, QString::number(k));
        for (int f = XXX_PInteresseD; f <= XXX_VENumeriC; ++f) area->setDouble(f, 0);
    }
    // Per side: the seven stems in the order of the band fields of the view.
    struct Side {
        QChar letter;
        int first;  // XXX_PInteresseD or XXX_PInteresseC
        int count = 0;
        double rate = 0, limit = 0, numbers = 0, interest = 0;
    };
    // `first` is where a side's seven consecutive fields begin. Adding a stem's index to it gives
    // the target field, so the enum, the stems and these offsets have to change together.
    Side sides[] = {{u'D', XXX_PInteresseD}, {u'C', XXX_PInteresseC}};
    // Band fields are found by name, so any day layout that carries them will do.
    static const char* const stems[] = {"XXX_PInteresse", "XXX_VLInteresse", "XXX_VEInteresse", "XXX_VLLimite",
                                        "XXX_VELimite",   "XXX_VLNumeri",    "XXX_VENumeri"};
    enum { kRate = 0, kVELimite = 4, kVENumeri = 6, kVEInteresse = 2 };
    const auto value = [&](int stem, QChar side, int k) {
        // Stem, side and band number make the source name: XXX_VELimite, D and 2 give
        // XXX_VELimiteD2. A field the layout lacks reads as 0, so a band without a rate field is
        // skipped.
        const int f = days.fieldIndex(QString::fromLatin1(stems[stem]) + side + QChar(u'0' + k));
        return f < 0 ? 0.0 : days.doubleAt(pos, f);
    };
    for (int k = 1; k <= 4; ++k) {
        for (Side& s : sides) {
            const double rate = value(kRate, s.letter, k);
            // The rate alone decides whether a band is used. One with a limit but no positive rate
            // is neither copied nor counted in the totals.
            if (rate <= 0) continue;
            for (int i = 0; i < 7; ++i) area->setValueAt(k - 1, s.first + i, value(i, s.letter, k));
            ++s.count;
            s.rate += rate;
            s.limit += value(kVELimite, s.letter, k);
            s.numbers += value(kVENumeri, s.letter, k);
            s.interest += value(kVEInteresse, s.letter, k);
        }
    }
    const auto shown = [](const wa::RowRef& r) {
        return r.getDouble(XXX_PInteresseD) > 0 || r.getDouble(XXX_PInteresseC) > 0;
    };
    // Set only after the copy, which addresses the rows by position while all four are still
    // there.
    area->setFilter(shown);
    // The count is of visible rows, so a single band gets no total row that would merely repeat
    // it.
    if (area->recordCount() > 1) {
        area->addNew();
        area->setText(XXX_Numero, QStringLiteral("T"));
        for (const Side& s : sides) {
            // A plain mean, not weighted by amount: rates of 5 and 7 give 6 whatever their limits.
            // As more than one band shows, at least one side has a positive mean, so the total row
            // meets the filter too.
            area->setDouble(s.first, s.count ? s.rate / s.count : 0.0);
            area->setDouble(s.first + 2, s.interest);
            // Converted from the Euro sum instead of adding up the bands' Lire, so the total row
            // agrees with itself in both currencies.
            area->setDouble(s.first + 1, currency::EuroInLire(s.interest));
            area->setDouble(s.first + 4, s.limit);
            area->setDouble(s.first + 3, currency::EuroInLire(s.limit));
            area->setDouble(s.first + 6, s.numbers);
            area->setDouble(s.first + 5, currency::EuroInLire(s.numbers));
        }
        area->refresh();
    }
    area->moveFirst();
    return area;
}

}  // namespace elaborazione

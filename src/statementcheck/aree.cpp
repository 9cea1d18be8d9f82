/*
 * Turns a computed Controllo into work areas: one with a record for each staircase row, one with a
 * record for each movement, and one that shows a single day's movements between an opening and a
 * closing balance. The Controllo is only read. Each function declares its columns and then fills
 * them by numeric field constants, so the order of the declarations has to agree with those
 * constants. An area with records is returned positioned on the first.
 */
#include "statementcheck/aree.h"

#include "platform/currency.h"

#include <cmath>

namespace controlloec {

namespace {

namespace D = engine::Day;

struct Colonna {
    const char* name;
    wa::FieldType type;
    int size = 0;
};

// The position of a column here is its field number in Scalare: 18 head columns take 0 to 17, the
// 56 band columns 18 to 73 and the 9 tail columns 74 to 82. Inserting or moving one shifts every
// later number, so the constants must change with it.
std::vector<wa::FieldDef> scalareFields() {
    using T = wa::FieldType;
    const Colonna head[] = {
        {"XXX_DataValuta", T::Text, 10}, {"XXX_VLTotali", T::Double},    {"XXX_VETotali", T::Double},
        {"XXX_VLSaldi", T::Double},      {"XXX_VESaldi", T::Double},     {"XXX_Giorni", T::Int64},
        {"XXX_VLNumeriD", T::Double},    {"XXX_VENumeriD", T::Double},   {"XXX_VLNumeriC", T::Double},
        {"XXX_VENumeriC", T::Double},    {"XXX_VLNumeriP", T::Double},   {"XXX_VENumeriP", T::Double},
        {"XXX_PInteresseD", T::Float},   {"XXX_PInteresseC", T::Float},  {"XXX_VLInteresseD", T::Double},
        {"XXX_VEInteresseD", T::Double}, {"XXX_VLInteresseC", T::Double}, {"XXX_VEInteresseC", T::Double}};
    const Colonna tail[] = {
        {"XXX_VLNumeriS", T::Double},  {"XXX_VENumeriS", T::Double}, {"XXX_DataOperazione", T::Text, 10},
        {"XXX_VLTotaliD", T::Double},  {"XXX_VETotaliD", T::Double}, {"XXX_VLTotaliC", T::Double},
        {"XXX_VETotaliC", T::Double},  {"XXX_GiornoSeriale", T::Int64}, {"XXX_Capitalizzazione", T::Int32}};
    std::vector<wa::FieldDef> f;
    for (const Colonna& c : head) f.push_back({QString::fromLatin1(c.name), c.type, c.size});
    // The 56 columns form 8 groups of 7, and the first of each group is Float: i = 0, 7, 14 and so
    // on up to 49. The others are Double.
    for (int i = 0; i < 56; ++i) f.push_back({D::bandName(i), i % 7 == 0 ? T::Float : T::Double, 0});
    for (const Colonna& c : tail) f.push_back({QString::fromLatin1(c.name), c.type, c.size});
    return f;
}

}  // namespace

std::shared_ptr<wa::WorkArea> scalareArea(const Controllo& c) {
    auto area = std::make_shared<wa::WorkArea>(scalareFields());
    // Where each numeric field of the staircase sits in a day row (-1: none).
    std::vector<int> sorgente(Scalare::FieldCount, -1);
    // Columns are matched to the day row by name, once, so the copy below works on plain indexes.
    // A column with no namesake stays at -1 and is skipped there.
    for (int f = 0; f < Scalare::FieldCount; ++f) {
        const QString& n = area->fieldDef(f).name;
        for (int i = 0; i < D::FieldCount; ++i)
            if (D::name(i) == n) sorgente[f] = i;
    }
    for (const Riga& r : c.scalare) {
        area->addNew();
        // The column is text and not a date because the totals row carries the word TOTALI in it.
        area->setText(Scalare::XXX_DataValuta, r.day.isTotal ? QStringLiteral("TOTALI") : engine::dayText(r.day.date));
        area->setInt(Scalare::XXX_Giorni, r.day.giorni);
        for (int f = 0; f < Scalare::FieldCount; ++f) {
            const auto type = area->fieldDef(f).type;
            // Only Double and Float columns are copied by this loop; text and integer ones, such
            // as XXX_Giorni, need their own set call even when the day row has a field of that
            // name.
            if (sorgente[f] < 0 || (type != wa::FieldType::Double && type != wa::FieldType::Float)) continue;
            // The totals row gets no band values: the columns from the first band up to, not
            // including, XXX_VLNumeriS are left unset.
            if (r.day.isTotal && f >= Scalare::FirstBandField && f < Scalare::XXX_VLNumeriS) continue;
            area->setDouble(f, r.day[sorgente[f]]);
        }
        // These two come from the Riga itself, not from its day, and are written after the loop so
        // that they replace whatever it copied into the same columns.
        area->setDouble(Scalare::XXX_VENumeriP, r.veNumeriP);
        area->setDouble(Scalare::XXX_VLNumeriP, r.vlNumeriP);
        // The totals row stands for no single day, so its serial stays unset.
        if (!r.day.isTotal) area->setInt(Scalare::XXX_GiornoSeriale, r.seriale);
        area->update();
    }
    if (area->recordCount() > 0) area->moveFirst();
    return area;
}

std::shared_ptr<wa::WorkArea> movimentiArea(const Controllo& c) {
    using T = wa::FieldType;
    namespace F = Movimenti;
    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("DataRuriridomento"), T::Date}, {QStringLiteral("Descrizione"), T::Text, 65},
        {QStringLiteral("Attivo"), T::Bool},            {QStringLiteral("MvB_VLImporto"), T::Double},
        {QStringLiteral("MvB_VEImporto"), T::Double},   {QStringLiteral("MvB_DataValuta"), T::Date},
        {QStringLiteral("MvB_Operazione"), T::Bool},    {QStringLiteral("MvB_Segno"), T::Text, 1},
        {QStringLiteral("MvB_TipoOperazione"), T::Int32}, {QStringLiteral("MvB_ID"), T::Int64},
        {QStringLiteral("MvB_IDCausale"), T::Int64},    {QStringLiteral("MvB_TipoM"), T::Text, 12},
        {QStringLiteral("MvB_Status"), T::Bool},        {QStringLiteral("MvB_Elaborato"), T::Bool},
        {QStringLiteral("MvB_Stato"), T::Bool},         {QStringLiteral("MvB_CBX"), T::Bool}});
    for (const Movimento& m : c.movimenti) {
        area->addNew();
        area->setDate(F::DataRuriridomento, m.contabile);
        area->setText(F::Descrizione, m.descrizione);
        area->setDouble(F::MvB_VLImporto, m.vl);
        area->setDouble(F::MvB_VEImporto, m.ve);
        area->setDate(F::MvB_DataValuta, m.valuta);
        area->setBool(F::MvB_Operazione, m.operazione);
        area->setText(F::MvB_Segno, m.segno);
        area->setInt(F::MvB_TipoOperazione, m.tipo);
        area->setInt(F::MvB_ID, m.id);
        area->setInt(F::MvB_IDCausale, m.idCausale);
        area->setBool(F::MvB_Status, true);
        // An opening movement is marked by the type SAI and leaves MvB_Stato and MvB_CBX unset;
        // any other movement sets those two and leaves the type unset.
        if (m.apertura) {
            area->setText(F::MvB_TipoM, QStringLiteral("SAI"));
        } else {
            area->setBool(F::MvB_Stato, true);
            area->setBool(F::MvB_CBX, false);
        }
        area->update();
    }
    if (area->recordCount() > 0) area->moveFirst();
    return area;
}

// Gives nullptr with count 0 when pos is out of range, is the totals row, or is a day with no
// movements, so a caller has to test the pointer. Otherwise count is the number of movements
// without the balance records: two movements on a day after the first give four records and a
// count of 2.
std::shared_ptr<wa::WorkArea> movimentiDelGiorno(const Controllo& c, int pos, int& count) {
    count = 0;
    if (pos < 0 || pos >= static_cast<int>(c.scalare.size()) || c.scalare[pos].day.isTotal) return nullptr;
    const vb::Date giorno = c.scalare[pos].day.date;
    std::vector<const Movimento*> del;
    // Movements are picked by value date (valuta), though the records show their contabile date.
    // The pointers refer into c.movimenti and are used only within this call.
    for (const Movimento& m : c.movimenti)
        if (m.valuta == giorno) del.push_back(&m);
    if (del.empty()) return nullptr;

    using T = wa::FieldType;
    namespace F = MoviGiorno;
    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("XXX_DataOperazione"), T::Date}, {QStringLiteral("XXX_VLTotaleD"), T::Double},
        {QStringLiteral("XXX_VETotaleD"), T::Double},    {QStringLiteral("XXX_VLTotaleA"), T::Double},
        {QStringLiteral("XXX_VETotaleA"), T::Double},    {QStringLiteral("Descrizione"), T::Text, 64}});
    const auto saldo = [&](vb::Date data, double vl, double ve, const QString& testo) {
        area->addNew();
        area->setDate(F::XXX_DataOperazione, data);
        // The sign of ve alone picks the side for both amounts, so they stay in the same pair of
        // columns: ve = -120.5 puts 120.5 under D, while zero or more goes under A. The sign is
        // then dropped, as the column tells it.
        area->setDouble(ve < 0 ? F::XXX_VLTotaleD : F::XXX_VLTotaleA, std::fabs(vl));
        area->setDouble(ve < 0 ? F::XXX_VETotaleD : F::XXX_VETotaleA, std::fabs(ve));
        area->setText(F::Descrizione, testo);
        area->update();
    };
    double bL = 0, bE = 0;
    // The opening balance is the closing one of the row before, so the staircase must be in day
    // order. The first row has none before it: no opening record is written and the sums start
    // from 0.
    if (pos > 0) {
        const engine::DayRow& prima = c.scalare[pos - 1].day;
        bL = prima[engine::Day::XXX_VLSaldi];
        bE = prima[engine::Day::XXX_VESaldi];
        saldo(prima.date, bL, bE, QStringLiteral("SALDO INIZIALE"));
    }
    for (const Movimento* m : del) {
        const bool dare = m->segno == QLatin1String("D");
        area->addNew();
        area->setDate(F::XXX_DataOperazione, m->contabile);
        area->setDouble(dare ? F::XXX_VLTotaleD : F::XXX_VLTotaleA, m->vl);
        area->setDouble(dare ? F::XXX_VETotaleD : F::XXX_VETotaleA, m->ve);
        area->setText(F::Descrizione, m->descrizione.trimmed());
        area->update();
        // D lowers the running balance and any other sign raises it. From an opening 100, a D of
        // 30 and then a C of 50 give 70 and 120, and 120 is the closing record. That balance is
        // summed from the movements here, not read from the day's own row.
        bL += dare ? -m->vl : m->vl;
        bE += dare ? -m->ve : m->ve;
        ++count;
    }
    saldo(giorno, bL, bE, QStringLiteral("SALDO FINALE"));
    area->moveFirst();
    return area;
}

}  // namespace controlloec

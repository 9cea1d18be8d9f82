/*
 * Lays the quarters of a TEG run out as rows of a work area and copies those rows into a database
 * table. The field list, the enum of positions and the stored columns are tied together by
 * position alone, so a field moved in one has to move in the others. Each row first gets its
 * prepared values, then the computed figures if the quarter has them. The save reads only the work
 * area, so the rows must be filled in before it runs.
 */
#include "teg/quarterly_table.h"

#include "engine/dayrows.h"
#include "schema/columns.h"
#include "schema/row_writer.h"

namespace teg {

namespace {

using wa::FieldType;

struct Campo {
    // Points at a string literal, so nothing has to own it and the list can be constexpr.
    const char* name;
    FieldType type;
};

// The 64 fields in order; the enum of QT is their positions.
constexpr Campo kCampi[] = {
    {"XXX_Trimestre", FieldType::Text}, {"XXX_DataInizioC", FieldType::Text}, {"XXX_DataFineC", FieldType::Text},
    {"XXX_DataInizioV", FieldType::Date}, {"XXX_DataFineV", FieldType::Date}, {"XXX_GiorniC", FieldType::Int32},
    {"XXX_GiorniV", FieldType::Int32}, {"XXX_Registrazioni", FieldType::Int64}, {"XXX_PTEB", FieldType::Double},
    {"XXX_PTEBP", FieldType::Double}, {"XXX_PTEG", FieldType::Double}, {"XXX_PTEGP", FieldType::Double},
    {"XXX_PTEGNETTOP", FieldType::Double}, {"XXX_PTEGMedioGU", FieldType::Double},
    {"XXX_PTEGMedioGUSU", FieldType::Double}, {"XXX_Soglia", FieldType::Int32},
    {"XXX_PTEGMedioEC", FieldType::Double}, {"XXX_Giorni", FieldType::Int64},
    {"XXX_VLInteressiD", FieldType::Double}, {"XXX_VEInteressiD", FieldType::Double},
    {"XXX_PTEGInteressiD", FieldType::Double}, {"XXX_VLInteressiDP", FieldType::Double},
    {"XXX_VEInteressiDP", FieldType::Double}, {"XXX_PTEGInteressiDP", FieldType::Double},
    {"XXX_VLCMS", FieldType::Double}, {"XXX_VECMS", FieldType::Double}, {"XXX_PTEGCMS", FieldType::Double},
    {"XXX_VLCMSP", FieldType::Double}, {"XXX_VECMSP", FieldType::Double}, {"XXX_PTEGCMSP", FieldType::Double},
    {"XXX_VLSpeseT", FieldType::Double}, {"XXX_VESpeseT", FieldType::Double}, {"XXX_PTEGSpeseT", FieldType::Double},
    {"XXX_VLSpeseTP", FieldType::Double}, {"XXX_VESpeseTP", FieldType::Double},
    {"XXX_PTEGSpeseTP", FieldType::Double}, {"XXX_VLSpeseV", FieldType::Double}, {"XXX_VESpeseV", FieldType::Double},
    {"XXX_PTEGSpeseV", FieldType::Double}, {"XXX_VLSpeseVP", FieldType::Double},
    {"XXX_VESpeseVP", FieldType::Double}, {"XXX_PTEGSpeseVP", FieldType::Double},
    {"XXX_VLAltriR", FieldType::Double}, {"XXX_VEAltriR", FieldType::Double},
    {"XXX_VLInteressiC", FieldType::Double}, {"XXX_VEInteressiC", FieldType::Double},
    {"XXX_VLScopertoMedio", FieldType::Double}, {"XXX_VEScopertoMedio", FieldType::Double},
    {"XXX_VLNumeriDC", FieldType::Double}, {"XXX_VENumeriDC", FieldType::Double},
    {"XXX_VLNumeriDV", FieldType::Double}, {"XXX_VENumeriDV", FieldType::Double},
    {"XXX_VLAccrediti", FieldType::Double}, {"XXX_VEAccrediti", FieldType::Double},
    {"XXX_VLAddebiti", FieldType::Double}, {"XXX_VEAddebiti", FieldType::Double},
    {"XXX_VLSaldo", FieldType::Double}, {"XXX_VESaldo", FieldType::Double},
    {"XXX_VLScopertoMedioP", FieldType::Double}, {"XXX_VEScopertoMedioP", FieldType::Double},
    {"XXX_ID", FieldType::Int64}, {"XXX_VLAccordato", FieldType::Double}, {"XXX_VEAccordato", FieldType::Double},
    {"XXX_GiorniA", FieldType::Int32},
};
// Checks the number of fields only: two entries swapped in the list still compile and would put
// values under the wrong names.
static_assert(std::size(kCampi) == QT::Count);

// Writes a Lire and Euro pair into two neighbouring fields. Only the Lire position is passed, so
// the Euro field must come right after it: XXX_VLInteressiD is 18 and its Euro figure goes to 19.
void coppia(wa::WorkArea& a, int vl, const Coppia& c) {
    a.setDouble(vl, c.vl);
    a.setDouble(vl + 1, c.ve);
}

}  // namespace

// Adds the fields in list order, which makes each enum value the index of its field. Text fields
// get length 10, just enough for a DD/MM/YYYY date.
wa::WorkArea WorkAreaTrimestriTEG() {
    std::vector<wa::FieldDef> fields;
    for (const Campo& c : kCampi)
        fields.push_back({QLatin1String(c.name), c.type, c.type == FieldType::Text ? 10 : 0});
    return wa::WorkArea(std::move(fields));
}

// Does not clear the work area, so a second call on the same one adds the quarters again below the
// first set.
void TEGT_RigheTrimestri(wa::WorkArea& a, const std::vector<TrimestreTEGT>& trimestri) {
    using namespace QT;
    for (const TrimestreTEGT& q : trimestri) {
        a.addNew();
        a.setText(XXX_Trimestre, q.trimestre);
        a.setText(XXX_DataInizioC, engine::dayText(q.dataInizioC));
        a.setText(XXX_DataFineC, engine::dayText(q.dataFineC));
        a.setDate(XXX_DataInizioV, q.dataInizioV);
        a.setDate(XXX_DataFineV, q.dataFineV);
        a.setInt(XXX_GiorniC, q.giorniC);
        a.setInt(XXX_GiorniV, q.giorniV);
        // Fields that get no figure further down, such as XXX_PTEGMedioEC or the XXX_VLAltriR
        // pair, keep this 0. The loop also runs over XXX_Soglia, XXX_ID and the credit fields, so
        // their real values have to be written after it.
        for (int k = XXX_PTEB; k < Count; ++k)
            if (k != XXX_Giorni) a.setDouble(k, 0);
        a.setInt(XXX_Giorni, 0);
        a.setInt(XXX_ID, q.id);
        coppia(a, XXX_VLAccordato, q.accordato);
        a.setInt(XXX_GiorniA, q.giorniA);
        // A quarter the run never reached is undetermined (3): left at 0 it would show and
        // print the green lamp of a TEG within the usury threshold.
        a.setInt(XXX_Soglia, q.soglia);
        // The official averages of an uncomputed quarter stay at 0; Null is kept for computed
        // quarters that have none.
        if (!q.calcolato) continue;

        a.setDouble(XXX_PTEBP, q.pTEBP);
        a.setDouble(XXX_PTEG, q.pTEG);
        a.setDouble(XXX_PTEGP, q.pTEGP);
        a.setDouble(XXX_PTEGNETTOP, q.pTEGNettoP);
        // A missing official average stays Null: a 0 would be shown and printed as the
        // quarter's official rate and usury threshold.
        if (q.pTEGMedioGU) a.setDouble(XXX_PTEGMedioGU, *q.pTEGMedioGU);
        else a.setNull(XXX_PTEGMedioGU);
        if (q.pTEGMedioGUSU) a.setDouble(XXX_PTEGMedioGUSU, *q.pTEGMedioGUSU);
        else a.setNull(XXX_PTEGMedioGUSU);
        coppia(a, XXX_VLInteressiD, q.interessiD);
        a.setDouble(XXX_PTEGInteressiD, q.pTEGInteressiD);
        coppia(a, XXX_VLInteressiDP, q.interessiDP);
        a.setDouble(XXX_PTEGInteressiDP, q.pTEGInteressiDP);
        coppia(a, XXX_VLCMS, q.cms);
        a.setDouble(XXX_PTEGCMS, q.pTEGCMS);
        coppia(a, XXX_VLCMSP, q.cmsP);
        a.setDouble(XXX_PTEGCMSP, q.pTEGCMSP);
        coppia(a, XXX_VLSpeseT, q.speseT);
        a.setDouble(XXX_PTEGSpeseT, q.pTEGSpeseT);
        coppia(a, XXX_VLSpeseTP, q.speseTP);
        a.setDouble(XXX_PTEGSpeseTP, q.pTEGSpeseTP);
        coppia(a, XXX_VLSpeseV, q.speseV);
        a.setDouble(XXX_PTEGSpeseV, q.pTEGSpeseV);
        coppia(a, XXX_VLSpeseVP, q.speseVP);
        a.setDouble(XXX_PTEGSpeseVP, q.pTEGSpeseVP);
        coppia(a, XXX_VLInteressiC, q.interessiC);
        coppia(a, XXX_VLScopertoMedio, q.scopertoMedio);
        coppia(a, XXX_VLNumeriDC, q.numeriDC);
        coppia(a, XXX_VLNumeriDV, q.numeriDV);
        coppia(a, XXX_VLSaldo, q.saldo);
        coppia(a, XXX_VLScopertoMedioP, q.scopertoMedioP);
    }
    // Each addNew made the new row the current one, so the cursor is put back for readers that
    // start from the top.
    a.moveFirst();
}

// Stores the rows within one fill that is completed by tx.commit(). A vb::Error on the way ends
// the progress, shows the box and gives false; other exception types pass on to the caller.
bool TEGT_SalvaTrimestri(db::Connection& conto, const wa::WorkArea& tabella, engine::ProgressSink& progress,
                         prompt::Prompt& prompt) {
    namespace K = schema::VOR_ElabTrimestrale;
    // A column added to the schema or to the saved fields alone stops the build here, before
    // values could be bound to the wrong number of columns.
    static_assert(std::size(K::columns) == QT::kSalvati);
    try {
        const int n = tabella.recordCount();
        progress.progress(0, n, {});  // the bar from 0 over the rows, before the table is emptied
        // The order of the schema's list must be that of the work area fields, because the values
        // below are taken by index and not by name.
        std::vector<const char*> colonne;
        for (const auto& c : K::columns) colonne.push_back(c.name);
        db::PrintFill tx(conto, QLatin1String(K::name));
        // Raised after the fill has begun, because a run without quarters must also leave the
        // stored table empty; tested earlier, the previous rows would stay.
        if (n == 0)
            throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun trimestre da salvare"));
        schema::RowWriter righe(conto, K::table, colonne);
        // Rows are read by number and not by moving the cursor, so a const work area is enough.
        for (int pos = 0; pos < n; ++pos) {
            db::Params p;
            p.reserve(QT::kSalvati);
            // Ends with XXX_ID at position 60; the credit pair and XXX_GiorniA at 61 to 63 are
            // left out.
            for (int k = 0; k < QT::kSalvati; ++k) p.push_back(tabella.valueAt(pos, k));
            righe.insert(p);
            progress.progress(pos + 1, n, {});
        }
        // Committed before the progress is closed, so that a failing commit still reaches the
        // catch branch and gives false.
        tx.commit();
        progress.finished();
        return true;
    } catch (const vb::Error& e) {
        progress.finished();
        prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                       prompt::standardErrorText(e.number(), e.description(),
                                                 QStringLiteral("Salvataggio TEG Trimestrale")));
        return false;
    }
}

}  // namespace teg

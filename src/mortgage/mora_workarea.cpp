/*
 * Builds the field list of the late-interest rows and a matching table of field indexes, then
 * makes work areas and gives new rows their starting values. One list serves both sides: a
 * throwaway area built from it turns names into indexes, and the areas handed to callers are built
 * from the same list, so an index found in one holds in the other. A caller creates an area, adds
 * a row and then reads and writes through the indexes. The index table is shared by all callers
 * and does not change once made.
 */
#include "mortgage/mora_workarea.h"

#include <vector>

namespace mortgage::mora {

namespace {

using wa::FieldType;

// A name's position in this list becomes its index, so a field inserted in the middle moves the
// later ones. The count is 54 fixed fields, 20 groups of 8 and the closing description: 54 + 160 +
// 1 = 215. A new field also needs kFieldCount raised and a line in resolve().
std::vector<wa::FieldDef> layout() {
    std::vector<wa::FieldDef> f;
    f.reserve(kFieldCount);
    auto add = [&f](const char* name, FieldType type = FieldType::Double, int size = 0) {
        f.push_back({QString::fromLatin1(name), type, size});
    };
    add("XXX_NumeroRata", FieldType::Text, 10);
    add("XXX_DataScadenza", FieldType::Date);
    // The halves of a pair need not stand in the same order: QuotaInteressi has VE before VL. The
    // lookup goes by name, so this matters only to code that counts positions.
    for (const char* name : {"XXX_VLImportoPagamento", "XXX_VEImportoPagamento", "XXX_VLSaldo", "XXX_VESaldo",
                             "XXX_VLQuotaCapitale", "XXX_VEQuotaCapitale", "XXX_VEQuotaInteressi",
                             "XXX_VLQuotaInteressi", "XXX_VLQuotaMora", "XXX_VEQuotaMora", "XXX_VLDebito",
                             "XXX_VEDebito"})
        add(name);
    add("XXX_PTasso", FieldType::Float);
    for (const char* name : {"XXX_VLImportoCapitale", "XXX_VEImportoCapitale", "XXX_VLImportoInteressi",
                             "XXX_VEImportoInteressi", "XXX_VLImportoMora", "XXX_VEImportoMora",
                             "XXX_VLImportoCapitaleResiduo", "XXX_VEImportoCapitaleResiduo",
                             "XXX_VLImportoInteressiResiduo", "XXX_VEImportoInteressiResiduo"})
        add(name);
    add("XXX_Giorni", FieldType::Int64);
    add("XXX_PMora", FieldType::Float);
    for (const char* name : {"XXX_VLMora", "XXX_VEMora", "XXX_VLQuotaMoraR", "XXX_VEQuotaMoraR",
                             "XXX_VLQuotaCapitaleR", "XXX_VEQuotaCapitaleR", "XXX_VLQuotaInteressiR",
                             "XXX_VEQuotaInteressiR", "XXX_VLImportoTotaleR", "XXX_VEImportoTotaleR",
                             "XXX_VLImportoMoraP", "XXX_VEImportoMoraP"})
        add(name);
    add("XXX_Stato", FieldType::Int32);
    add("XXX_DataScadenzaS", FieldType::Int64);
    add("XXX_DataScadenzaP", FieldType::Date);
    add("XXX_Tipo", FieldType::Int32);
    add("XXX_Pagamento", FieldType::Int32);
    for (const char* name : {"XXX_VLQuotaCapitaleP", "XXX_VEQuotaCapitaleP", "XXX_VEQuotaInteressiP",
                             "XXX_VLQuotaInteressiP", "XXX_VLQuotaCapitaleM", "XXX_VEQuotaCapitaleM",
                             "XXX_VEQuotaInteressiM", "XXX_VLQuotaInteressiM", "XXX_VLQuotaMoraM",
                             "XXX_VEQuotaMoraM"})
        add(name);
    // The number at the end is what tells a group's field from a fixed one: XXX_Giorni0 belongs to
    // the first group, XXX_Giorni to the row itself.
    for (int k = 0; k < kPeriodGroups; ++k) {
        const QString n = QString::number(k);
        auto group = [&](const char* stem, FieldType type) {
            f.push_back({QString::fromLatin1(stem) + n, type, 0});
        };
        group("XXX_DataInizio", FieldType::Date);
        group("XXX_DataFine", FieldType::Date);
        group("XXX_Giorni", FieldType::Int64);
        group("XXX_PMora", FieldType::Float);
        group("XXX_VLCapitale", FieldType::Double);
        group("XXX_VECapitale", FieldType::Double);
        group("XXX_VLMora", FieldType::Double);
        group("XXX_VEMora", FieldType::Double);
    }
    add("Descrizione", FieldType::Text, 64);
    return f;
}

// The area made here has no rows and serves only to look names up. The names are spelled a second
// time, so a rename in layout() must be repeated here.
Fields resolve() {
    const wa::WorkArea w(layout());
    auto i = [&w](const QString& name) { return w.field(name); };
    auto pair = [&i](const char* stem) {
        return Pair{i(QStringLiteral("XXX_VL") + QLatin1String(stem)), i(QStringLiteral("XXX_VE") + QLatin1String(stem))};
    };
    Fields f{};
    f.numeroRata = i(QStringLiteral("XXX_NumeroRata"));
    f.dataScadenza = i(QStringLiteral("XXX_DataScadenza"));
    f.importoPagamento = pair("ImportoPagamento");
    f.saldo = pair("Saldo");
    f.quotaCapitale = pair("QuotaCapitale");
    f.quotaInteressi = pair("QuotaInteressi");
    f.quotaMora = pair("QuotaMora");
    f.debito = pair("Debito");
    f.pTasso = i(QStringLiteral("XXX_PTasso"));
    f.importoCapitale = pair("ImportoCapitale");
    f.importoInteressi = pair("ImportoInteressi");
    f.importoMora = pair("ImportoMora");
    f.capitaleResiduo = pair("ImportoCapitaleResiduo");
    f.interessiResiduo = pair("ImportoInteressiResiduo");
    f.giorni = i(QStringLiteral("XXX_Giorni"));
    f.pMora = i(QStringLiteral("XXX_PMora"));
    f.mora = pair("Mora");
    f.quotaMoraR = pair("QuotaMoraR");
    f.quotaCapitaleR = pair("QuotaCapitaleR");
    f.quotaInteressiR = pair("QuotaInteressiR");
    f.importoTotaleR = pair("ImportoTotaleR");
    f.importoMoraP = pair("ImportoMoraP");
    f.stato = i(QStringLiteral("XXX_Stato"));
    f.dataScadenzaS = i(QStringLiteral("XXX_DataScadenzaS"));
    f.dataScadenzaP = i(QStringLiteral("XXX_DataScadenzaP"));
    f.tipo = i(QStringLiteral("XXX_Tipo"));
    f.pagamento = i(QStringLiteral("XXX_Pagamento"));
    f.quotaCapitaleP = pair("QuotaCapitaleP");
    f.quotaInteressiP = pair("QuotaInteressiP");
    f.quotaCapitaleM = pair("QuotaCapitaleM");
    f.quotaInteressiM = pair("QuotaInteressiM");
    f.quotaMoraM = pair("QuotaMoraM");
    for (int k = 0; k < kPeriodGroups; ++k) {
        const QString n = QString::number(k);
        GroupFields& g = f.group[k];
        g.dataInizio = i(QStringLiteral("XXX_DataInizio") + n);
        g.dataFine = i(QStringLiteral("XXX_DataFine") + n);
        g.giorni = i(QStringLiteral("XXX_Giorni") + n);
        g.pMora = i(QStringLiteral("XXX_PMora") + n);
        // Written out because pair() takes a whole stem and these names end in the group number:
        // for k = 3, XXX_VLCapitale3 and XXX_VECapitale3.
        g.capitale = {i(QStringLiteral("XXX_VLCapitale") + n), i(QStringLiteral("XXX_VECapitale") + n)};
        g.mora = {i(QStringLiteral("XXX_VLMora") + n), i(QStringLiteral("XXX_VEMora") + n)};
    }
    f.descrizione = i(QStringLiteral("Descrizione"));
    return f;
}

}  // namespace

const Fields& fields() {
    // Resolved on the first call and kept; C++ initialises a local static once, even when several
    // threads arrive together.
    static const Fields f = resolve();
    return f;
}

wa::WorkArea createWorkArea() {
    wa::WorkArea w(layout());
    w.setTrackChanges(false);
    return w;
}

void addRow(wa::WorkArea& rows) {
    // The append comes first, because the defaults go into whichever row is current.
    rows.addNew();
    setRowDefaults(rows);
}

void setRowDefaults(wa::WorkArea& rows) {
    const Fields& f = fields();
    rows.setInt(f.tipo, 0);
    rows.setInt(f.stato, 2);
    rows.setText(f.descrizione, QStringLiteral(" "));
    rows.setDouble(f.pTasso, 0);
    for (const Pair& p : {f.quotaCapitale, f.quotaInteressi, f.capitaleResiduo, f.interessiResiduo})
        rows.setDouble(p.vl, 0), rows.setDouble(p.ve, 0);
    rows.setInt(f.giorni, 0);
    for (const Pair& p : {f.importoPagamento})
        rows.setDouble(p.vl, 0), rows.setDouble(p.ve, 0);
    rows.setDouble(f.pMora, 0);
    for (const Pair& p : {f.importoMora, f.quotaMoraR, f.quotaCapitaleR, f.quotaInteressiR, f.quotaCapitaleP,
                          f.quotaInteressiP, f.importoTotaleR, f.mora, f.importoMoraP})
        rows.setDouble(p.vl, 0), rows.setDouble(p.ve, 0);
    // Stops at group 9 although the layout goes on to 19. Code that reads groups 10 to 19, or the
    // dates and capital of the first ten, must set them first or allow for a missing value.
    for (int k = 0; k < 10; ++k) {
        const GroupFields& g = f.group[k];
        rows.setInt(g.giorni, 0);
        rows.setDouble(g.pMora, 0);
        rows.setDouble(g.mora.vl, 0);
        rows.setDouble(g.mora.ve, 0);
    }
}

}  // namespace mortgage::mora

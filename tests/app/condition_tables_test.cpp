// The account's condition tables (credit lines, conditions, CMS bands), the withholding
// rates and the rate-table schedule through every path that reads them: a file written
// by the program's own editors and build tool at the edges of what they write is taken
// whole; one hostile value in one cell of it is refused by name by every path, nothing
// handed out and the file unchanged.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_conditions.h"
#include "elaboration/riepilogo.h"
#include "engine/cms_rows.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "recalculation/conditions.h"
#include "recalculation/schedule_store.h"
#include "refdate/cms_table.h"
#include "reference/cms_store.h"
#include "reference/fidi_store.h"
#include "reference/parametri_store.h"
#include "reference/standard_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using fixture::d;

// The edges of what the editors write: a first and a last accepted day, 29 February, an
// amount of 0 and one entered in Lire.
struct Bordo {
    vb::Date data;
    double importo;
    bool lire;
};
const Bordo kBordi[] = {{d(1970, 1, 1), 0, false}, {d(2024, 2, 29), 1500.5, false}, {d(2099, 12, 31), 1e9, true}};

// Each table written by its own writer, as a user leaves it: one row per edge.
void scriviFidi(db::Connection& conto) {
    auto area = fidi::newArea();
    for (const Bordo& b : kBordi) {
        fidi::appendRow(*area, b.data);
        area->setDouble(b.lire ? fidi::XXX_VLFido : fidi::XXX_VEFido, b.importo);
        area->setBool(fidi::Digitata, true);
    }
    fidi::save(conto, *area, false);
}

void scriviParametri(db::Connection& conto) {
    auto area = parametri::newArea();
    parametri::Memoria m;
    for (const Bordo& b : kBordi) {
        parametri::appendRow(*area, m, d(2024, 5, 17));
        area->setDate(parametri::XXX_DataRuriridomento, b.data);
        for (int i = 0; i < parametri::kRates; ++i) area->setDouble(parametri::XXX_PEntroFido + i, float(b.importo / 1e7));
        for (int i = 0; i < parametri::kCharges; ++i) area->setDouble(parametri::XXX_VLSpeseOperazioni + i, b.importo);
        m = parametri::remember(*area);
    }
    parametri::save(conto, *area);
}

void scriviCms(db::Connection& conto) {
    auto area = cms::newArea();
    for (const Bordo& b : kBordi) {
        cms::appendRow(*area, b.data);
        area->setDouble(cms::bandField(0, cms::Rate), 1.5);
        area->setDouble(cms::bandField(0, b.lire ? cms::LireLimit : cms::EuroLimit), b.importo);
        area->setDouble(cms::bandField(1, cms::Rate), b.importo == 0 ? 0 : 0.75);
        area->setInt(cms::LatoDigitato, 1);
        area->setBool(cms::Digitata, true);
    }
    cms::save(conto, *area, false);
}

void scriviPeriodi(db::Connection& conto, db::Connection& interno, prompt::Prompt& prompt) {
    const auto tabelle = recalc::periodi::TabelleTassi_Carica(conto, interno);
    recalc::periodi::Schedule s = recalc::periodi::Periodi_Leggi(conto, interno, *tabelle, d(1970, 1, 1), prompt);
    recalc::periodi::AddNew(s, interno, *tabelle, prompt);
    recalc::periodi::Periodi_Scrivi(conto, *s.periodi);
}

struct File {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;

    File() {
        modVORTabelle::reloadWithholdings(f.interno(), prompt);
        scriviFidi(f.conto());
        scriviParametri(f.conto());
        scriviCms(f.conto());
        scriviPeriodi(f.conto(), f.interno(), prompt);
        prompt.clear();
    }
};

// One path: what it hands out (its row count), or the refusal it raised or showed.
struct Esito {
    int righe = -1;
    QString errore;  // the raised error, or the boxes shown
};

struct Percorso {
    const char* nome;
    const char* tabella;
    std::function<Esito(File&)> leggi;
};

Esito sollevato(const std::function<int()>& run) {
    try {
        return {run(), {}};
    } catch (const vb::Error& e) {
        return {-1, e.description()};
    }
}

template <class L>
Esito lista(File& file, const L& l) {
    QString boxes;
    for (const auto& m : file.prompt.messages()) boxes += m.text;
    return {l.ok ? int(l.rows.size()) : -1, boxes};
}

const std::vector<Percorso>& percorsi() {
    static const std::vector<Percorso> p = {
        {"credit-line editor", "VOR_FIDI", [](File& x) { return sollevato([&] { return fidi::load(x.f.conto())->recordCount(); }); }},
        {"reference-date credit lines", "VOR_FIDI",
         [](File& x) { return lista(x, recalc::RIC_LeggiFidi(x.f.conto(), x.prompt, QStringLiteral("Lettura Tabella Fidi"))); }},
        {"conditions editor", "VOR_Parametri",
         [](File& x) { return sollevato([&] { return parametri::load(x.f.conto())->recordCount(); }); }},
        {"statement summary", "VOR_Parametri", [](File& x) {
             return sollevato([&] {
                 std::vector<riepilogo::Condizione> out;
                 riepilogo::LeggiCondizioniRiepilogo(x.f.conto(), out);
                 return int(out.size());
             });
         }},
        {"CMS band editor", "VOR_CMS", [](File& x) { return sollevato([&] { return cms::load(x.f.conto())->recordCount(); }); }},
        {"CMS recalculation bands", "VOR_CMS", [](File& x) {
             return sollevato([&] {
                 std::vector<cms::RigaCMS> out;
                 cms::readRows(x.f.conto(), out);
                 return int(out.size());
             });
         }},
        {"reference-date CMS bands", "VOR_CMS", [](File& x) { return lista(x, refdate::RICD_LeggiCMS(x.f.conto(), x.prompt)); }},
        {"recalculation withholdings", "VOR_Ritenute",
         [](File& x) { return lista(x, recalc::RIC_LeggiRitenute(x.f.interno(), x.prompt)); }},
        {"recalculation schedule", "VOR_Ricalcolo",
         [](File& x) { return lista(x, recalc::RIC_LeggiTassi(x.f.conto(), x.f.interno(), x.prompt)); }},
        {"schedule editor", "VOR_Ricalcolo", [](File& x) {
             return sollevato([&] {
                 const auto tabelle = recalc::periodi::TabelleTassi_Carica(x.f.conto(), x.f.interno());
                 return recalc::periodi::Periodi_Leggi(x.f.conto(), x.f.interno(), *tabelle, d(1970, 1, 1), x.prompt)
                     .periodi->recordCount();
             });
         }},
    };
    return p;
}

int righeScritte(File& file, const char* tabella) {
    db::Connection& conn = std::string(tabella) == "VOR_Ritenute" ? file.f.interno() : file.f.conto();
    return int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).toLongLong());
}

TEST(ConditionTables, EveryPathTakesTheFilesTheProgramWrites) {
    File file;
    for (const Percorso& p : percorsi()) {
        SCOPED_TRACE(p.nome);
        const Esito e = p.leggi(file);
        EXPECT_EQ(e.righe, righeScritte(file, p.tabella)) << e.errore.toStdString();
        EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
        file.prompt.clear();
    }
}

TEST(ConditionTables, EveryPathRefusesAHostileCellByNameAndLeavesTheFile) {
    int cases = 0;
    for (const char* tabella : {"VOR_FIDI", "VOR_Parametri", "VOR_CMS", "VOR_Ritenute", "VOR_Ricalcolo"}) {
        File file;
        db::Connection& conn = std::string(tabella) == "VOR_Ritenute" ? file.f.interno() : file.f.conto();
        const QString path = std::string(tabella) == "VOR_Ritenute" ? file.f.internoPath() : file.f.contoPath();
        for (const test::ConditionCase& c : test::hostileConditionCases(tabella)) {
            // The last row written, so that every row before it reads.
            const long long id =
                conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(c.key), QLatin1String(c.table)))
                    .toLongLong();
            conn.exec(QStringLiteral("CREATE TEMP TABLE sano AS SELECT %1 FROM %2 WHERE %3 = %4")
                          .arg(QLatin1String(c.column), QLatin1String(c.table), QLatin1String(c.key))
                          .arg(id));
            test::storeRaw(conn, c.table, c.column, c.key, id, c.stored.c_str());
            const QByteArray before = fixture::checksum(path);
            const QString refusal = test::conditionRefusal(c, id);
            for (const Percorso& p : percorsi()) {
                if (std::string(p.tabella) != tabella) continue;
                SCOPED_TRACE(std::string(p.nome) + ": " + c.column + " = " + c.stored.substr(0, 40));
                file.prompt.clear();
                const Esito e = p.leggi(file);
                EXPECT_EQ(e.righe, -1) << "taken";
                EXPECT_TRUE(e.errore.contains(refusal)) << e.errore.left(300).toStdString() << "\nexpected "
                                                        << refusal.toStdString();
                ++cases;
            }
            EXPECT_EQ(fixture::checksum(path), before) << c.column << " = " << c.stored.substr(0, 40);
            test::restoreRaw(conn, c.table, c.column, c.key, id, "temp.sano");
            conn.exec(QStringLiteral("DROP TABLE temp.sano"));
        }
    }
    EXPECT_GT(cases, 100);
}

}  // namespace

// Rate tables holding a value no writer of the program stores, in one cell of a sound
// file: every reader refuses it by name ("Tasso n. <id>: ..."), with one box where a run
// shows its failures, computes nothing from it and leaves the file as it was. The same
// tables written by the program's own window and standard-data loader are taken by all.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "engine/rate_loading.h"
#include "platform/prompt_double.h"
#include "reference/interessi_store.h"
#include "reference/standard_data.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixture::d;

namespace R = schema::VOR_InteressiR;

struct Lato {
    const char* nome;
    fixture::Side side;
    int tipo;  // TIN_Tipo of its table
};

constexpr Lato kLati[] = {{"account", fixture::Account, 0}, {"internal", fixture::Internal, 2}};

int riferimento(const Lato& l, int id) { return l.side == fixture::Internal ? id : -id; }

// Each path that reads a rate table: what it refused, as the error or the box says it;
// nothing when it took the table.
std::vector<std::pair<const char*, std::function<QString(fixture::AccountFixture&, const Lato&, int)>>> percorsi() {
    const auto errore = [](const std::function<void()>& lettura) -> QString {
        try {
            lettura();
        } catch (const vb::Error& e) {
            return e.description();
        }
        return {};
    };
    return {
        {"rate table read",
         [errore](fixture::AccountFixture& f, const Lato& l, int id) {
             return errore([&] {
                 engine::readRateTable(riferimento(l, id), engine::RateSources{&f.interno(), &f.conto(), {}});
             });
         }},
        {"elaboration's rate loading",
         [](fixture::AccountFixture& f, const Lato& l, int id) {
             std::vector<engine::DayRow> rows(1);
             rows[0].date = d(2010, 3, 1);
             engine::ElaborationOptions opt;
             opt.nTabellaDare = riferimento(l, id);
             prompt::ScriptedPrompt prompt;
             const auto failure = engine::Tassi_Carica(rows, opt, engine::RateSources{&f.interno(), &f.conto(), {}},
                                                       engine::noProgress(), prompt, true);
             // Nothing computed from the table: the day keeps its rate of 0.
             EXPECT_EQ(rows[0][engine::Day::XXX_PInteresseD], failure ? 0.0 : 4.0);
             if (!failure) return prompt.messages().empty() ? QString() : prompt.messages().front().text;
             EXPECT_EQ(prompt.messages().size(), 1u);
             return prompt.messages().empty() ? QStringLiteral("(no box)") : prompt.messages().front().text;
         }},
        {"rate-table window's rows",
         [errore](fixture::AccountFixture& f, const Lato& l, int id) {
             return errore([&] {
                 interessi::loadRows(engine::RateSources{&f.interno(), &f.conto(), {}}, id, l.tipo);
             });
         }},
        {"rate-table window's list",
         [errore](fixture::AccountFixture& f, const Lato& l, int) {
             return errore([&] {
                 interessi::loadHeaders(l.side == fixture::Internal ? f.interno() : f.conto(), l.tipo, d(2024, 5, 17));
             });
         }},
    };
}

TEST(HostileRates, EveryReaderRefusesAHostileValueByNameAndLeavesTheFileAsItWas) {
    for (const Lato& l : kLati) {
        SCOPED_TRACE(l.nome);
        fixture::AccountFixture f;
        const int id = f.addRateTable(l.side, l.side == fixture::Internal ? "TASSO_09" : "0001",
                                      {{d(2009, 1, 1), 5.0, 1000, {{6.0, 0}}}, {d(2010, 1, 1), 4.0}});
        db::Connection& conn = l.side == fixture::Internal ? f.interno() : f.conto();
        conn.exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = %1").arg(l.tipo));
        const long long row = conn.scalar("SELECT MAX(TIR_ID) FROM VOR_InteressiR").toLongLong();
        const QString path = l.side == fixture::Internal ? f.internoPath() : f.contoPath();
        conn.exec(QStringLiteral("CREATE TEMP TABLE sano AS SELECT * FROM VOR_InteressiR WHERE TIR_ID = %1").arg(row));
        for (const auto& [nome, leggi] : percorsi()) EXPECT_EQ(leggi(f, l, id), QString()) << nome << ": the sound file";
        for (const test::MortgageCase& c : test::hostileRateCases()) {
            SCOPED_TRACE(c.column + std::string(" = ") + c.stored.substr(0, 40));
            test::storeRaw(conn, R::name, c.column, R::TIR_ID, row, c.stored.c_str());
            const QByteArray before = fixture::checksum(path);
            const QString atteso = QStringLiteral("Tasso n. %1: %2 %3")
                                       .arg(row)
                                       .arg(QLatin1String(c.campo), QString::fromStdString(c.fault));
            for (const auto& [nome, leggi] : percorsi()) {
                // The list reads the rows of the general tables only, for their out-of-date mark.
                if (l.side == fixture::Account && std::string(nome) == "rate-table window's list") continue;
                const QString rifiuto = leggi(f, l, id);
                EXPECT_TRUE(rifiuto.contains(atteso)) << nome << ": " << rifiuto.left(300).toStdString();
            }
            EXPECT_EQ(fixture::checksum(path), before);
            test::restoreRaw(conn, R::name, c.column, R::TIR_ID, row, "sano");
        }
    }
}

// A table's kind no writer stores: the list of each kind, which selects by it, refuses
// it by name rather than leaving the table out in silence.
TEST(HostileRates, AKindNoWriterStoresIsRefusedByTheListsByName) {
    for (const Lato& l : kLati) {
        SCOPED_TRACE(l.nome);
        fixture::AccountFixture f;
        const int id = f.addRateTable(l.side, "0001", {{d(2010, 1, 1), 4.0}});
        db::Connection& conn = l.side == fixture::Internal ? f.interno() : f.conto();
        const QString path = l.side == fixture::Internal ? f.internoPath() : f.contoPath();
        const std::pair<const char*, const char*> cases[] = {
            {"NULL", "mancante"}, {"'abc'", "non valido"}, {"3", "non valido"}, {"0.5", "non valido"}, {"X'00'", "non valido"}};
        for (const auto& [stored, fault] : cases) {
            SCOPED_TRACE(stored);
            test::storeRaw(conn, "VOR_InteressiT", "TIN_Tipo", "TIN_ID", id, stored);
            const QByteArray before = fixture::checksum(path);
            QString rifiuto;
            try {
                interessi::loadHeaders(conn, l.tipo, d(2024, 5, 17));
            } catch (const vb::Error& e) {
                rifiuto = e.description();
            }
            EXPECT_EQ(rifiuto, QStringLiteral("Tabella Tassi n. %1: Tipo %2").arg(id).arg(QLatin1String(fault)));
            EXPECT_EQ(fixture::checksum(path), before);
        }
    }
}

// A rate row written by the window's own save at the edges of what it takes (the first
// and last day its readers take, a rate of 0 confirmed, 100 %, four bands with a Lire
// limit typed), and the standard series written by the loader the build runs: no reader
// refuses any of them.
TEST(HostileRates, WhatTheWindowAndTheStandardDataLoaderWriteEveryReaderTakes) {
    fixture::AccountFixture f;
    auto headers = interessi::newHeaders();
    interessi::addHeader(*headers, QStringLiteral("0001"));
    headers->setText(interessi::Descrizione, QStringLiteral("Bordi"));
    auto rows = interessi::newRows();
    bandrows::BandValues zero, piena;
    piena.rate = {100.0f, 50.0f, 25.0f, 12.5f};
    piena.cms = {1.0f, 2.0f, 3.0f, 100.0f};
    piena.euro = {0.01, 999'999'999.99, 1e12, 0};
    piena.lire = {19.3627, 1.9e12, 1.9e15, 0};
    interessi::appendRow(*rows, d(1900, 1, 1), zero);
    interessi::appendRow(*rows, d(2024, 2, 29), piena);
    interessi::appendRow(*rows, d(2099, 12, 31), piena);
    for (int pos = 0; pos < rows->recordCount(); ++pos) {
        rows->setAbsolutePosition(pos);
        rows->setBool(interessi::Digitata, true);
        rows->setInt(interessi::LatoDigitato, interessi::LatoLire);
    }
    QString writing;
    interessi::save(f.conto(), *headers, 0, rows.get(), d(2024, 5, 17), writing);
    const int id = f.conto().scalar("SELECT TIN_ID FROM VOR_InteressiT").toInt();
    ASSERT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiR").toInt(), 3);

    prompt::ScriptedPrompt loader;
    modVORTabelle::reloadStandardData(f.interno(), loader, QStringLiteral(VOR_SOURCE_DIR "/data/TASSI_STANDARD.CSV"));
    std::vector<int> generali;
    for (auto q = f.interno().query("SELECT TIN_ID FROM VOR_InteressiT"); q.next();) generali.push_back(int(q.getInt(0)));
    ASSERT_GE(generali.size(), 20u);

    const engine::RateSources sources{&f.interno(), &f.conto(), {}};
    EXPECT_EQ(engine::readRateTable(-id, sources).rows.size(), 3u);
    EXPECT_EQ(interessi::loadRows(sources, id, 0)->recordCount(), 3);
    for (const int g : generali) EXPECT_NO_THROW(engine::readRateTable(g, sources)) << g;
    for (const int tipo : {1, 2}) EXPECT_NO_THROW(interessi::loadHeaders(f.interno(), tipo, d(2024, 5, 17))) << tipo;
    EXPECT_NO_THROW(interessi::loadHeaders(f.conto(), 0, d(2024, 5, 17)));
}

}  // namespace

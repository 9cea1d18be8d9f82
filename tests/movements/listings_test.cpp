// The movement listings: which template and data each choice runs, the header values,
// the two prepared report tables, and the nine templates rendered on a small account
// whose printed totals must equal the sums of the movements each listing keeps.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/pdf_text.h"
#include "engine/movement_types.h"
#include "movements/listing_data.h"
#include "movements/movements_print.h"
#include "platform/error.h"
#include "platform/report.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "schema/movement_record.h"
#include "schema/sql.h"
#include "shell/shared_state.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using fixture::d;
using namespace movimenti;

namespace {

using fixture::pdfText;

TEST(Listings, EachChoiceRunsItsTemplateOnItsTables) {
    const struct Case {
        int nStampa, nTipo;
        bool compatto;
        const char* code;
        int titolo;
        std::array<int, 5> sources;  // tables 0..4; the rest have none
    } cases[] = {
        {0, 0, false, "VOR_MOVIMENTI01", 0, {0, 1, 0, 0, -1}},
        {0, 0, true, "VOR_MOVIMENTI08", 0, {0, 1, 0, 0, -1}},
        {0, 1, false, "VOR_MOVIMENTI02", 0, {0, 1, 0, 0, -1}},
        {0, 1, true, "VOR_MOVIMENTI07", 0, {0, 1, 0, 0, -1}},
        {0, 2, false, "VOR_MOVIMENTI09", 0, {0, 1, 0, 0, 1}},
        {0, 2, true, "VOR_MOVIMENTI09", 0, {0, 1, 0, 0, 1}},
        {1, 0, false, "VOR_MOVIMENTI05", 1, {0, 1, 0, 0, 1}},
        {1, 1, false, "VOR_MOVIMENTI06", 1, {0, 1, 0, 0, 1}},
        {2, 0, false, "VOR_MOVIMENTI03", 2, {0, 1, 1, -1, -1}},
        {2, 1, false, "VOR_MOVIMENTI04", 2, {0, 1, 1, -1, -1}},
        {3, 0, false, "", -1, {0, 1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nStampa << "/" << c.nTipo << "/" << c.compatto);
        const Tabulato t = Movimenti_Tabulato(c.nStampa, c.nTipo, c.compatto);
        EXPECT_EQ(t.codice, QString::fromLatin1(c.code));
        EXPECT_EQ(t.titolo, c.titolo);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(t.tableSource[std::size_t(k)], k < 5 ? c.sources[std::size_t(k)] : -1) << k;
    }
}

// The title and annex number come from the listing's title key as stored, read as text
// and as number; a missing key gives neither.
TEST(Listings, HeaderValuesCarryTheSelectionTitleAndAnnexNumber) {
    fixture::AccountFixture f;
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BATABMOVI01"), QStringLiteral("Movimenti per Tipo"), 2);
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BATABMOVI01"), 3, 0);
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BATABMOVI02"), QStringLiteral("Movimenti per Causale"), 2);
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BATABMOVI02"), 0, 0);
    f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'BATABMOVI03'"));
    const QString sTipo = QStringLiteral("0000100000") + QString(20, QLatin1Char('0'));
    const struct {
        int nStampa;
        const char* title;
        const char* annex;
    } cases[] = {{0, "Movimenti per Tipo", "3"}, {1, "Movimenti per Causale", "0"}, {2, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStampa);
        const shell::DirectLaunch l = Movimenti_Lancio(Movimenti_Tabulato(c.nStampa, 0, false), d(2011, 1, 1),
                                                       d(2011, 12, 31), sTipo, &f.conto());
        EXPECT_EQ(l.values.a[0].toString(), sTipo);
        for (int k = 1; k < 5; ++k) EXPECT_EQ(l.values.a[std::size_t(k)].toString(), QStringLiteral(" "));
        for (const vb::Variant& n : l.values.n) EXPECT_EQ(n.toDouble(), 0.0);
        EXPECT_EQ(l.values.x[0].toString(), QString::fromLatin1(c.title));
        EXPECT_EQ(l.values.x[1].toString(), QString::fromLatin1(c.annex));
        EXPECT_EQ(l.values.x[2].toString(), QString());
        EXPECT_EQ(l.dataInizio, d(2011, 1, 1));
        EXPECT_EQ(l.dataFine, d(2011, 12, 31));
        EXPECT_EQ(l.codiceInizio, QStringLiteral(" "));
        EXPECT_EQ(l.windowTitle, QStringLiteral("Registrazione Movimenti su CC"));
        EXPECT_TRUE(l.maximised);
        EXPECT_EQ(l.errorText.arg(7).arg(QStringLiteral("X")), QStringLiteral("Attenzione !!\r\nErrore 7 in lancio Rapporto X"));
    }
}

// A small account over 2011 and a movement either side of the period.
class ListingPdf : public ::testing::Test {
protected:
    struct Mov {
        vb::Date booked, value;
        double euro;
        const char* segno;
        int tipo;
        const char* causale;
        bool operazione;
        long long id = 0;
    };
    std::vector<Mov> movs = {
        {d(2010, 12, 31), d(2010, 12, 31), 999, "D", 1, "Prelievo", false},       // before the period
        {d(2011, 1, 10), d(2011, 1, 12), 100.50, "D", 1, "Prelievo", false},
        {d(2011, 1, 15), d(2011, 1, 5), 40, "A", 2, "Bonifico", true},
        {d(2011, 2, 3), d(2011, 2, 1), 12.25, "D", 3, "Spese", false},
        {d(2011, 3, 31), d(2011, 4, 1), 55.40, "D", 8, "Competenze", false},
        {d(2011, 4, 2), d(2011, 3, 30), 300, "A", 2, "Bonifico", true},
        {d(2011, 5, 20), d(2011, 5, 20), 7.10, "D", 1, "", false},
        {d(2011, 6, 30), d(2011, 6, 30), 20, "A", 8, "Competenze", false},
        {d(2012, 1, 2), d(2012, 1, 2), 888, "A", 2, "Bonifico", false},           // after the period
    };
    fixture::AccountFixture f;

    void SetUp() override {
        for (Mov& m : movs) {
            m.id = f.addMovement({.booked = m.booked, .value = m.value, .euro = m.euro,
                                  .segno = QString::fromLatin1(m.segno), .tipo = m.tipo,
                                  .operazione = m.operazione});
            f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = ? WHERE MvB_ID = ?"),
                           {QString::fromLatin1(m.causale), m.id});
            if (m.tipo == 8) f.addBreakdown(m.id, {.interessiD = m.euro + 1, .interessiA = 3, .spese = 1.5, .cms = 0.5});
        }
        for (int mese = 1; mese <= 12; ++mese) schema::Movimenti_RuriridoSaldi(f.conto(), 2011, mese);
    }
    bool inPeriod(const Mov& m) const { return m.booked >= d(2011, 1, 1) && m.booked <= d(2011, 12, 31); }

    QString print(const QString& code, const QString& sTipo, bool lire = false) {
        const Tabulato t = Movimenti_Tabulato(code == QLatin1String("VOR_MOVIMENTI05") ? 1 : 0, 0, false);
        namespace H = schema::VOR_HReports;
        f.interno().exec(QStringLiteral("DELETE FROM VOR_HReports"));
        f.insert(f.interno(), H::name,
                 {{H::CodiceReport, code}, {H::DataInizio, d(2011, 1, 1)}, {H::DataFine, d(2011, 12, 31)},
                  {H::DataStampa, d(2024, 5, 17)}, {H::Divisa, lire}, {"DisponibileA01", sTipo},
                  {"DisponibileX18", "Elenco Movimenti"}, {"DisponibileX19", "4"}, {"Studio00", "Studio Prova"}});
        std::array<int, 10> sources = t.tableSource;
        if (code == QLatin1String("VOR_MOVIMENTI03") || code == QLatin1String("VOR_MOVIMENTI04"))
            sources = Movimenti_Tabulato(2, 0, false).tableSource;
        if (code == QLatin1String("VOR_MOVIMENTI06")) sources = Movimenti_Tabulato(1, 1, false).tableSource;
        if (code == QLatin1String("VOR_MOVIMENTI09")) sources = Movimenti_Tabulato(0, 2, false).tableSource;
        report::Sources s{&f.interno(), &f.conto(), sources, schema::sql::name(schema::VOR_HReports::name)};
        report::Destination dest;
        dest.kind = report::Destination::Kind::File;
        dest.filePath = f.folder() + QStringLiteral("/%1.pdf").arg(code);
        const report::Result r = report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/%1.RPT").arg(code), s, dest);
        EXPECT_TRUE(r.ok()) << code.toStdString() << ": " << r.message.toStdString();
        return pdfText(dest.filePath);
    }
    // The two amounts after the caption on the grand-total line.
    static std::pair<QString, QString> totals(const QString& text, const QString& caption) {
        const QRegularExpression re(QRegularExpression::escape(caption) +
                                    QStringLiteral("\\s*\\((\\d+) movimenti\\)\\s+([-\\d.,]+)\\s+([-\\d.,]+)"));
        const auto m = re.match(text);
        if (!m.hasMatch()) return {};
        return {m.captured(2), m.captured(3)};
    }
    static QString euro(double v) { return vb::Format(v, QStringLiteral("#,##0.00")); }
};

TEST_F(ListingPdf, TotalsEqualTheKeptMovementsOfThePeriod) {
    // Types 3 (SPE) left out of the by-type listings.
    const QString sTipo = QStringLiteral("001") + QString(27, QLatin1Char('0'));
    auto keepType = [](const Mov& m) { return m.tipo != 3; };
    // By reason: "Spese" and "Competenze" left out.
    wa::WorkArea causali = Causali_Leggi(f.conto());
    for (int i = 0; i < causali.recordCount(); ++i) {
        causali.setAbsolutePosition(i);
        const QString c = causali.getText(CausaliStampa::Descrizione);
        causali.setInt(CausaliStampa::Selezionato, c == QLatin1String("Spese") || c == QLatin1String("Competenze") ? 0 : 1);
    }
    CausaliPrint_Scrivi(f.conto(), causali);
    auto keepReason = [](const Mov& m) { return QLatin1String(m.causale) != QLatin1String("Spese") && QLatin1String(m.causale) != QLatin1String("Competenze"); };
    EXPECT_EQ(DataDisponibilita_Ordina(f.conto(), d(2011, 1, 1), d(2011, 12, 31), sTipo, engine::noProgress()), 6);

    const struct {
        const char* code;
        std::function<bool(const Mov&)> keep;
        const char* caption;
    } cases[] = {
        {"VOR_MOVIMENTI01", keepType, "Totale generale"}, {"VOR_MOVIMENTI02", keepType, "Totale generale"},
        {"VOR_MOVIMENTI07", keepType, "Totale generale"}, {"VOR_MOVIMENTI08", keepType, "Totale generale"},
        {"VOR_MOVIMENTI09", keepType, "Totale generale"},
        {"VOR_MOVIMENTI05", keepReason, "Totale generale"}, {"VOR_MOVIMENTI06", keepReason, "Totale generale"},
        {"VOR_MOVIMENTI03", [](const Mov& m) { return m.tipo == 8; }, "Totale competenze"},
        {"VOR_MOVIMENTI04", [](const Mov& m) { return m.tipo == 8; }, "Totale competenze"},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        double dare = 0, avere = 0;
        int n = 0;
        for (const Mov& m : movs)
            if (inPeriod(m) && c.keep(m)) {
                (QLatin1String(m.segno) == QLatin1String("D") ? dare : avere) += m.euro;
                ++n;
            }
        const QString text = print(code, sTipo);
        EXPECT_TRUE(text.contains(QStringLiteral("Elenco Movimenti"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Allegato 4")));
        EXPECT_TRUE(text.contains(QStringLiteral("Periodo dal 01/01/2011 al 31/12/2011")));
        EXPECT_TRUE(text.contains(QStringLiteral("%1 (%2 movimenti)").arg(QLatin1String(c.caption)).arg(n))) << text.toStdString();
        if (code == QLatin1String("VOR_MOVIMENTI03") || code == QLatin1String("VOR_MOVIMENTI04")) {
            // Four parts, then the movement's debit and credit.
            const QRegularExpression re(QStringLiteral("Totale competenze \\(2 movimenti\\)\\s+([-\\d.,]+)\\s+([-\\d.,]+)\\s+([-\\d.,]+)\\s+([-\\d.,]+)\\s+([-\\d.,]+)\\s+([-\\d.,]+)"));
            const auto m = re.match(text);
            ASSERT_TRUE(m.hasMatch()) << text.toStdString();
            EXPECT_EQ(m.captured(1), euro(55.40 + 1 + 20 + 1));
            EXPECT_EQ(m.captured(2), euro(6));
            EXPECT_EQ(m.captured(3), euro(3));
            EXPECT_EQ(m.captured(4), euro(1));
            EXPECT_EQ(m.captured(5), euro(dare));
            EXPECT_EQ(m.captured(6), euro(avere));
        } else {
            const auto t = totals(text, QString::fromLatin1(c.caption));
            EXPECT_EQ(t.first, euro(dare)) << text.toStdString();
            EXPECT_EQ(t.second, euro(avere));
        }
        EXPECT_FALSE(text.contains(QStringLiteral("999,00")));
        EXPECT_FALSE(text.contains(QStringLiteral("888,00")));
    }
}

TEST_F(ListingPdf, AvailabilityOrderAndMonthlyBalancesUntouched) {
    // A Null flag counts as the value date; equal availability dates by ascending id.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Operazione = NULL WHERE MvB_ID = ?"), {movs[3].id});
    const long long twin = f.addMovement({.booked = d(2011, 1, 5), .euro = 1, .segno = "D", .tipo = 1});
    schema::Movimenti_RuriridoSaldi(f.conto(), 2011, 1);
    auto snapshot = [this] {
        return fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_Saldi ORDER BY SAL_ID"));
    };
    const QStringList before = snapshot();
    const QString all(30, QLatin1Char('0'));
    ASSERT_EQ(DataDisponibilita_Ordina(f.conto(), d(2011, 1, 1), d(2011, 12, 31), all, engine::noProgress()), 8);
    QList<long long> order;
    db::Query q = f.conto().query(QStringLiteral("SELECT SAL_ID FROM VOR_SaldiDisponibilita ORDER BY DataRuriridomento, SAL_ID"));
    while (q.next()) order << q.getInt(0);
    // The listing reads them by availability date and id: the 15/01 credit available
    // 05/01 (value date), the twin booked 05/01: same date, lower id first.
    const QList<long long> expected = {movs[2].id, twin, movs[1].id, movs[3].id, movs[5].id, movs[4].id, movs[6].id, movs[7].id};
    EXPECT_EQ(order, expected);
    for (const auto& [id, flag] : std::vector<std::pair<long long, long long>>{{movs[1].id, 0}, {movs[2].id, -1}, {movs[3].id, -1}})
        EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT SAL_Movimenti FROM VOR_SaldiDisponibilita WHERE SAL_ID = ?"), {id}).toLongLong(), flag);
    print(QStringLiteral("VOR_MOVIMENTI09"), all);
    EXPECT_EQ(snapshot(), before);
    // Nothing in the period: the table is emptied, not left with the old rows.
    EXPECT_EQ(DataDisponibilita_Ordina(f.conto(), d(2015, 1, 1), d(2015, 12, 31), all, engine::noProgress()), 0);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_SaldiDisponibilita")).toLongLong(), 0);
    // Stored files never get the table.
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'VOR_SaldiDisponibilita'")).toLongLong(), 0);
}

// The movements are gathered with the bar moving and no yield; each row written yields.
TEST_F(ListingPdf, AvailabilityOrderStepsOncePerMovementThenOncePerRow) {
    struct Steps : engine::ProgressSink {
        QStringList seen;  // "value/max", with "*" where the step may yield
        int hidden = 0;
        int noYield = 0;
        void progress(int value, int max, const QString&) override {
            seen << QStringLiteral("%1/%2%3").arg(value).arg(max).arg(noYield > 0 ? "" : "*");
        }
        void finished() override { ++hidden; }
        void setYielding(bool on) override { noYield += on ? -1 : 1; }
    } steps;
    const QString all(30, QLatin1Char('0'));
    const long n = DataDisponibilita_Ordina(f.conto(), d(2011, 1, 1), d(2011, 12, 31), all, steps);
    ASSERT_GT(n, 1);
    QStringList expected;
    for (int pass = 0; pass < 2; ++pass)
        for (long i = 1; i <= n; ++i) expected << QStringLiteral("%1/%2%3").arg(i).arg(n).arg(pass == 0 ? "" : "*");
    EXPECT_EQ(steps.seen.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(steps.hidden, 1);
    // Nothing found: the bar never shows, and is hidden all the same.
    steps.seen.clear();
    EXPECT_EQ(DataDisponibilita_Ordina(f.conto(), d(2015, 1, 1), d(2015, 12, 31), all, steps), 0);
    EXPECT_TRUE(steps.seen.isEmpty());
    EXPECT_EQ(steps.hidden, 2);
}

// The listing by availability date reads every field it prints through the movement's
// reader: what cannot be read (a Null or infinite amount, a value date out of the
// calendar, an unknown sign or type, a type left out of the selection too) is refused by
// name before the table is touched, and the file is left as it was.
TEST_F(ListingPdf, AvailabilityOrderRefusesAnUnreadableMovementByName) {
    const long long id = movs[2].id;
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    const QString all(30, QLatin1Char('0'));
    ASSERT_EQ(DataDisponibilita_Ordina(f.conto(), d(2011, 1, 1), d(2011, 12, 31), all, engine::noProgress()), 7);
    const QString rows = QStringLiteral("SELECT * FROM VOR_SaldiDisponibilita ORDER BY DataRuriridomento, SAL_ID");
    const QStringList before = fixture::queryRows(f.conto(), rows);
    struct Case {
        const char* column;
        const char* stored;
        QString refusal;
    };
    std::vector<Case> cases;
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase())
        if (QLatin1String(c.column) != u"DataRuriridomento")  // the period's selection takes none of these
            cases.push_back({c.column, c.stored, QStringLiteral("%1 %2").arg(QLatin1String(c.campo), QLatin1String(c.fault))});
    for (const test::HostileDate& h : test::kHostileDates)
        cases.push_back({"MvB_DataValuta", h.stored,
                         QStringLiteral("Data Valuta%1 fuori limiti (01/01/1970-31/12/2099)").arg(QLatin1String(h.shown))});
    // The flag that chooses the availability date, read as the movement's reader reads it.
    for (const test::UnreadableValue& v : test::kUnreadableFlags)
        cases.push_back({"MvB_Operazione", v.stored, QStringLiteral("Disponibilità %1").arg(QLatin1String(v.fault))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        // With its type left out, a movement of a type none of the program's is still refused.
        const QString selezione =
            QLatin1String(c.column) == u"MvB_TipoOperazione" ? QStringLiteral("01") + QString(28, '0') : all;
        QString text;
        try {
            DataDisponibilita_Ordina(f.conto(), d(2011, 1, 1), d(2011, 12, 31), selezione, engine::noProgress());
        } catch (const vb::Error& e) {
            text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        EXPECT_EQ(text, QStringLiteral("5 Movimento n. %1: %2").arg(id).arg(c.refusal));
        EXPECT_EQ(fixture::queryRows(f.conto(), rows), before);
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        test::restoreRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, "Sano");
    }
}

// The listings by type, by reason and of the breakdowns read every movement they may
// print, and its breakdown, through the declared readers before they print: a Null amount
// counted as 0, an infinite one totalled as 0,00, a debit of another sign printed as a
// credit and a value date printed as stored. Each is refused by name, the file unchanged;
// a Null value date passes where the listing goes by booking date.
TEST_F(ListingPdf, TheListingsRefuseWhatTheReadersRefuseByName) {
    const long long id = movs[4].id;  // a closing movement with its breakdown
    const long long cbx = f.conto().scalar(QStringLiteral("SELECT CBX_ID FROM VOR_CBX WHERE CBX_IDRiga = ?"), {id}).toLongLong();
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoCBX AS SELECT * FROM VOR_CBX WHERE CBX_ID = ?"), {cbx});
    const QString all(30, QLatin1Char('0'));
    const auto controlla = [&](int nStampa, int nTipo) {
        try {
            Tabulato_Controlla(f.conto(), f.interno(), nStampa, nTipo, d(2011, 1, 1), d(2011, 12, 31), all);
        } catch (const vb::Error& e) {
            return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        return QStringLiteral("printed");
    };
    for (int nStampa : {0, 1, 2})
        for (int nTipo : {0, 1}) EXPECT_EQ(controlla(nStampa, nTipo), QStringLiteral("printed"));
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        const QString refusal = QStringLiteral("5 Movimento n. %1: %2 %3").arg(id).arg(QLatin1String(c.campo), QLatin1String(c.fault));
        const bool nullValue = QLatin1String(c.column) == u"MvB_DataValuta" && QLatin1String(c.stored) == u"NULL";
        // A stored type none of the program's is no type 8: the breakdowns' listing still refuses it.
        for (int nStampa : {0, 1, 2})
            for (int nTipo : {0, 1})
                EXPECT_EQ(controlla(nStampa, nTipo), nullValue && nTipo == 0 ? QStringLiteral("printed") : refusal)
                    << nStampa << " " << nTipo;
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        test::restoreRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, "Sano");
    }
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        for (int nTipo : {0, 1})
            EXPECT_EQ(controlla(2, nTipo),
                      QStringLiteral("5 Dettaglio n. %1: %2 %3").arg(cbx).arg(QLatin1String(c.campo), QLatin1String(c.fault)));
        EXPECT_EQ(controlla(0, 0), QStringLiteral("printed"));  // no listing but the breakdowns' prints it
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        test::restoreRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, "SanoCBX");
    }
}

// A booking date no month can take puts its movement in no period: the listing refuses it
// by name, wherever its text sorts, rather than leave it out of every listing.
TEST_F(ListingPdf, AvailabilityOrderRefusesABookingDateOfNoPeriodByName) {
    const long long id = movs[2].id;
    const QString all(30, QLatin1Char('0'));
    for (const test::UnreadableValue& v : test::unplaceableBookingDates()) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, v.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        QString text;
        try {
            DataDisponibilita_Ordina(f.conto(), d(2011, 1, 1), d(2011, 12, 31), all, engine::noProgress());
        } catch (const vb::Error& e) {
            text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        EXPECT_EQ(text, QStringLiteral("5 Movimento n. %1: Data Contabile %2").arg(id).arg(QLatin1String(v.fault)));
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
    }
}

TEST_F(ListingPdf, ReasonListAndItsTable) {
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = NULL WHERE MvB_ID = ?"), {movs[6].id});
    wa::WorkArea list = Causali_Leggi(f.conto());
    QStringList names;
    for (int i = 0; i < list.recordCount(); ++i) {
        names << (list.rowAt(i).isNull(CausaliStampa::Descrizione) ? QStringLiteral("<null>") : list.rowAt(i).getText(CausaliStampa::Descrizione));
        EXPECT_EQ(list.rowAt(i).getInt(CausaliStampa::Selezionato), 1);
    }
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("<null>,Bonifico,Competenze,Prelievo,Spese"));
    f.conto().exec(QStringLiteral("INSERT INTO VOR_CausaliPrint (CAP_Descrizione, CAP_Registrazioni, CAP_Causali) VALUES ('Vecchia', 1, 1)"));
    list.setAbsolutePosition(1);
    list.setBool(CausaliStampa::Selezionato, false);
    list.setAbsolutePosition(2);
    list.setBool(CausaliStampa::Selezionato, true);  // a ticked box may store -1
    CausaliPrint_Scrivi(f.conto(), list);
    QStringList rows;
    db::Query q = f.conto().query(QStringLiteral("SELECT CAP_Descrizione, CAP_Registrazioni, CAP_Causali FROM VOR_CausaliPrint ORDER BY CAP_ID"));
    while (q.next()) rows << QStringLiteral("%1/%2/%3").arg(q.isNull(0) ? QStringLiteral("<null>") : q.getText(0)).arg(q.getInt(1)).arg(q.getInt(2));
    EXPECT_EQ(rows.join(QLatin1Char(',')), QStringLiteral("<null>/0/1,Bonifico/0/0,Competenze/0/1,Prelievo/0/1,Spese/0/1"));

    // A failing write leaves the table empty: neither part of this selection nor the one
    // before prints as this one.
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_CausaliPrint WHEN NEW.CAP_Descrizione = 'Spese' "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    list.setAbsolutePosition(1);
    list.setInt(CausaliStampa::Selezionato, 1);
    EXPECT_THROW(CausaliPrint_Scrivi(f.conto(), list), vb::Error);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CausaliPrint")).toLongLong(), 0);
}

}  // namespace

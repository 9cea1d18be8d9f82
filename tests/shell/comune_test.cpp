/*
 * Exercises the helpers of modVORComune from plain value functions up to calls that write to a
 * database. The calendar, text, file and window tests need no fixture. The totals tests build an
 * in-memory WorkArea of five movements, call the totals and state functions on it and check both
 * the sums and the filter and position left behind. The catalogue tests run against a real
 * database file in a temporary folder. Both fixtures install a scripted prompt, so a message box
 * is recorded for the test to inspect, and the totals fixture resets the shared program state
 * before and after each test.
 */
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"
#include "common/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace modVORComune;

namespace {

// Gives up on a file that cannot be opened, but the ASSERT only returns from this helper: the
// calling test records the failure and runs on. The QFile closes on return, so the bytes are on
// disk before the caller looks at them.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty, so compare against non-empty content to prove that
// a file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The years cover each branch of the leap rule: 2004 divides by 4, 1900 by 100 but not by 400 and
// so keeps 28 days, and 2000 by 400 and so has 29.
TEST(Calendar, DaysOfMonth) {
    struct Month {
        int month, year, days;
    } months[] = {{2, 2000, 29}, {2, 2004, 29}, {2, 2001, 28}, {2, 1900, 28}, {12, 2001, 31}, {4, 2001, 30}};
    for (const Month& m : months)
        EXPECT_EQ(Giorni_Mese(m.month, m.year), m.days) << m.month << "/" << m.year;
}

TEST(Texts, ApostrophesReversalAndFileNames) {
    // Every apostrophe is doubled on its own, with no regard to pairs already there: two become
    // four. Applying the function twice to the same text therefore changes it again.
    const std::pair<QString, QString> apostrophes[] = {
        {"l'anno", "l''anno"}, {"''", "''''"}, {"abc", "abc"}, {"", ""}, {"'", "''"}};
    for (const auto& [in, out] : apostrophes)
        EXPECT_EQ(Apici_Raddoppia(in), out) << in.toStdString();

    // The accented letter is one QChar but two bytes in UTF-8, so a reversal working on bytes
    // would break it.
    EXPECT_EQ(Stringa_Inverti(QStringLiteral("àbc")), QStringLiteral("cbà"));

    // Both slash and backslash count as separators on every platform. A path that ends in one has
    // an empty name, and a path with none is returned whole.
    const std::pair<QString, QString> names[] = {
        {"C:\\Progetto_VOR\\DATABASE\\VOR_0001.MDB", "VOR_0001.MDB"},
        {"VOR_0001.MDB", "VOR_0001.MDB"},
        {"C:\\Progetto_VOR\\", ""},
        {"/opt/vor/DATABASE/VOR_0001.MDB", "VOR_0001.MDB"},
        {"/opt/vor/", ""},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(File_Nome(path), name) << path.toStdString();
}

TEST(Files, ExistenceSizesCountsAndCopies) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeFile(folder + "/Conto.MDB", "12345");
    // A hidden file still counts: with Conto.MDB it makes the 2 expected from Cartella_NumeroFile
    // below, where the folder Sotto is left out.
    writeFile(folder + "/.nascosto", "x");
    QDir(folder).mkdir("Sotto");

    // The name is matched trimmed and without regard to case, even where the file system tells
    // cases apart, and a wildcard in it matches nothing.
    EXPECT_TRUE(File_Esiste(folder, "CONTO.mdb"));
    EXPECT_TRUE(File_Esiste(folder, " conto.MDB "));
    EXPECT_TRUE(File_Esiste(folder, ".nascosto"));
    EXPECT_FALSE(File_Esiste(folder, "Sotto"));  // a folder is not a file
    EXPECT_FALSE(File_Esiste(folder, "*.MDB"));
    EXPECT_FALSE(File_Esiste(folder + "/manca", "Conto.MDB"));

    EXPECT_TRUE(Cartella_Esiste(folder + "/Sotto"));
    EXPECT_FALSE(Cartella_Esiste(folder + "/Conto.MDB"));
    EXPECT_FALSE(Cartella_Esiste(folder + "/manca"));
    EXPECT_FALSE(Cartella_Esiste(QString()));

    EXPECT_EQ(File_Dimensione(folder + "/Conto.MDB"), 5);
    // A missing file has size 0, the same as an empty one, so the size alone cannot tell whether
    // the file is there.
    EXPECT_EQ(File_Dimensione(folder + "/manca"), 0);
    EXPECT_EQ(Cartella_NumeroFile(folder), 2);
    EXPECT_EQ(Cartella_NumeroFile(folder + "/manca"), 0);

    EXPECT_FALSE(File_DataCreazione(folder + "/Conto.MDB").isEmpty());
    // Unlike the size, the creation date of a missing file is an error the caller has to catch.
    EXPECT_THROW(File_DataCreazione(folder + "/manca"), vb::Error);

    // The old content is longer than the new: a copy that wrote over it without truncating would
    // leave "12345io".
    writeFile(folder + "/Sotto/Copia.MDB", "vecchio");
    EXPECT_EQ(File_Copia(folder + "/Conto.MDB", folder + "/Sotto/Copia.MDB"), 0);  // overwrites
    EXPECT_EQ(readFile(folder + "/Sotto/Copia.MDB"), QByteArray("12345"));
    // A missing source gives 53 and must leave the earlier target as it was; a missing target
    // folder gives 76.
    EXPECT_EQ(File_Copia(folder + "/manca", folder + "/Sotto/Copia.MDB"), 53);
    EXPECT_EQ(readFile(folder + "/Sotto/Copia.MDB"), QByteArray("12345"));
    EXPECT_EQ(File_Copia(folder + "/Conto.MDB", folder + "/manca/Copia.MDB"), 76);
    EXPECT_EQ(Cartella_NumeroFile(folder + "/Sotto"), 1);  // no leftovers
}

TEST(Windows, CentringAndLoadedWindows) {
    // An MDI child 5000 twips high in a 9000-twip main window sits 800 twips above centre.
    EXPECT_EQ(centredPosition({3000, 5000}, {12000, 9000}, {1500, 900}, true), QPoint(4500, 1200));
    // Without the child flag the main window's position is added and there is no lift: 1500 +
    // (12000 - 3000) / 2 = 6000 across and 900 + (9000 - 5000) / 2 = 2900 down. The child above
    // ignores that position and gets 2000 - 800 = 1200 down.
    EXPECT_EQ(centredPosition({3000, 5000}, {12000, 9000}, {1500, 900}, false), QPoint(6000, 2900));
    // A pixel is 15 twips: 1200 / 15 = 80, and 22 / 15 = 1.47 comes out as 1.
    EXPECT_EQ(toPixels(1200), 80);
    EXPECT_EQ(toPixels(22), 1);

    QWidget w;
    // The widget is never shown, so being loaded means that a widget with this object name exists,
    // not that it is visible. The name must match in case.
    w.setObjectName(QStringLiteral("frmVORCausali"));
    EXPECT_TRUE(Form_Caricata(QStringLiteral("frmVORCausali")));
    EXPECT_FALSE(Form_Caricata(QStringLiteral("frmvorcausali")));
    EXPECT_FALSE(Form_Caricata(QStringLiteral("frmVORMovi")));
}

// ---- totals over the extracted movements ----

class MovementTotals : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        support::Ambiente::resetState();
        rst = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
            {"MvB_TipoOperazione", wa::FieldType::Int32},
            {"MvB_Stato", wa::FieldType::Bool},
            {"MvB_Segno", wa::FieldType::Text, 1},
            {"MvB_VLImporto", wa::FieldType::Double},
            {"MvB_VEImporto", wa::FieldType::Double},
        });
        // For type 3 only the 100 debit and the 40 credit are included; the 1000 has its state off
        // and would stand out in a sum that ignored the state. The rows of types 7 and 2 do the
        // same for a sum that ignored the type.
        struct Row {
            int tipo;
            bool stato;
            const char* segno;
            double euro;
        } rows[] = {{3, true, "D", 100}, {3, true, "A", 40}, {3, false, "D", 1000}, {7, true, "A", 50}, {2, true, "D", 7}};
        for (const Row& r : rows) {
            rst->addNew();
            rst->setValue(u"MvB_TipoOperazione", r.tipo);
            rst->setValue(u"MvB_Stato", r.stato);
            rst->setValue(u"MvB_Segno", r.segno);
            rst->setValue(u"MvB_VEImporto", r.euro);
            // Lire at the fixed rate of 1936.27 to the euro, so 100 becomes 193627 and 40 becomes
            // 77450.8.
            rst->setValue(u"MvB_VLImporto", r.euro * 1936.27);
        }
    }
    void TearDown() override {
        modVORMain::resetShared();
        support::Ambiente::resetState();
    }
    std::shared_ptr<wa::WorkArea> rst;
    prompt::ScriptedPrompt scripted;
    // Declared after the prompt it installs: members are destroyed in reverse order, so the
    // installer goes before the prompt it refers to.
    prompt::ScriptedPrompt::Installer use{scripted};
};

TEST_F(MovementTotals, IncludedMovementsOfTheTypeInTheCurrencyShown) {
    struct Case {
        int tipo;
        bool lire;
        double dare, avere;
    } cases[] = {
        {3, false, 100, 40}, {3, true, 193627, 77450.8}, {7, false, 0, 50}, {7, true, 0, 96813.5}, {5, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Set through a temporary object: the currency outlives it because the Ambiente state is
        // shared, which is also why the fixture resets it.
        support::Ambiente().setValutaLire(c.lire);
        // Starting from -1 shows that both totals are overwritten, including for type 5, which has
        // no rows and must give 0.
        double dare = -1, avere = -1;
        Totali_TipoOperazione(rst.get(), c.tipo, dare, avere);
        EXPECT_NEAR(dare, c.dare, 1e-6) << c.tipo << " lire " << c.lire;
        EXPECT_NEAR(avere, c.avere, 1e-6) << c.tipo << " lire " << c.lire;
    }
    EXPECT_EQ(rst->recordCount(), 5);  // filter cleared
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(MovementTotals, SettingTheStateChangesWhatIsCounted) {
    Stato_TipoOperazione(rst.get(), 3, true);
    double dare = 0, avere = 0;
    Totali_TipoOperazione(rst.get(), 3, dare, avere);
    EXPECT_DOUBLE_EQ(dare, 1100);
    Stato_TipoOperazione(rst.get(), 3, false);
    Totali_TipoOperazione(rst.get(), 3, dare, avere);
    // All amounts are positive, so a zero sum means that both totals are zero.
    EXPECT_DOUBLE_EQ(dare + avere, 0);
    Totali_TipoOperazione(rst.get(), 7, dare, avere);
    EXPECT_DOUBLE_EQ(avere, 50);  // other types untouched
    EXPECT_FALSE(rst->hasFilter());
}

// The extraction leaves the movements filtered to the rows that take part, which hides
// the parts of a complex closing movement: totals and state changes still reach every
// row of the type, and leave the set unfiltered on its first row.
TEST_F(MovementTotals, EveryRowCountsAndTheFilterIsLeftCleared) {
    const int fTipo = rst->field(u"MvB_TipoOperazione");
    // Hides the type 2 row and the row at index 2, the 1000 debit, then moves to the last row, so
    // that position 0 afterwards proves the functions moved back to the first.
    const auto hideSome = [&] {
        rst->setFilter([fTipo](const wa::RowRef& r) { return r.getInt(fTipo) != 2 && r.row() != 2; });
        rst->moveLast();
    };
    hideSome();
    Stato_TipoOperazione(rst.get(), 3, true);
    EXPECT_FALSE(rst->hasFilter());
    EXPECT_EQ(rst->recordCount(), 5);
    EXPECT_EQ(rst->absolutePosition(), 0);
    hideSome();
    double dare = 0, avere = 0;
    Totali_TipoOperazione(rst.get(), 3, dare, avere);
    EXPECT_DOUBLE_EQ(dare, 1100);  // the hidden 1000 marked and summed
    EXPECT_DOUBLE_EQ(avere, 40);
    EXPECT_FALSE(rst->hasFilter());
    EXPECT_EQ(rst->recordCount(), 5);
    EXPECT_EQ(rst->absolutePosition(), 0);
}

// An amount it cannot read stops the sum with message 2025; the totals keep what was
// summed before it.
TEST_F(MovementTotals, AnUnreadableAmountKeepsTheTotalsSummedSoFar) {
    // The amounts are text fields here, so that one of them can hold something that is not a
    // number.
    wa::WorkArea testi(std::vector<wa::FieldDef>{
        {"MvB_TipoOperazione", wa::FieldType::Int32},
        {"MvB_Stato", wa::FieldType::Bool},
        {"MvB_Segno", wa::FieldType::Text, 1},
        {"MvB_VLImporto", wa::FieldType::Text, 20},
        {"MvB_VEImporto", wa::FieldType::Text, 20},
    });
    // The sum reaches 100 and 40, then stops at "x". Skipping the bad row instead would go on to
    // the 5 and give 105.
    for (const char* importo : {"100", "40", "x", "5"}) {
        testi.addNew();
        testi.setValue(u"MvB_TipoOperazione", 3);
        testi.setValue(u"MvB_Stato", true);
        testi.setValue(u"MvB_Segno", QString::fromLatin1(importo) == u"40" ? "A" : "D");
        // Both currency fields get the same text, so the result does not depend on the currency
        // shown.
        testi.setValue(u"MvB_VEImporto", importo);
        testi.setValue(u"MvB_VLImporto", importo);
    }
    double dare = -1, avere = -1;
    Totali_TipoOperazione(&testi, 3, dare, avere);
    EXPECT_DOUBLE_EQ(dare, 100);
    EXPECT_DOUBLE_EQ(avere, 40);
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[0], QStringLiteral("Si è verificato un errore in Filtra \r\nErrore: "), {}));
}

namespace {

// Notes whether the hourglass was still up when a box came.
class PointerWatch : public prompt::ScriptedPrompt {
public:
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton) override {
        // Recorded before the base class handles the box, which still logs the call and supplies
        // the answer.
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
    std::vector<bool> busyAtBox;
};

}  // namespace

TEST_F(MovementTotals, AnErrorIsShownAsMessage2025AfterThePointerIsRestored) {
    PointerWatch watch;
    // Takes over from the fixture's prompt, so the boxes are looked up in watch and not in
    // scripted.
    prompt::ScriptedPrompt::Installer useWatch{watch};
    double dare = -1, avere = -1;
    Totali_TipoOperazione(nullptr, 3, dare, avere);
    // The totals are zeroed even when there is no work area to read.
    EXPECT_EQ(dare, 0);
    EXPECT_EQ(avere, 0);
    wa::WorkArea noFields;
    Stato_TipoOperazione(&noFields, 3, true);
    ASSERT_EQ(watch.calls().size(), 2u);
    EXPECT_TRUE(fixture::isErrorBox(watch.calls()[0], QStringLiteral("Si è verificato un errore in Filtra \r\nErrore: 5B\r\n"), {}));
    EXPECT_TRUE(fixture::isErrorBox(watch.calls()[1], QStringLiteral("Si è verificato un errore in Filtra Set/Reset\r\nErrore: "), {}));
    EXPECT_EQ(watch.busyAtBox, (std::vector<bool>{false, false}));
    // Qt stacks override cursors, so null here means that each one set was also restored on the
    // error path.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- catalogue helpers of the database upgrade ----

class Catalogue : public ::testing::Test {
protected:
    // The three states include a NULL, which an update that compared old values could miss.
    void SetUp() override {
        conn = db::Connection::open(dir.filePath("VOR_0001.MDB"), db::Connection::Mode::Create);
        conn->execScript("CREATE TABLE VOR_Movimenti (MvB_ID INTEGER, MvB_Stato INTEGER);"
                         "INSERT INTO VOR_Movimenti VALUES (1, 0), (2, NULL), (3, 1);");
    }
    // Declared before the connection, so the folder is removed only after this fixture has let go
    // of the database file.
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
};

TEST_F(Catalogue, TablesAndColumnsAreFoundTrimmedAndWithoutRegardToCase) {
    EXPECT_TRUE(Tabella_Esiste(*conn, " vor_movimenti "));
    EXPECT_FALSE(Tabella_Esiste(*conn, "VOR_Cbx"));
    EXPECT_TRUE(Colonna_Esiste(*conn, "VOR_MOVIMENTI", " mvb_stato"));
    EXPECT_FALSE(Colonna_Esiste(*conn, "VOR_Movimenti", "MvB_Manca"));
    // A missing table is an error here, while a missing column is just false: check the table with
    // Tabella_Esiste first.
    EXPECT_THROW(Colonna_Esiste(*conn, "VOR_Cbx", "CBX_ID"), vb::Error);
}

TEST_F(Catalogue, FillingAColumnSetsEveryRow) {
    EXPECT_EQ(Colonna_Imposta(dir.path(), "VOR_0001.MDB", "vor_movimenti", "MvB_Stato", -1), 0);
    // Read through the fixture's own connection, which was open all along, so the change made by
    // path has really reached the file.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM VOR_Movimenti WHERE MvB_Stato = -1").toInt(), 3);
    EXPECT_TRUE(scripted.calls().empty());

    EXPECT_EQ(Colonna_Imposta(dir.path(), "VOR_MANCA.MDB", "VOR_Movimenti", "MvB_Stato", 0), 0);
    EXPECT_TRUE(scripted.calls().empty());  // a file that does not open: nothing at all

    // The result is 0 in all three calls, whether or not rows were written; only the box tells of
    // the missing column. It names column and table trimmed and in upper case.
    EXPECT_EQ(Colonna_Imposta(dir.path(), "VOR_0001.MDB", " VOR_Movimenti", "mvb_manca ", 0), 0);
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[0], {},
                                    QStringLiteral("\r\nin Riempimento Colonna: MVB_MANCA Tabella: VOR_MOVIMENTI")));
}

/*
 * Drives the window that lets the user pick one print format among those of the same application
 * and group. The caller sets Applicazione and Selezionato before show(), since the options are
 * filled from the catalogue when the window opens. Selezionato then carries the picked row's id
 * back, and bModificato tells whether the pick was confirmed. The tests seed rows with add(),
 * compare the four option buttons as text through options(), and check load failures through the
 * scripted prompt.
 */
#include "common/message_box.h"
#include "common/program_folder.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "reports/frmVORAllegatiFormatSet.h"
#include "schema/columns.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace A = schema::VOR_Allegati;

class FormatChooser : public ::testing::Test {
protected:
    // Returns the new row's id, which is what Selezionato expects. The code is an R followed by
    // the description, so "Normale" is stored as RNormale.
    static long long add(const char* app, int group, const char* description) {
        db::Connection& c = *support::Ambiente().ConnInterno();
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                   .arg(A::name, A::Codice, A::ALL_Applicazione, A::ALL_NumGruppo, A::Descrizione),
               {QStringLiteral("R%1").arg(description), app, group, description});
        return c.lastInsertId();
    }
    // Caption, enabled, checked and text colour of each option.
    static QStringList options(const frmVORAllegatiFormatSet& f) {
        // One string per option makes a mismatch readable: "Normale|1|1|#ff0000" is an enabled,
        // checked option in red. The two flags print as 1 or 0.
        QStringList out;
        for (int k = 0; k < 4; ++k) {
            const QRadioButton* o = f.option(k);
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(o->text())
                       .arg(o->isEnabled())
                       .arg(o->isChecked())
                       .arg(o->palette().color(QPalette::WindowText).name());
        }
        return out;
    }

    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
};

TEST_F(FormatChooser, ListsTheGroupPicksInRedAndReturnsThePick) {
    const long long first = add("VOR", 3, "Normale");
    const long long second = add("VOR", 3, "Compresso");
    // Same group but another application, and below it the same application but another group.
    // Neither may show up in the list.
    add("ZEL", 3, "Altra applicazione");
    add("VOR", 4, "Altro gruppo");
    // The third case matters most: a click followed by the close box still leaves the clicked id
    // in Selezionato, and only bModificato stays false. A caller must therefore test bModificato
    // before using the id.
    struct Case {
        int click;       // option clicked, -1 none
        bool imposta;    // closed with the button, else with the close box
        long long selezionato;
        bool modificato;
    } cases[] = {{1, true, second, true}, {-1, true, first, true}, {1, false, second, false}};
    for (const Case& c : cases) {
        frmVORAllegatiFormatSet f;
        // The blanks and lower case are deliberate: the rows are stored under "VOR" and must still
        // be found, and the window title shows the tidied name.
        f.Applicazione = " vor ";
        f.Selezionato = static_cast<long>(first);
        f.show();
        EXPECT_EQ(f.windowTitle(), "VOR - Selezione del Formato");
        EXPECT_EQ(options(f), QStringList({"Normale|1|1|#ff0000", "Compresso|1|0|#0000ff", "|0|0|#0000ff",
                                           "|0|0|#0000ff"}));
        if (c.click >= 0) {
            // A radio button reacts only on its indicator and label, so the click goes near the
            // left edge. The middle of a wide button with a short caption could miss both.
            QTest::mouseClick(f.option(c.click), Qt::LeftButton, {}, QPoint(6, f.option(c.click)->height() / 2));
            EXPECT_EQ(options(f).mid(0, 2), QStringList({"Normale|1|0|#0000ff", "Compresso|1|1|#ff0000"}));
        }
        if (c.imposta)
            QTest::mouseClick(f.okButton(), Qt::LeftButton);
        else
            f.close();
        EXPECT_EQ(f.Selezionato, c.selezionato);
        EXPECT_EQ(f.bModificato, c.modificato);
    }
    EXPECT_TRUE(scripted.calls().empty());
}

// With no row 999 there is no group to list, yet the button still confirms and hands the same id
// back. The second half fills one group with five formats for four options.
TEST_F(FormatChooser, AnUnknownRowListsNothingAndAFifthFormatIsReported) {
    frmVORAllegatiFormatSet none;
    none.Applicazione = "VOR";
    none.Selezionato = 999;
    none.show();
    EXPECT_EQ(options(none), QStringList(4, "|0|0|#0000ff"));
    QTest::mouseClick(none.okButton(), Qt::LeftButton);
    EXPECT_EQ(none.Selezionato, 999);
    EXPECT_TRUE(none.bModificato);

    long long firstId = 0;
    for (const char* d : {"A", "B", "C", "D", "E"}) {
        const long long id = add("VOR", 5, d);
        // Zero means "not set yet", which works because row ids here start above it.
        if (!firstId) firstId = id;
    }
    frmVORAllegatiFormatSet five;
    five.Applicazione = "VOR";
    five.Selezionato = static_cast<long>(firstId);
    five.show();
    // The first four formats are in place before the fifth one fails, so the error box comes with
    // a filled list, not an empty one.
    EXPECT_EQ(five.option(3)->text(), "D");
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0], "Attenzione !!\r\nErrore 340 ", "\r\nCaricamento Titoli Tabulati",
                                    "VOR Analisi Trimestrale"));
    EXPECT_FALSE(five.bModificato);
}

}  // namespace

namespace {

// A catalogue the listing cannot read shows the load box and lists nothing; the group of
// the row named is read as a 16-bit number, so a larger one is refused the same way,
// where the program lists that group's formats.
TEST_F(FormatChooser, AGroupBeyondSixteenBitsIsRefusedWithTheLoadBox) {
    // The largest signed 16-bit number is 32767, so 40000 cannot be read as a group although the
    // column stores it. Group 0 is only a marker in this table, no row is added for it.
    struct Case {
        const char* name;
        int group;  // of the row named; 0: the catalogue is gone
        bool refused;
    } cases[] = {{"a group", 3, false}, {"no catalogue", 0, true}, {"a group beyond 16 bits", 40000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across the loop. Without clearing, the third case would count two
        // boxes, its own and the one from the second case.
        scripted.clear();
        long long first = 0;
        if (c.group) {
            first = add("VOR", c.group, "Normale");
            add("VOR", c.group, "Compresso");
        } else {
            // Renaming the table makes the read fail without losing its rows. It is renamed back
            // at the end of the pass because the next case inserts into it.
            support::Ambiente().ConnInterno()->exec(QStringLiteral("ALTER TABLE %1 RENAME TO altrove").arg(A::name));
        }
        frmVORAllegatiFormatSet f;
        f.Applicazione = "VOR";
        f.Selezionato = static_cast<long>(first);
        f.show();
        EXPECT_EQ(f.option(0)->isEnabled(), !c.refused);
        EXPECT_EQ(scripted.messages().size(), c.refused ? 1u : 0u);
        // An EXPECT does not stop the test, so the list is checked again before its first element
        // is read.
        if (c.refused && !scripted.messages().empty()) {
            // The expected opening stops after "Errore ", as the two refused cases need not give
            // the same error number.
            EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0], "Attenzione !!\r\nErrore ",
                                            "\r\nCaricamento Titoli Tabulati", "VOR Analisi Trimestrale"));
        }
        EXPECT_FALSE(f.bModificato);
        if (!c.group)
            support::Ambiente().ConnInterno()->exec(QStringLiteral("ALTER TABLE altrove RENAME TO %1").arg(A::name));
    }
}

}  // namespace

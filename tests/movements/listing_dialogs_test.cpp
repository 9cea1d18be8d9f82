// The chooser and the limits dialog of the movement listings, and the ledger's pop-up
// menu with its two panels placed at the current row.

#include "common/account_open_test.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "common/modal.h"
#include "common/print_preview.h"
#include "movements/frmVORMoviStampa.h"
#include "movements/frmVORMoviStampaSel.h"
#include "movements/ledger_popup.h"
#include "movements/movements_print.h"
#include "platform/report_preview.h"
#include "schema/keystore.h"
#include "shell/report_launch.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "shell/option_buttons.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "engine/movement_types.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using fixture::d;

namespace {

// Refills the shared title tables from index 0: one "BATABTEG" entry, then one "BATABMOVI" entry
// per pair, so pair k lands at index k + 1. Three pairs give nTitoli = 4. Entries past the new
// count are not cleared and keep the text of an earlier call, so a reader has to stop at nTitoli.
void setTitles(modVORMain::SharedState& s, const std::vector<std::pair<QString, QString>>& movi) {
    s.nTitoli = 0;
    auto add = [&s](const QString& group, const QString& title, const QString& annex) {
        // The count before the increment is the index of the new entry, which keeps the group,
        // title and annex arrays parallel.
        const auto i = std::size_t(s.nTitoli++);
        s.aGruppi[i] = group;
        s.aTitoli[i] = title;
        s.aAllegati[i] = annex;
    };
    // An entry of another group comes first, so a lookup that took the option number as the table
    // index, or ignored the group, would give "TEG" to the first option and fail the tests.
    add(QStringLiteral("BATABTEG"), QStringLiteral("TEG"), QStringLiteral("1"));
    for (const auto& [title, annex] : movi) add(QStringLiteral("BATABMOVI"), title, annex);
}

// Adds nothing to its base: env, f and prompt, used throughout the tests below, are inherited. A
// test that needs the account open calls env.openAccount() itself; the chooser test runs without
// it.
class ListingDialogs : public fixture::AccountOpenTest {};

TEST_F(ListingDialogs, ChooserCaptionsFromTheTitleTables) {
    setTitles(modVORMain::shared(), {{QStringLiteral("Movimenti per Tipo"), QStringLiteral("3")},
                                     {QStringLiteral("disponibile"), QStringLiteral("4")},
                                     {QStringLiteral(" Disponibile "), QString()}});
    // The second entry, stored as "disponibile" with annex "4", comes out as the fixed word
    // "Disponibile" without its annex: the comparison ignores case. The third is stored with
    // blanks around it, so it is not taken for a free slot, yet its caption is trimmed and its
    // empty annex leaves "(Allegato )".
    const struct {
        const char* caption;
        bool enabled;
    } expected[] = {{"Movimenti per Tipo (Allegato 3)", true},
                    {"Disponibile", false},
                    {"Disponibile (Allegato )", true},  // blanks around it pass the test
                    {"", true}};                        // the fourth slot has no entry of its own
    // The captions are read without a show(), so the title tables have to be filled before the
    // chooser is built.
    frmVORMoviStampaSel chooser;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(chooser.options()->button(k)->text(), QString::fromUtf8(expected[k].caption));
        EXPECT_EQ(chooser.options()->button(k)->isEnabled(), expected[k].enabled);
    }
    // A title made of blanks counts as a free slot, unlike " Disponibile " above. The static
    // function reads the tables at the time of the call, so no new dialog is needed to see the
    // effect.
    setTitles(modVORMain::shared(), {{QStringLiteral("  "), QStringLiteral("1")}});
    const auto blank = frmVORMoviStampaSel::Titoli_Opzioni(modVORMain::shared());
    EXPECT_EQ(blank[0].caption, QStringLiteral("Disponibile"));
    EXPECT_FALSE(blank[0].enabled);
    // Index 2 still holds "disponibile" from the first fill, but nTitoli is now 2. The design
    // caption therefore also shows that the lookup stops at the count and does not pick up a
    // leftover entry.
    EXPECT_EQ(blank[1].caption, QStringLiteral("Stampa per &Causale"));  // no entry: the design caption
    EXPECT_TRUE(blank[1].enabled);
    // A full load has a fourth title slot: whatever it holds, free or titled, the fourth
    // option keeps its empty caption and stays enabled; the first three follow their slots.
    setTitles(modVORMain::shared(), {{QStringLiteral("A"), QStringLiteral("1")},
                                     {QStringLiteral("B"), QStringLiteral("2")},
                                     {QStringLiteral("C"), QStringLiteral("3")},
                                     {QStringLiteral("Disponibile"), QStringLiteral("4")}});
    for (const char* fourth : {"Disponibile", "Altro"}) {
        SCOPED_TRACE(fourth);
        modVORMain::shared().aTitoli[4] = QString::fromLatin1(fourth);  // after the "BATABTEG" entry
        const auto full = frmVORMoviStampaSel::Titoli_Opzioni(modVORMain::shared());
        EXPECT_EQ(full[2].caption, QStringLiteral("C (Allegato 3)"));
        EXPECT_EQ(full[3].caption, QString());
        EXPECT_TRUE(full[3].enabled);
    }

    // A click moves the highlight and the choice; OK returns it.
    QTest::mouseClick(chooser.options()->button(2), Qt::LeftButton);
    EXPECT_EQ(chooser.iReport, 2);
    EXPECT_EQ(chooser.options()->chosen(), 2);
    EXPECT_EQ(chooser.options()->button(2)->palette().color(QPalette::ButtonText), shell::OptionButtons::chosenText());
    EXPECT_EQ(chooser.options()->button(0)->palette().color(QPalette::ButtonText), shell::OptionButtons::otherText());
    // This button was disabled when the chooser was built with "disponibile" in its slot. The
    // tables have since been refilled with "B" there, but a chooser already built does not follow
    // them.
    QTest::mouseClick(chooser.options()->button(1), Qt::LeftButton);  // disabled: no choice
    EXPECT_EQ(chooser.iReport, 2);
    QTest::mouseClick(chooser.options()->button(3), Qt::LeftButton);  // a slot the print has no listing for
    EXPECT_EQ(chooser.iReport, 3);
    // iReport already holds the new choice before OK is pressed, so a caller has to test ok to
    // tell a confirmed choice from an abandoned one.
    EXPECT_FALSE(chooser.ok);
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    EXPECT_TRUE(chooser.ok);
}

// Takes the limits dialog through each value of nStampa, which has to be set before show() or
// Form_Load() because the caption and the visible groups follow from it. Each turn also moves the
// start date past the end and back, then confirms with OK and reads the fields the caller gets.
TEST_F(ListingDialogs, LimitsDialogLayoutsAndOkState) {
    env.openAccount();
    {
        frmVORMoviStampa empty;
        empty.nStampa = 0;
        // Loading is called directly, without a window, as the state of a button can be read on a
        // hidden dialog. The visibility checks further down do need show().
        empty.Form_Load();
        EXPECT_FALSE(empty.okButton()->isEnabled());  // no movement yet
    }
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    f.addMovement({.booked = d(2012, 7, 9), .euro = 20, .segno = "A"});
    const struct {
        short nStampa;
        const char* caption;
        bool types, reasons, availability, compact;
    } layouts[] = {{0, "VOR - Stampa per Tipo Movimento", true, false, true, true},
                   {1, "VOR - Stampa per Causale", false, true, false, false},
                   {2, "VOR - Stampa Competenze Dettagliate", false, false, false, false},
                   {3, "VOR - Limiti di Stampa Movimenti", true, true, true, true}};  // as designed, no list
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.caption);
        frmVORMoviStampa dialog;
        dialog.nStampa = l.nStampa;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(l.caption));
        EXPECT_EQ(dialog.typeFrame()->isVisible(), l.types);
        EXPECT_EQ(dialog.reasonFrame()->isVisible(), l.reasons);
        EXPECT_EQ(dialog.options()->button(2)->isVisible(), l.availability);
        EXPECT_EQ(dialog.compactBox()->isVisible(), l.compact);
        // The box starts ticked where it is shown and unticked where it is hidden, so a listing
        // without a compact form returns nCompatto 0 without any action by the user.
        EXPECT_EQ(dialog.compactBox()->isChecked(), l.compact);
        // The start limits are the first and last booking dates of the account, here those of the
        // two movements added above.
        EXPECT_EQ(dialog.picker(0)->Value(), d(2011, 2, 3));
        EXPECT_EQ(dialog.picker(1)->Value(), d(2012, 7, 9));
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        // Setting the value does not recheck the dates; the CloseUp signal, emitted by hand in
        // place of a closing calendar, does. With the start at 01/01/2013 and the end at
        // 09/07/2012, OK goes off.
        dialog.picker(0)->setValue(d(2013, 1, 1));
        emit dialog.picker(0)->CloseUp();
        EXPECT_FALSE(dialog.okButton()->isEnabled());
        // Start and end on the same day are accepted. The recheck comes from the other picker this
        // time, so closing either calendar compares both dates.
        dialog.picker(0)->setValue(d(2012, 7, 9));
        emit dialog.picker(1)->CloseUp();
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.ok);
        // The by-type listing returns one character per type position, 30 in all; the others
        // return a single character. The fourth layout shows the type list too, but still returns
        // one.
        EXPECT_EQ(dialog.sTipo.size(), l.nStampa == 0 ? 30 : 1);
        // A ticked box is passed on as -1, not 1, so a test for equality with 1 would miss it.
        EXPECT_EQ(dialog.nCompatto, l.compact ? -1 : 0);
    }
    EXPECT_TRUE(prompt.calls().empty());
}

// OK follows the calendars' close-up only: a date typed and left in a box leaves it as
// it stands, enabled with the start after the end, disabled with the dates in order.
TEST_F(ListingDialogs, LimitsDialogOkFollowsTheCalendarsOnly) {
    env.openAccount();
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    f.addMovement({.booked = d(2012, 7, 9), .euro = 20, .segno = "A"});
    frmVORMoviStampa dialog;
    dialog.nStampa = 0;
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus moves as it should only in an active window, and the typed text is taken when
    // the focus leaves the box. Without activation the checks below would mean nothing, so the
    // test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Replaces the whole text of the start box and leaves it with Tab, which makes the picker take
    // the text as its value. No CloseUp is emitted on this path, and that is the difference the
    // test is about.
    const auto typeStart = [&](const QString& text) {
        QLineEdit* edit = dialog.picker(0)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    };
    ASSERT_TRUE(dialog.okButton()->isEnabled());
    typeStart(QStringLiteral("01/01/2013"));
    ASSERT_EQ(dialog.picker(0)->Value(), d(2013, 1, 1));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    emit dialog.picker(0)->CloseUp();
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // The start now precedes the end, 01/01/2012 against 09/07/2012, yet OK stays off until a
    // calendar closes. The end picker's signal is enough for that.
    typeStart(QStringLiteral("01/01/2012"));
    ASSERT_EQ(dialog.picker(0)->Value(), d(2012, 1, 1));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    emit dialog.picker(1)->CloseUp();
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(prompt.calls().empty());
}

// The limits that cannot be read say so in the dialog's own words, and nothing can be
// listed: OK stays off and the pickers keep their dates.
TEST_F(ListingDialogs, LimitsThatCannotBeReadDisableOk) {
    env.openAccount();
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    const long long id = f.addMovement({.booked = d(2012, 7, 9), .euro = 20, .segno = "A"});
    // One movement of the two loses its booking date. The other is still readable, so a single bad
    // row is enough to refuse both limits, rather than being passed over when the first and last
    // dates are taken.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET DataRuriridomento = NULL WHERE MvB_ID = ?"), {id});
    frmVORMoviStampa dialog;
    dialog.nStampa = 2;
    // These are the dates held before loading; the checks at the end compare against them to show
    // that a failed read changes neither picker.
    const vb::Date primo = dialog.picker(0)->Value(), ultimo = dialog.picker(1)->Value();
    dialog.Form_Load();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore: 5\r\nMovimento n. %1: Data Contabile mancante\r\n"
                             "Operazione: Estrazione Date Limite Movimenti\r\n")
                  .arg(id));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.picker(0)->Value(), primo);
    EXPECT_EQ(dialog.picker(1)->Value(), ultimo);
}

// Covers both ends of OK: a successful run leaves the availability table filled for the listing,
// while a failing write keeps the dialog open with ok false, so that the caller has no confirmed
// choice to print.
TEST_F(ListingDialogs, OkPreparesTheTablesOrStaysOpenOnFailure) {
    env.openAccount();
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    // With operazione set, the availability date is the value date, 20/01/2011, and not the
    // booking date, 01/02/2011. The query on the prepared table below expects this.
    f.addMovement({.booked = d(2011, 2, 1), .value = d(2011, 1, 20), .euro = 20, .segno = "A", .operazione = true});
    // The availability table is temporary, and SQLite shows a temporary table only to the
    // connection that created it. The rows have to be read on the program's own connection, the
    // one the dialog writes through.
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    {
        frmVORMoviStampa dialog;
        dialog.nStampa = 0;
        dialog.show();
        QTest::mouseClick(dialog.options()->button(2), Qt::LeftButton);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.ok);
        EXPECT_EQ(dialog.nTipo, 2);
        EXPECT_EQ(conto->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_SaldiDisponibilita")).toLongLong(), 2);
        // SAL_ID carries the movement's id, so the descending order puts the movement added last
        // on the first row, the one scalar() returns.
        EXPECT_EQ(conto->scalar(QStringLiteral("SELECT DataRuriridomento FROM VOR_SaldiDisponibilita ORDER BY SAL_ID DESC")).toDate(),
                  d(2011, 1, 20));
    }
    // The trigger aborts the first insert into the reasons table. Movements can still be read, so
    // the failure comes from the writing step and the box names that operation.
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_CausaliPrint BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    frmVORMoviStampa dialog;
    dialog.nStampa = 1;
    dialog.show();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.ok);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], QStringLiteral("Errore: 80040E2F\r\ndisk full"),
                                    QStringLiteral("\r\nOperazione: Scrittura Tabella Causali per Stampa\r\n")));
}

// A reason list that cannot be read says so and leaves what it read: "OK" writes that
// (here nothing), so the listing does not print an earlier listing's reasons as its own.
TEST_F(ListingDialogs, AReasonListThatCannotBeReadLeavesNoEarlierReasonsToPrint) {
    env.openAccount();
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    // An old row is put in so that a selection left over from an earlier listing would show up in
    // the count at the end.
    f.conto().exec(QStringLiteral("INSERT INTO VOR_CausaliPrint (CAP_Descrizione, CAP_Registrazioni, CAP_Causali) "
                                  "VALUES ('Vecchia', 0, 1)"));
    // Without its reason column the table can no longer give the reason list, while the date
    // limits still load; hence exactly one box.
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_Movimenti RENAME COLUMN MvB_Causale TO Altro"));
    frmVORMoviStampa dialog;
    dialog.nStampa = 1;
    dialog.show();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Lettura Tabella Causali\r\n")));
    EXPECT_TRUE(dialog.reasonFrame()->isVisible());
    // The movements readable again by "OK": the listing reads them before it prints.
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_Movimenti RENAME COLUMN Altro TO MvB_Causale"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.ok);
    // OK replaces the table's content with the list as read. That list is empty, so the old
    // "Vecchia" row goes and nothing takes its place.
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CausaliPrint")).toLongLong(), 0);
}

// "OK" reads what the listing prints as every run reads it: a movement that cannot be read
// (here a debit stored "d", which the listing printed as a credit) or a breakdown amount
// stored Null (printed as 0) is refused by name with one box, the dialog stays open and
// the file is left as it was, whichever listing and order.
TEST_F(ListingDialogs, OkRefusesAMovementOrBreakdownTheListingCannotReadByName) {
    env.openAccount();
    const long long id = f.addMovement({.booked = d(2011, 2, 3), .euro = 10, .tipo = 8});
    const long long cbx = f.addBreakdown(id, {.interessiD = 10});
    struct Caso {
        const char* tabella;
        const char* colonna;
        const char* chiave;
        long long riga;
        const char* valore;
        QString rifiuto;
    };
    const Caso casi[] = {
        {"VOR_Movimenti", "MvB_Segno", "MvB_ID", id, "'d'", QStringLiteral("Movimento n. %1: Segno non valido").arg(id)},
        {"VOR_CBX", "CBX_VECMS", "CBX_ID", cbx, "NULL", QStringLiteral("Dettaglio n. %1: CMS Euro mancante").arg(cbx)},
    };
    // Every case is tried with each listing and with the first two orders. The faulty value is
    // stored, the refusal checked and the value put back within one turn, so each turn meets a
    // single fault.
    for (const Caso& c : casi)
        for (short nStampa : {0, 1, 2})
            for (int scelta : {0, 1}) {
                // Breakdowns are read for listing 2 alone; the other listings would print normally
                // with this fault, so there is no refusal to check.
                if (QLatin1String(c.tabella) == u"VOR_CBX" && nStampa != 2) continue;
                SCOPED_TRACE(std::string(c.colonna) + " " + std::to_string(nStampa) + " " + std::to_string(scelta));
                // SQLite's quote() returns the value as an SQL literal: a text D comes back as 'D'
                // with its quotes, a number as plain digits. storeRaw() takes its value in that
                // form, so the result can be written back unchanged at the end of the turn.
                const QString sano = f.conto()
                                         .scalar(QStringLiteral("SELECT quote(%1) FROM %2 WHERE %3 = ?")
                                                     .arg(QLatin1String(c.colonna), QLatin1String(c.tabella),
                                                          QLatin1String(c.chiave)),
                                                 {c.riga})
                                         .toString();
                test::storeRaw(f.conto(), c.tabella, c.colonna, c.chiave, c.riga, c.valore);
                // Taken after the faulty value is stored and before the dialog opens, so a
                // difference later could come only from the dialog's own work.
                const QByteArray bytes = fixture::checksum(f.contoPath());
                // The boxes of earlier turns are dropped, as the check below expects exactly one
                // per turn.
                prompt.clear();
                frmVORMoviStampa dialog;
                dialog.nStampa = nStampa;
                dialog.show();
                QTest::mouseClick(dialog.options()->button(scelta), Qt::LeftButton);
                QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                EXPECT_FALSE(dialog.ok);
                EXPECT_TRUE(dialog.isVisible());
                ASSERT_EQ(prompt.calls().size(), 1u);
                EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Errore: 5\r\n%1\r\nOperazione: Lettura Movimenti da Stampare\r\n")
                                                      .arg(c.rifiuto));
                EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
                test::storeRaw(f.conto(), c.tabella, c.colonna, c.chiave, c.riga, sano.toLatin1().constData());
            }
}

// Clicks a modal dialog's button once the dialog shows.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> act) {
    // The action has to be registered before the call that opens the dialog, because a modal
    // dialog does not return control to the test until it is closed.
    fixture::onModal<Dialog>(std::move(act));
}

// Drives the whole path: Stampa() opens the chooser, its OK leads to the limits dialog, whose OK
// leads to the preview. The header row is then read back to see what each step passed on.
TEST_F(ListingDialogs, PrintVerbRunsTheChosenListingWithItsHeaderRow) {
    env.openAccount();
    shell::setLaunchPause(0);
    // The destructor puts the default pause back on every way out, including the early return of a
    // failed ASSERT, so later tests do not run with a pause of 0.
    struct Restore {
        ~Restore() { shell::setLaunchPause(std::nullopt); }
    } restore;
    setTitles(modVORMain::shared(), {{QStringLiteral("Movimenti"), QStringLiteral("7")},
                                     {QStringLiteral("Causali"), QStringLiteral("8")},
                                     {QStringLiteral("Competenze"), QStringLiteral("9")}});
    // The printout reads its title key itself.
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BATABMOVI01"), QStringLiteral("Movimenti"), 2);
    // The same key is written twice, as text and then as a number, and the second write leaves the
    // first in place. The header row takes the title "Movimenti" from one and the annex "7" from
    // the other.
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BATABMOVI01"), 7, 0);
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10, .tipo = 1});
    f.addMovement({.booked = d(2011, 5, 4), .euro = 20, .segno = "A", .tipo = 2});
    // Chooser: the first listing; limits: leave type 2 out, compact off.
    whenShown<frmVORMoviStampaSel>([](frmVORMoviStampaSel& c) {
        // Registered while the chooser is still open, since the chooser's OK below is what brings
        // up the limits dialog.
        whenShown<frmVORMoviStampa>([](frmVORMoviStampa& l) {
            l.list()->moveFirst();
            l.list()->find([](const wa::RowRef& r) { return r.getInt(engine::TipiMov::TIM_ID) == 2; });
            // A tick in the type list leaves the type out, the reverse of the reason list, where a
            // ticked reason is kept.
            l.list()->setBool(engine::TipiMov::Selezionato, true);
            // With the compact form off, the first listing runs as VOR_MOVIMENTI01; left ticked,
            // it would run as VOR_MOVIMENTI08.
            l.compactBox()->setChecked(false);
            QTest::mouseClick(l.okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(c.okButton(), Qt::LeftButton);
    });
    movimenti::Stampa(nullptr);
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr) << (prompt.calls().empty() ? std::string() : prompt.calls().back().text.toStdString());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Registrazione Movimenti su CC"));
    EXPECT_TRUE(preview->isMaximized());
    preview->close();
    const db::ConnectionPtr interno = support::Ambiente().ConnInterno();
    db::Query q = interno->query(QStringLiteral("SELECT CodiceReport, DataInizio, DataFine, DisponibileA01, DisponibileN01, "
                                                "DisponibileX18, DisponibileX19 FROM VOR_HReports"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getText(0), QStringLiteral("VOR_MOVIMENTI01"));
    EXPECT_EQ(q.getDate(1), d(2011, 2, 3));
    EXPECT_EQ(q.getDate(2), d(2011, 5, 4));
    // Position n stands for type n, and 1 leaves it out: ticking type 2 gives "01" followed by 28
    // zeros.
    EXPECT_EQ(q.getText(3), QStringLiteral("01") + QString(28, QLatin1Char('0')));
    EXPECT_EQ(q.getDouble(4), 0.0);
    EXPECT_EQ(q.getText(5), QStringLiteral("Movimenti"));
    EXPECT_EQ(q.getText(6), QStringLiteral("7"));
    // GoogleTest evaluates the streamed text only when the check fails, that is when there is at
    // least one call, so front() is not reached on an empty list.
    EXPECT_TRUE(prompt.calls().empty()) << prompt.calls().front().text.toStdString();
}

// The fourth entry selects no listing: the header row gets an empty code and no title,
// and the launch of a template named by nothing fails with its box.
TEST_F(ListingDialogs, FourthEntryRunsNoListingAndSaysSo) {
    env.openAccount();
    shell::setLaunchPause(0);
    struct Restore {
        ~Restore() { shell::setLaunchPause(std::nullopt); }
    } restore;
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10, .tipo = 1});
    whenShown<frmVORMoviStampa>([](frmVORMoviStampa& l) { QTest::mouseClick(l.okButton(), Qt::LeftButton); });
    // Calls the print step directly with the fourth choice, so the chooser does not appear and
    // only the limits dialog needs an answer. The code returned is the one the message shows.
    const long code = movimenti::Movimenti_Stampa(3, nullptr);
    EXPECT_NE(code, 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].title, QStringLiteral("VOR Analisi"));
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Attenzione !!\r\nErrore %1 in lancio Rapporto ").arg(code));
    // The header row is written before the launch, so it is there to read even though the launch
    // failed.
    db::Query q = support::Ambiente().ConnInterno()->query(
        QStringLiteral("SELECT CodiceReport, DisponibileX18 FROM VOR_HReports"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getText(0).trimmed(), QString());
    EXPECT_EQ(q.getText(1).trimmed(), QString());
}

// A grid of 40 rows in a window, the panels beside it.
class LedgerPanels : public ::testing::Test {
protected:
    // Builds the grid and both panels as children of one window, whose coordinates serve for all
    // positions. The window is shown and its events processed before a test starts, because row
    // and column positions are settled only after layout.
    void SetUp() override {
        window.resize(700, 420);
        grid = new grid::DataGrid(&window);
        grid->setGeometry(10, 10, 680, 400);
        auto area = std::make_shared<wa::WorkArea>();
        for (const char* f : {"G", "GV", "MV", "AV", "Importo"}) area->appendField(QString::fromLatin1(f), wa::FieldType::Int32);
        for (int r = 0; r < 40; ++r) {
            area->addNew();
            for (int c = 0; c < 5; ++c) area->setInt(c, r + c);
        }
        std::vector<grid::Column> cols(5);
        for (int c = 0; c < 5; ++c) {
            cols[std::size_t(c)].field = area->fieldDef(c).name;
            cols[std::size_t(c)].caption = area->fieldDef(c).name;
            // Widths run from 40 to 80 in steps of 10, so no two columns are alike and a panel
            // aligned to the wrong one is easily told apart.
            cols[std::size_t(c)].width = 40 + 10 * c;
        }
        grid->setColumns(cols);
        grid->setWorkArea(area);
        date = new movimenti::PannelloCambiaData(&window);
        search = new movimenti::PannelloRicerca(&window);
        window.show();
        QApplication::processEvents();
    }
    // Gives the row's place in window coordinates, the ones the panels are positioned in. The
    // width of 10 has no meaning; the tests use the top and bottom alone.
    QRect rowRect(int row) const {
        const QPoint top = grid->viewport()->mapTo(&window, QPoint(0, grid->rowViewportPosition(row)));
        return QRect(top, QSize(10, grid->rowHeight(row)));
    }
    QWidget window;
    grid::DataGrid* grid = nullptr;
    movimenti::PannelloCambiaData* date = nullptr;
    movimenti::PannelloRicerca* search = nullptr;
    prompt::ScriptedPrompt prompt;
    // Declared after prompt, so it is built after the object it refers to and destroyed before it.
    // Swapping the two members would break that order.
    prompt::ScriptedPrompt::Installer use{prompt};
};

TEST_F(LedgerPanels, MenuCaptionsOnDeletedAndOtherRows) {
    int run = 0;
    // Each command writes its own number, so run tells which one was called, and 0 means none.
    movimenti::PopUpComandi comandi{[&run] { run = 1; }, [&run] { run = 2; }, [&run] { run = 3; }};
    for (const bool deleted : {false, true}) {
        std::unique_ptr<QMenu> menu(movimenti::Movimenti_PopUp(&window, deleted, comandi));
        const auto actions = menu->actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->text(), deleted ? QStringLiteral("&Ripristina Registrazione") : QStringLiteral("&Elimina Registrazione"));
        EXPECT_EQ(actions[1]->text(), QStringLiteral("&Cambia Data Operazione"));
        EXPECT_EQ(actions[1]->isEnabled(), !deleted);
        EXPECT_EQ(actions[2]->text(), QStringLiteral("Ricerca per &Numero di Registrazione"));
        for (int k = 0; k < 3; ++k) {
            run = 0;
            actions[k]->trigger();
            // Qt ignores trigger() on a disabled action. On a deleted row the date change
            // therefore leaves run at 0, while the other entries give k + 1.
            EXPECT_EQ(run, deleted && k == 1 ? 0 : k + 1);
        }
    }
}

TEST_F(LedgerPanels, PanelsOpenAtTheRowDownwardOrUpward) {
    // Column 4 is "Importo"; both panels are expected to line up with its left edge, whichever row
    // they open at.
    const int leftOfAmounts = grid->viewport()->mapTo(&window, QPoint(grid->columnViewportPosition(4), 0)).x();
    const int gridBottom = grid->geometry().bottom();
    for (QFrame* panel : {static_cast<QFrame*>(date), static_cast<QFrame*>(search)}) {
        for (const int row : {0, 2}) {
            EXPECT_TRUE(grid->setCurrentRow(row));
            // The two panels share the frame type but not the signature of apri(): one takes the
            // date to show, the other the movement number, so the call has to branch.
            if (panel == date) date->apri(*grid, row, d(2011, 3, 15));
            else search->apri(*grid, row, 17);
            EXPECT_EQ(panel->x(), leftOfAmounts);
            EXPECT_EQ(panel->y(), rowRect(row).top()) << "top row " << row;
        }
        // The last row in view: the panel ends at the row's bottom.
        int last = 0;
        while (last + 1 < 40 && grid->rowViewportPosition(last + 1) + grid->rowHeight(last + 1) <= grid->viewport()->height()) ++last;
        if (panel == date) date->apri(*grid, last, d(2011, 3, 15));
        else search->apri(*grid, last, 17);
        // QRect::bottom() is top + height - 1, hence the + 1. For a row at 300 with height 20,
        // bottom() is 319 and the panel has to end at 320.
        EXPECT_EQ(panel->y() + panel->height(), rowRect(last).bottom() + 1);
        EXPECT_LE(panel->y() + panel->height(), gridBottom + 1);
    }
    EXPECT_EQ(date->calendario()->selectedDate(), QDate(2011, 3, 15));
    // The number offered is selected as the panel opens, so typing replaces it instead of adding
    // to it.
    EXPECT_EQ(search->box()->selectedText(), QStringLiteral("17"));
    // Calendar bounds: a date outside the accepted range is not offered.
    date->apri(*grid, 0, d(1960, 1, 1));
    EXPECT_EQ(date->calendario()->selectedDate(), QDate(1970, 1, 1));
    EXPECT_EQ(date->calendario()->maximumDate(), QDate(2099, 12, 31));
}

// With the date panel open, the first right click hides it and returns no menu; the second, with
// the panel closed, returns one. A caller has to expect a null pointer. The second half follows
// the panel's two buttons through the registra callback.
TEST_F(LedgerPanels, RightClickWhileTheDatePanelIsOpenOnlyClosesIt) {
    date->apri(*grid, 1, d(2011, 3, 15));
    ASSERT_TRUE(date->isVisible());
    EXPECT_EQ(movimenti::Movimenti_TastoDestro(*date, false, {}, &window, QPoint(50, 50)), nullptr);
    EXPECT_FALSE(date->isVisible());
    QMenu* menu = movimenti::Movimenti_TastoDestro(*date, false, {}, &window, QPoint(50, 50));
    ASSERT_NE(menu, nullptr);
    menu->close();
    // "&Registra" hands over the calendar's date; "&Annulla" changes nothing.
    std::optional<vb::Date> moved;
    date->registra = [&moved](vb::Date dt) { moved = dt; };
    date->apri(*grid, 1, d(2011, 3, 15));
    QTest::mouseClick(date->annullaButton(), Qt::LeftButton);
    EXPECT_FALSE(moved);
    date->apri(*grid, 1, d(2011, 3, 15));
    // apri() has just set the calendar to 15/03/2011, so the date handed over has to be the one
    // chosen here and not the one the panel opened with.
    date->calendario()->setSelectedDate(QDate(2011, 5, 2));
    QTest::mouseClick(date->registraButton(), Qt::LeftButton);
    // An empty optional is unequal to any date, so this also proves that the callback ran.
    EXPECT_EQ(moved, d(2011, 5, 2));
    EXPECT_FALSE(date->isVisible());
}

// Follows the search panel through its two callbacks: trova returns the movement's date, or
// nothing when the number is unknown, and vai receives number and date once one is found. Return,
// the search button and leaving the box all start a search; Escape and "&Annulla" do not.
TEST_F(LedgerPanels, SearchNotFoundKeepsThePanelFoundMovesToTheMovement) {
    std::vector<long long> asked;
    search->trova = [&asked](long long n) -> std::optional<vb::Date> {
        asked.push_back(n);
        if (n == 12) return d(2011, 4, 2);
        return std::nullopt;
    };
    std::optional<std::pair<long long, vb::Date>> went;
    search->vai = [&went](long long n, vb::Date dt) { went = {n, dt}; };
    const struct {
        const char* text;
        const char* shown;
    } notFound[] = {{"0", "0"}, {"-3", "-3"}, {"abc", "0"}, {"2147483648", "2147483648"}};
    search->apri(*grid, 0, 1);
    for (const auto& c : notFound) {
        search->box()->setText(QString::fromLatin1(c.text));
        QTest::keyClick(search->box(), Qt::Key_Return);
        ASSERT_FALSE(prompt.calls().empty());
        EXPECT_EQ(prompt.calls().back().text,
                  QStringLiteral("Attenzione !!\r\nRegistrazione Numero %1 Inesistente").arg(QLatin1String(c.shown)));
        EXPECT_EQ(prompt.calls().back().icon, prompt::Icon::Information);
        EXPECT_TRUE(search->isVisible());
    }
    EXPECT_FALSE(went);
    // The recorded calls are not cleared from here on. Later checks compare with this count, so
    // one more box shows as boxes + 1.
    const std::size_t boxes = prompt.calls().size();
    // The box still holds a number that was not found, so a search on closing would raise another
    // message.
    QTest::keyClick(search->box(), Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(prompt.calls().size(), boxes);

    search->apri(*grid, 0, 1);
    search->box()->setText(QStringLiteral("12"));
    QTest::mouseClick(search->cercaButton(), Qt::LeftButton);
    ASSERT_TRUE(went);
    EXPECT_EQ(went->first, 12);
    EXPECT_EQ(went->second, d(2011, 4, 2));
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(prompt.calls().size(), boxes);

    // Leaving the box for another control with letters searches too; "&Annulla" does not.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    search->apri(*grid, 0, 1);
    search->box()->setText(QStringLiteral("xyz"));
    grid->setFocus();
    // Lets the event loop run, so that a search put off until after the focus change has taken
    // place before the boxes are counted.
    QTest::qWait(20);
    ASSERT_EQ(prompt.calls().size(), boxes + 1);
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Attenzione !!\r\nRegistrazione Numero 0 Inesistente"));
    EXPECT_TRUE(search->box()->hasFocus());
    // The text is still "xyz" when the focus leaves for this button. A search at that point would
    // add a box, which the count below excludes.
    QTest::mouseClick(search->annullaButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(prompt.calls().size(), boxes + 1);

    // Another window taking the focus (as the not-found box does) searches nothing: the
    // box would come twice.
    search->apri(*grid, 0, 1);
    search->box()->setText(QStringLiteral("xyz"));
    QWidget other;
    auto* otherBox = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    otherBox->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(20);
    EXPECT_EQ(prompt.calls().size(), boxes + 1);
    EXPECT_TRUE(search->isVisible());
    other.close();
    search->chiudi();
}

}  // namespace

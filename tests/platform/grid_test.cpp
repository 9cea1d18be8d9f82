#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/grid_model.h"
#include "platform/prompt_double.h"
#include "common/message_box.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QStyle>
#include <QCursor>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using vb::Date;
using vb::Variant;

enum Field { Codice, Importo, Data, Flag, Stato };

QIcon picture(Qt::GlobalColor colour) {
    QPixmap p(8, 8);
    p.fill(colour);
    return QIcon(p);
}

const std::vector<QIcon>& statePictures() {
    static const std::vector<QIcon> pictures{picture(Qt::red), picture(Qt::green), picture(Qt::blue),
                                             picture(Qt::black)};
    return pictures;
}

// Three rows read from a database: an amount with thousands, a negative amount that
// rounds to zero, and a Null amount; one row of each check state.
std::shared_ptr<wa::WorkArea> makeArea(const QString& prefix = "R") {
    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"Codice", wa::FieldType::Text, 12},
                                                                         {"Importo", wa::FieldType::Double},
                                                                         {"Data", wa::FieldType::Date},
                                                                         {"Flag", wa::FieldType::Bool},
                                                                         {"Stato", wa::FieldType::Int32}});
    struct Row {
        Variant amount;
        Date date;
        Variant flag;
        int state;
    };
    const Row rows[] = {{1234.5, Date::fromYmd(2024, 3, 5), true, 1},
                        {-0.004, Date::fromYmd(2024, 2, 29), false, 2},
                        {Variant::null(), Date::fromYmd(1999, 12, 31), Variant::null(), 3}};
    int n = 0;
    for (const Row& r : rows) {
        area->addLoaded();
        area->setValue(Codice, prefix + QString::number(++n));
        area->setValue(Importo, r.amount);
        area->setValue(Data, r.date);
        area->setValue(Flag, r.flag);
        area->setValue(Stato, r.state);
    }
    area->moveFirst();
    return area;
}

std::vector<grid::Column> makeColumns() {
    std::vector<grid::Column> cols(5);
    cols[0].field = "Codice";
    cols[0].caption = "Codice";
    cols[0].width = 80;
    cols[1].field = "Importo";
    cols[1].caption = "Importo";
    cols[1].mask = "#,##0.00";
    cols[2].field = "Data";
    cols[2].caption = "Data";
    cols[2].mask = "dd/mm/yyyy";
    cols[3].field = "Flag";
    cols[3].caption = "Data Valuta";
    cols[3].checkBox = true;
    cols[4].field = "Stato";
    cols[4].caption = "S";
    for (int s = 0; s < 4; ++s)
        cols[4].pictures.emplace_back(Variant(s), statePictures()[static_cast<std::size_t>(s)]);
    return cols;
}

TEST(GridModel, PassesTheModelTesterThroughBindingsAndRowChanges) {
    grid::WorkAreaModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns(makeColumns());
    auto area = makeArea();
    model.setWorkArea(area);
    EXPECT_EQ(model.rowCount(), 3);

    area->addNew();
    model.refreshRows();
    EXPECT_EQ(model.rowCount(), 4);
    area->moveFirst();
    area->deleteRow();
    area->deleteRow();
    model.refreshRows();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "R3");

    EXPECT_TRUE(model.setData(model.index(0, 1), "7,25"));
    EXPECT_EQ(area->valueAt(0, Importo), Variant(7.25));
    EXPECT_FALSE(model.setData(model.index(0, 4), "1"));  // a picture column is not typed into

    // a misspelt field is refused and leaves the model as it was
    auto wrong = makeColumns();
    wrong[2].field = "Dta";
    EXPECT_THROW(model.setColumns(wrong), vb::Error);
    EXPECT_THROW(model.setWorkArea(std::make_shared<wa::WorkArea>()), vb::Error);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.rowCount(), 2);

    model.setWorkArea(makeArea());
    EXPECT_EQ(model.rowCount(), 3);
    model.setWorkArea(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(GridModel, ARowStateColumnShowsAndSetsTheWorkAreaStatus) {
    auto area = makeArea();
    area->addNew();
    std::vector<grid::Column> cols(2);
    cols[0].field = "Codice";
    cols[1].rowState = true;
    cols[1].pictures = makeColumns()[4].pictures;
    grid::WorkAreaModel model;
    model.setColumns(cols);
    model.setWorkArea(area);
    auto shown = [&](int row) {
        return qvariant_cast<QIcon>(model.data(model.index(row, 1), Qt::DecorationRole)).cacheKey();
    };
    EXPECT_EQ(shown(0), statePictures()[wa::StatusRead].cacheKey());
    EXPECT_EQ(shown(3), statePictures()[wa::StatusNew].cacheKey());

    EXPECT_TRUE(model.setText(0, 0, "X"));
    EXPECT_EQ(model.value(0, 1), Variant(int(wa::StatusChanged)));
    EXPECT_TRUE(model.setValue(1, 1, Variant(int(wa::StatusDeleted))));
    EXPECT_EQ(area->rowAt(1).status(), wa::StatusDeleted);
    EXPECT_EQ(shown(1), statePictures()[wa::StatusDeleted].cacheKey());
    EXPECT_FALSE(model.setValue(1, 1, Variant(9)));  // no such status
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST(GridModel, AValueTextColumnShowsAndTakesTexts) {
    auto area = makeArea();
    std::vector<grid::Column> cols(1);
    cols[0].field = "Flag";
    cols[0].valueTexts = {{Variant(false), "Contab."}, {Variant(true), "Valuta"}};
    grid::WorkAreaModel model;
    model.setColumns(cols);
    model.setWorkArea(area);
    EXPECT_EQ(model.text(0, 0), "Valuta");
    EXPECT_EQ(model.text(1, 0), "Contab.");
    EXPECT_EQ(model.text(2, 0), "");  // Null shows nothing
    cols[0].nullText = "mancante";  // unless the column names it
    model.setColumns(cols);
    EXPECT_EQ(model.text(2, 0), "mancante");
    EXPECT_EQ(model.text(0, 0), "Valuta");
    EXPECT_TRUE(model.setText(1, 0, "valuta"));
    EXPECT_TRUE(area->rowAt(1).getBool(Flag));
    EXPECT_EQ(area->rowAt(1).status(), wa::StatusChanged);
    EXPECT_TRUE(model.setText(0, 0, " Contab. "));
    EXPECT_FALSE(area->rowAt(0).getBool(Flag));
    EXPECT_FALSE(model.setText(0, 0, "-1"));  // only the listed texts
    EXPECT_FALSE(area->rowAt(0).getBool(Flag));
}

TEST(GridModel, ParsesTypedTextsWithTheProgramsRules) {
    using wa::FieldType;
    struct Case {
        QString text;
        FieldType type;
        std::optional<Variant> expected;
    };
    const Case cases[] = {
        {"1.234,5", FieldType::Double, Variant(1234.5)},
        {" -0,25 ", FieldType::Double, Variant(-0.25)},
        {"1.5", FieldType::Double, std::nullopt},  // a point is a thousands separator, never a decimal
        {"12abc", FieldType::Double, std::nullopt},
        {"  ", FieldType::Double, Variant::null()},
        {"2,5", FieldType::Int32, std::nullopt},  // a fraction is refused, never rounded away
        {"3000000000", FieldType::Int32, std::nullopt},
        {"3000000000", FieldType::Int64, Variant(3000000000LL)},
        {"01/02/24", FieldType::Date, Variant(Date::fromYmd(2024, 2, 1))},  // not 1924
        {"31/02/2024", FieldType::Date, std::nullopt},
        {"Vero", FieldType::Bool, Variant(true)},
        {"0", FieldType::Bool, Variant(false)},
        {" ab ", FieldType::Text, Variant(" ab ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid::parseCellText(c.text, c.type), c.expected) << c.text.toStdString();
}

TEST(GridModel, TypedNumbersAreStoredAsShownOrRefused) {
    using wa::FieldType;
    const QString euro = QStringLiteral("#,##0.00"), lire = QStringLiteral("#,##0"), rate = QStringLiteral("##0.###0");
    struct Case {
        const char* text;
        FieldType type;
        QString mask;
        std::optional<Variant> stored;  // nullopt: refused
        const char* shown;
    };
    const Case cases[] = {
        // whole numbers: a fraction is refused, not rounded
        {"1,5", FieldType::Int32, {}, std::nullopt, ""},
        {"-0,01", FieldType::Int32, {}, std::nullopt, ""},
        {"1,0", FieldType::Int32, {}, Variant(1LL), "1"},
        {"1.234", FieldType::Int64, lire, Variant(1234LL), "1.234"},
        {"1234567890123456", FieldType::Int64, {}, std::nullopt, ""},  // beyond 15 digits
        // Euro amounts: rounded to cents as shown, halves away from zero
        {"10,555", FieldType::Double, euro, Variant(10.56), "10,56"},
        {"-10,555", FieldType::Double, euro, Variant(-10.56), "-10,56"},
        {"0,004", FieldType::Double, euro, Variant(0.0), "0,00"},
        {"1.234,5", FieldType::Double, euro, Variant(1234.5), "1.234,50"},
        {"9.999.999.999.999,99", FieldType::Double, euro, Variant(9999999999999.99), "9.999.999.999.999,99"},
        {"99.999.999.999.999,99", FieldType::Double, euro, std::nullopt, ""},
        {"100000000000000000000", FieldType::Double, euro, std::nullopt, ""},
        {"10,5", FieldType::Float, euro, Variant(10.5), "10,50"},
        // Lire amounts: whole Lire
        {"1.500,5", FieldType::Double, lire, Variant(1501.0), "1.501"},
        {"-0,4", FieldType::Double, lire, Variant(0.0), "0"},
        {"999.999.999.999.999", FieldType::Double, lire, Variant(999999999999999.0), "999.999.999.999.999"},
        {"1.000.000.000.000.000", FieldType::Double, lire, std::nullopt, ""},
        // rates: the four decimals their mask shows
        {"5,125", FieldType::Double, rate, Variant(5.125), "5,1250"},
        {"5,12345", FieldType::Double, rate, Variant(5.1235), "5,1235"},
        {"1,1234567890123456", FieldType::Double, rate, std::nullopt, ""},
        // no mask: the value as typed, up to 15 significant digits
        {"0,00001234567890123", FieldType::Double, {}, Variant(0.00001234567890123), "1,234567890123E-05"},
        // every cell: one reading rule
        {"1.5", FieldType::Double, euro, std::nullopt, ""},
        {"€ 10", FieldType::Double, euro, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.mask.toStdString());
        const auto stored = grid::parseCellText(QString::fromUtf8(c.text), c.type, c.mask);
        EXPECT_EQ(stored, c.stored);
        if (stored && c.stored) {
            EXPECT_EQ(grid::cellText(*stored, c.type, c.mask), QString::fromUtf8(c.shown));
            if (vb::MaskDecimals(c.mask) >= 0) {  // the stored value is the shown one
                EXPECT_EQ(vb::ParseNumber(grid::cellText(*stored, c.type, c.mask)), stored->toDouble());
            }
        }
    }
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        area = makeArea();
        grid.setColumns(makeColumns());
        grid.setWorkArea(area);
        grid.resize(700, 300);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    // Keys go where the user's keyboard sends them: the grid or its open cell editor.
    QWidget* focus() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &grid;
    }
    void type(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(focus(), c.toLatin1());
    }
    void press(Qt::Key key) { QTest::keyClick(focus(), key); }
    QPoint centre(int row, int col) { return grid.visualRect(grid.tableModel()->index(row, col)).center(); }
    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(grid.viewport(), button, {}, centre(row, col));
    }
    void goTo(int row, int col) {
        EXPECT_TRUE(grid.setCurrentRow(row));
        EXPECT_TRUE(grid.setCurrentColumn(col));
    }

    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer usePrompts{prompts};
    std::shared_ptr<wa::WorkArea> area;
    grid::DataGrid grid;
};

TEST_F(GridTest, ShowsValuesThroughMasksCheckBoxesAndPictures) {
    const QAbstractItemModel* m = grid.model();
    struct Case {
        int row, col;
        QString text;
    };
    const Case texts[] = {{0, 0, "R1"},         {0, 1, "1.234,50"},   {1, 1, "-0,00"}, {2, 1, ""},
                          {0, 2, "05/03/2024"}, {1, 2, "29/02/2024"}, {0, 3, ""},      {0, 4, ""}};
    for (const Case& c : texts)
        EXPECT_EQ(m->data(m->index(c.row, c.col)).toString(), c.text) << c.row << "," << c.col;

    const Qt::CheckState checks[] = {Qt::Checked, Qt::Unchecked, Qt::Unchecked};  // Null shows unticked
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(m->data(m->index(row, 3), Qt::CheckStateRole).toInt(), checks[row]) << row;
        const auto icon = qvariant_cast<QIcon>(m->data(m->index(row, 4), Qt::DecorationRole));
        EXPECT_EQ(icon.cacheKey(), statePictures()[static_cast<std::size_t>(row + 1)].cacheKey()) << row;
    }
    area->setValueAt(0, Stato, 7);  // a value with no picture shows nothing
    EXPECT_FALSE(m->data(m->index(0, 4), Qt::DecorationRole).isValid());

    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Data Valuta");
    EXPECT_EQ(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid.columnWidth(0), 80);
}

TEST_F(GridTest, TypedCellsWriteTheWorkAreaAndMarkTheRowChanged) {
    std::vector<int> updated;
    QObject::connect(&grid, &grid::DataGrid::afterColUpdate, &grid, [&](int col) { updated.push_back(col); });
    goTo(1, 1);
    type("1.234,5");
    ASSERT_TRUE(grid.isEditing());
    press(Qt::Key_Return);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(1, Importo), Variant(1234.5));
    EXPECT_EQ(static_cast<int>(area->rowAt(1).status()), wa::StatusChanged);
    EXPECT_EQ(static_cast<int>(area->rowAt(0).status()), wa::StatusRead);
    EXPECT_EQ(updated, std::vector<int>{1});
    EXPECT_EQ(grid.currentColumn(), 2);  // Enter goes on to the next column

    type("1/2/24");
    press(Qt::Key_Return);
    EXPECT_EQ(area->valueAt(1, Data), Variant(Date::fromYmd(2024, 2, 1)));

    // opening a cell and leaving it untouched writes nothing and raises no update
    goTo(0, 0);
    press(Qt::Key_F2);
    ASSERT_TRUE(grid.isEditing());
    press(Qt::Key_Return);
    EXPECT_EQ(static_cast<int>(area->rowAt(0).status()), wa::StatusRead);
    EXPECT_EQ(updated, (std::vector<int>{1, 2}));

    // a text the field cannot hold: the grid's box, the cell stays in edit, the value stays
    goTo(1, 1);
    type("12abc");
    press(Qt::Key_Return);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(area->valueAt(1, Importo), Variant(1234.5));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompts.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             "Il valore \"12abc\" non è valido per la colonna Importo"));
    // a window may silence the box; Esc then drops the text
    QObject::connect(&grid, &grid::DataGrid::dataError, &grid,
                     [](long, const QString&, bool& showMessage) { showMessage = false; });
    EXPECT_FALSE(grid.commitEdit());
    EXPECT_EQ(prompts.messages().size(), 1u);
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(1, Importo), Variant(1234.5));
    EXPECT_EQ(updated.size(), 2u);
}

// A key hook that writes another cell of the row (a sign that clears the row's value
// date) must not cost the key on its way into the cell, however the cell was reached.
TEST_F(GridTest, TheFirstKeyTypedReachesTheCellByTabEnterOrClick) {
    QObject::connect(&grid, &grid::DataGrid::keyPress, &grid, [&](int& key, Qt::KeyboardModifiers) {
        if (key > 0 && key < Qt::Key_Escape && grid.currentColumn() != 3)
            grid.setValue(3, false);
    });
    const struct {
        int col;
        const char* typed;
        Variant expected;
    } kinds[] = {{0, "K", Variant("K")}, {1, "7", Variant(7.0)}, {2, "1/2/24", Variant(Date::fromYmd(2024, 2, 1))}};
    enum Reach { ByTab, ByEnter, ByClick };
    for (const auto& kind : kinds) {
        for (Reach reach : {ByTab, ByEnter, ByClick}) {
            area = makeArea();
            grid.setWorkArea(area);
            const int from = kind.col == 0 ? 1 : kind.col - 1;
            switch (reach) {
            case ByTab:  // out of an open editor, which opens the next cell's editor
                goTo(0, from);
                press(Qt::Key_F2);
                QTest::keyClick(focus(), kind.col == 0 ? Qt::Key_Backtab : Qt::Key_Tab,
                                kind.col == 0 ? Qt::ShiftModifier : Qt::NoModifier);
                break;
            case ByEnter:
                goTo(0, from);
                if (kind.col == 0)
                    goTo(0, 0);
                else
                    press(Qt::Key_Return);
                break;
            case ByClick: click(0, kind.col); break;
            }
            ASSERT_EQ(grid.currentColumn(), kind.col) << kind.col << " reach " << reach;
            type(QString::fromLatin1(kind.typed));
            press(Qt::Key_Return);
            EXPECT_EQ(area->valueAt(0, kind.col), kind.expected) << kind.col << " reach " << reach;
            EXPECT_EQ(area->valueAt(0, Flag), Variant(false)) << kind.col << " reach " << reach;
        }
    }
    // a click on the current cell, left alone, opens it once no double click can follow
    click(1, 0);
    click(1, 0);
    EXPECT_FALSE(grid.isEditing());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_TRUE(grid.isEditing());
}

TEST_F(GridTest, ATabRightAfterACellIsOfferedOpensThatCell) {
    // Tab or Shift+Tab straight after the offer types into the offered cell; the next Tab moves on
    for (Qt::KeyboardModifier shift : {Qt::NoModifier, Qt::ShiftModifier}) {
        area = makeArea();
        grid.setWorkArea(area);
        EXPECT_TRUE(grid.setCurrentRow(1));
        grid.offerCell(0);
        QTest::keyClick(focus(), shift ? Qt::Key_Backtab : Qt::Key_Tab, shift);
        type("Q");
        press(Qt::Key_Tab);
        type("9");
        press(Qt::Key_Return);
        EXPECT_EQ(area->valueAt(1, Codice), Variant("Q")) << shift;
        EXPECT_EQ(area->valueAt(1, 1), Variant(9.0)) << shift;
    }
    // once the user has pressed a key or clicked, Tab moves between cells as ever
    grid.offerCell(0);
    press(Qt::Key_Right);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid.currentColumn(), 2);
    EXPECT_FALSE(grid.isEditing());
    grid.offerCell(0);
    click(1, 0);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid.currentColumn(), 1);
    // an offered cell that cannot be edited lets the Tab move on
    grid.setColumnLocked(0, true);
    grid.offerCell(0);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid.currentColumn(), 1);
}

// Qt's warnings while a test types, caught and given back; the previous handler returns.
class QtWarnings {
public:
    QtWarnings() { previous = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() {
        qInstallMessageHandler(previous);
        texts().clear();
    }
    static QStringList& texts() {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            texts().push_back(text);
    }
    QtMessageHandler previous = nullptr;
};

// A window that refreshes the grid from its work area after each commit (another cell of
// the row written, the rows counted again) must not cost the user's Tab: it leaves the
// committed cell for exactly the next one, open for typing.
TEST_F(GridTest, TabAfterACommittedEditMovesExactlyOneCell) {
    enum Hook { Nothing, WritesTheRow, SyncsTheGrid };
    for (Hook hook : {Nothing, WritesTheRow, SyncsTheGrid}) {
        SCOPED_TRACE(hook);
        area = makeArea();
        grid.setWorkArea(area);
        const QMetaObject::Connection hooked =
            QObject::connect(&grid, &grid::DataGrid::afterColUpdate, &grid, [&, hook](int) {
                if (hook == WritesTheRow)
                    area->setValue(Flag, false);
                if (hook != Nothing) {
                    EXPECT_TRUE(grid.syncFromWorkArea());
                }
            });
        QtWarnings warnings;
        goTo(1, 0);
        type("Q");
        press(Qt::Key_Tab);
        EXPECT_EQ(grid.currentColumn(), 1);
        EXPECT_TRUE(grid.isEditing());
        type("9");
        press(Qt::Key_Tab);
        EXPECT_EQ(grid.currentColumn(), 2);
        type("1/2/24");
        QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(grid.currentColumn(), 1);
        EXPECT_TRUE(grid.isEditing());
        press(Qt::Key_Escape);
        QObject::disconnect(hooked);
        EXPECT_EQ(area->valueAt(1, Codice), Variant("Q"));
        EXPECT_EQ(area->valueAt(1, Importo), Variant(9.0));
        EXPECT_EQ(area->valueAt(1, Data), Variant(Date::fromYmd(2024, 2, 1)));
        EXPECT_EQ(grid.currentRow(), 1);
        EXPECT_TRUE(QtWarnings::texts().isEmpty()) << QtWarnings::texts().join('\n').toStdString();
    }
}

TEST_F(GridTest, HooksRefuseEditsUpdatesAndMoves) {
    QObject::connect(&grid, &grid::DataGrid::beforeColEdit, &grid, [](int col, bool& cancel) { cancel = col == 2; });
    // the code column: refused when blank, upper-cased otherwise
    QObject::connect(&grid, &grid::DataGrid::beforeColUpdate, &grid, [&](int col, bool& cancel) {
        if (col != 0)
            return;
        const QString text = grid.currentCellText().trimmed();
        cancel = text.isEmpty();
        grid.setCurrentCellText(text.toUpper());
    });
    bool blockMoves = false;
    QObject::connect(&grid, &grid::DataGrid::beforeRowColChange, &grid, [&](bool& cancel) { cancel = blockMoves; });

    goTo(0, 2);
    type("1");
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(0, Data), Variant(Date::fromYmd(2024, 3, 5)));

    goTo(0, 0);
    press(Qt::Key_F2);
    press(Qt::Key_Delete);
    press(Qt::Key_Return);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(grid.currentColumn(), 0);
    EXPECT_FALSE(grid.commitEdit());
    click(2, 1);  // nor can the user leave the refused cell
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(area->valueAt(0, Codice), Variant("R1"));

    type("xy");
    press(Qt::Key_Return);
    EXPECT_EQ(area->valueAt(0, Codice), Variant("XY"));
    EXPECT_EQ(static_cast<int>(area->rowAt(0).status()), wa::StatusChanged);

    blockMoves = true;
    click(2, 1);
    press(Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(area->absolutePosition(), 0);
    blockMoves = false;
    click(2, 1);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(area->absolutePosition(), 2);
}

TEST_F(GridTest, AHandlerThatMovesTheCellOverridesTheUsersMove) {
    QObject::connect(&grid, &grid::DataGrid::beforeRowColChange, &grid, [&](bool&) {
        if (grid.currentColumn() == 0) {
            EXPECT_TRUE(grid.setCurrentColumn(2));  // steer the entry past the amount
        }
    });
    goTo(1, 0);
    type("Z");
    press(Qt::Key_Tab);
    EXPECT_EQ(area->valueAt(1, Codice), Variant("Z"));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 2);
    press(Qt::Key_Left);  // from any other column the user's move stands
    EXPECT_EQ(grid.currentColumn(), 1);
}

// A save ends the edit as leaving the cell does: the typed value meets the window's
// leave check, which may derive other cells from it or refuse it.
TEST_F(GridTest, FinishEditPutsTheWrittenCellThroughTheLeaveCheck) {
    int checks = 0;
    std::vector<bool> finishing;
    QObject::connect(&grid, &grid::DataGrid::beforeRowColChange, &grid, [&](bool& cancel) {
        ++checks;
        finishing.push_back(grid.finishingEdit());
        if (grid.currentColumn() != 1)
            return;
        if (grid.value(1).toDouble() > 100) {
            cancel = true;
            return;
        }
        grid.setValue(0, QString("D") + grid.text(1));  // what the check derives
    });
    // Typed and still in edit: refused, the cell back in edit with the keyboard.
    goTo(0, 1);
    type("150");
    ASSERT_TRUE(grid.isEditing());
    EXPECT_FALSE(grid.finishEdit());
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.currentColumn(), 1);
    EXPECT_EQ(grid.currentCellText(), "150,00");
    EXPECT_TRUE(QApplication::focusWidget() && grid.isAncestorOf(QApplication::focusWidget()));
    // Nothing typed since: the refused value is checked again, and refused again.
    EXPECT_FALSE(grid.finishEdit());
    EXPECT_EQ(checks, 2);
    press(Qt::Key_Escape);

    // Refused by the check on Tab: the next save still meets it.
    goTo(1, 1);
    type("200");
    press(Qt::Key_Tab);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(grid.currentColumn(), 1);
    EXPECT_FALSE(grid.finishEdit());
    EXPECT_EQ(checks, 4);
    grid.selectCellText(0, int(grid.currentCellText().size()));
    type("50");
    EXPECT_TRUE(grid.finishEdit());
    EXPECT_EQ(checks, 5);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(1, Importo), Variant(50.0));
    EXPECT_EQ(area->valueAt(1, Codice), Variant("D50,00"));
    // Passed: until the next write there is nothing to check.
    EXPECT_TRUE(grid.finishEdit());
    EXPECT_EQ(checks, 5);
    goTo(2, 0);
    EXPECT_TRUE(grid.finishEdit());
    EXPECT_EQ(checks, 5);
    // A cell passed on leaving it is not checked again.
    goTo(2, 1);
    type("7");
    press(Qt::Key_Tab);
    EXPECT_EQ(checks, 6);
    EXPECT_TRUE(grid.finishEdit());
    EXPECT_EQ(checks, 6);
    EXPECT_EQ(finishing, (std::vector<bool>{true, true, false, true, true, false}));
}

// A written value its check refuses stays pending: a move in code does not pass it, and
// Esc puts its row back as it was (what the check derived included) for the window to follow.
TEST_F(GridTest, ARefusedValueHoldsMovesInCodeUntilEscPutsItsRowBack) {
    int checks = 0;
    QObject::connect(&grid, &grid::DataGrid::beforeRowColChange, &grid, [&](bool& cancel) {
        if (grid.currentColumn() != 1) return;
        ++checks;
        grid.setValue(0, QString("D") + grid.text(1));  // derived before the test, as the windows do
        cancel = grid.value(1).toDouble() > 100;
    });
    std::vector<int> pending, restored;
    QObject::connect(&grid, &grid::DataGrid::cellPending, &grid, [&](int col) { pending.push_back(col); });
    QObject::connect(&grid, &grid::DataGrid::cellRestored, &grid, [&](int col) { restored.push_back(col); });
    goTo(0, 1);
    type("150");
    EXPECT_FALSE(grid.finishEdit());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(area->valueAt(0, Codice), Variant("D150,00"));
    EXPECT_EQ(pending, std::vector<int>{1});
    // The window's own move meets the check, is refused and leaves the cell in edit.
    QApplication::processEvents();
    EXPECT_FALSE(grid.setCurrentColumn(2));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(grid.currentColumn(), 1);
    EXPECT_TRUE(grid.isEditing());
    // Esc: the cell and what its check wrote back as stored, the row's state too.
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(0, Importo), Variant(1234.5));
    EXPECT_EQ(area->valueAt(0, Codice), Variant("R1"));
    EXPECT_EQ(area->rowAt(0).status(), wa::StatusRead);
    EXPECT_EQ(restored, std::vector<int>{1});
    EXPECT_FALSE(grid.hasTypedValue());
    EXPECT_TRUE(grid.setCurrentColumn(2));  // nothing pending: no check
    EXPECT_EQ(grid.currentColumn(), 2);
    EXPECT_EQ(checks, 2);
    // dropPendingCells does the same for every refused cell, wherever the cursor is.
    goTo(1, 1);
    type("300");
    EXPECT_FALSE(grid.finishEdit());
    grid.dropPendingCells();
    EXPECT_EQ(area->valueAt(1, Importo), Variant(-0.004));
    EXPECT_EQ(area->valueAt(1, Codice), Variant("R2"));
    EXPECT_TRUE(grid.finishEdit());
}

// The cursor placed in code outside a hook, with a value in edit or written and refused:
// the value meets its check and a refusal keeps it, its cell and the keyboard, in a build
// without assertions too; a value that passes lets the cursor go.
TEST_F(GridTest, PlacingTheCursorNeverDropsNorPassesByAValueTyped) {
    QObject::connect(&grid, &grid::DataGrid::beforeRowColChange, &grid, [&](bool& cancel) {
        if (grid.currentColumn() == 1) cancel = grid.value(1).toDouble() > 100;
    });
    struct Case {
        const char* typed;
        bool written;  // written and refused before the cursor is placed, else still in edit
        int rowAfter;
    };
    for (const Case& c : {Case{"150", false, 0}, Case{"150", true, 0}, Case{"50", false, 1}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.written ? " written" : " in edit"));
        QApplication::processEvents();  // no refusal of the events before
        goTo(0, 1);
        type(c.typed);
        if (c.written) {
            EXPECT_FALSE(grid.finishEdit());
        }
        grid.placeCursor(1);
        EXPECT_EQ(grid.currentRow(), c.rowAfter);
        if (c.rowAfter == 0) {
            EXPECT_TRUE(grid.isEditing());
            EXPECT_TRUE(grid.currentCellText().startsWith(QString(c.typed))) << grid.currentCellText().toStdString();
            press(Qt::Key_Escape);
        }
        EXPECT_EQ(area->valueAt(0, Importo), c.rowAfter == 0 ? Variant(1234.5) : Variant(50.0));
        grid.dropPendingCells();
    }
}

// A row asked from a paged view while the grid's cell holds a refused value: the grid
// stays on the refused cell, and the view follows the grid, not the row it was asked for.
TEST_F(GridTest, APagedViewStaysOnTheGridsRowWhenTheMoveIsRefused) {
    QObject::connect(&grid, &grid::DataGrid::beforeRowColChange, &grid, [&](bool& cancel) {
        cancel = grid.currentColumn() == 1 && grid.value(1).toDouble() > 100;
    });
    grid::PagedView paged(&grid);
    paged.show();
    goTo(0, 1);
    type("150");
    EXPECT_FALSE(grid.finishEdit());
    QApplication::processEvents();
    paged.setCurrentIndex(paged.model()->index(0, 1));
    QApplication::processEvents();
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(paged.currentIndex().column(), 0);
}

// A refused value in a row a verb then marks deleted: nothing holds up a save or a move in
// code, Esc puts the value back and leaves the row deleted; restored, the row is checked
// again. dropRowCells() puts a row's cells back for a verb that takes it out.
TEST_F(GridTest, ARowMarkedDeletedHoldsUpNothingAndStaysDeleted) {
    int checks = 0;
    QObject::connect(&grid, &grid::DataGrid::beforeRowColChange, &grid, [&](bool& cancel) {
        if (grid.currentColumn() != 1) return;
        ++checks;
        cancel = grid.value(1).toDouble() > 100;
    });
    goTo(0, 1);
    type("150");
    EXPECT_FALSE(grid.finishEdit());
    EXPECT_FALSE(grid.setCurrentColumn(2));  // the move in code tells its caller
    area->setStatusAt(0, wa::StatusDeleted);
    EXPECT_TRUE(grid.finishEdit());
    EXPECT_TRUE(grid.setCurrentRow(1));
    EXPECT_EQ(checks, 2);
    EXPECT_FALSE(grid.hasTypedValue());
    area->setStatusAt(0, wa::StatusChanged);  // restored: its value meets the check again
    EXPECT_FALSE(grid.finishEdit());
    EXPECT_EQ(checks, 3);
    area->setStatusAt(0, wa::StatusDeleted);
    goTo(0, 1);
    press(Qt::Key_Escape);
    EXPECT_EQ(area->valueAt(0, Importo), Variant(1234.5));
    EXPECT_EQ(area->rowAt(0).status(), wa::StatusDeleted);

    std::vector<int> restored;
    QObject::connect(&grid, &grid::DataGrid::cellRestored, &grid, [&](int col) { restored.push_back(col); });
    goTo(1, 1);
    type("300");
    EXPECT_FALSE(grid.finishEdit());
    grid.dropRowCells(1);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(1, Importo), Variant(-0.004));
    EXPECT_EQ(area->rowAt(1).status(), wa::StatusRead);
    EXPECT_EQ(restored, std::vector<int>{1});
    EXPECT_TRUE(grid.finishEdit());
}

TEST_F(GridTest, KeyHookSwallowsAndReplacesKeysInTheGridAndTheEditor) {
    bool swallowEnter = true;
    QObject::connect(&grid, &grid::DataGrid::keyPress, &grid, [&](int& key, Qt::KeyboardModifiers) {
        if (key == 'x' || (key == Qt::Key_Return && swallowEnter))
            key = 0;
        else if (key == 'a')
            key = 'A';
    });
    goTo(0, 0);
    type("xaxb");  // the first x never starts an edit; the second is typed into the editor
    press(Qt::Key_Return);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(area->valueAt(0, Codice), Variant("R1"));
    swallowEnter = false;
    press(Qt::Key_Return);
    EXPECT_EQ(area->valueAt(0, Codice), Variant("Ab"));
}

// A key reaching the grid while its cell is in edit goes to the editor once, whether the
// editor can take the focus or not (another window active): a key the editor leaves
// unused is then the grid's, as in an active window, and is never passed back again.
TEST_F(GridTest, AKeyToTheGridInEditReachesTheEditorOnceInAnInactiveWindowToo) {
    int hooked = 0;
    QObject::connect(&grid, &grid::DataGrid::keyPress, &grid, [&](int&, Qt::KeyboardModifiers) { ++hooked; });
    QWidget other;
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "window active" : "another window active");
        area = makeArea();
        grid.setWorkArea(area);
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        goTo(1, 0);
        press(Qt::Key_F2);
        ASSERT_TRUE(grid.isEditing());
        if (!active) {
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            ASSERT_FALSE(grid.isActiveWindow());
        }
        // the keyboard's keys go to the editor; with the window not active, to the grid
        QWidget* target = active ? focus() : &grid;
        hooked = 0;
        QTest::keyClick(target, Qt::Key_Z);  // taken by the editor
        QTest::keyClick(target, Qt::Key_Up);  // left unused by the editor: the grid's move
        EXPECT_EQ(hooked, 2);
        EXPECT_EQ(grid.currentRow(), 0);
        EXPECT_EQ(area->valueAt(1, Codice), Variant("z"));  // F2 selects the text: typing replaces it
        other.hide();
    }
}

TEST_F(GridTest, CheckBoxesToggleThroughTheHooksWhileEditsAreAllowed) {
    std::vector<int> updated;
    QObject::connect(&grid, &grid::DataGrid::afterColUpdate, &grid, [&](int col) { updated.push_back(col); });
    goTo(1, 3);
    press(Qt::Key_Space);
    EXPECT_EQ(area->valueAt(1, Flag), Variant(true));
    EXPECT_EQ(static_cast<int>(area->rowAt(1).status()), wa::StatusChanged);
    EXPECT_EQ(updated, std::vector<int>{3});

    grid.setAllowEdits(false);
    press(Qt::Key_Space);
    goTo(1, 0);
    type("Z");
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(1, Flag), Variant(true));
    EXPECT_EQ(area->valueAt(1, Codice), Variant("R2"));
}

// A pop-up goes under a row, or skips rows below it, and opens above the row when it
// would pass the bottom it is given; a row off screen places nothing.
TEST_F(GridTest, RowRectanglePlacesAPopUpUnderOrAboveARow) {
    const QPoint at = grid.pos();  // the pop-up shares the grid's parent (here the screen)
    const QRect first = grid.rowRect(0);
    const QRect second = grid.rowRect(1);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.top(), grid.horizontalHeader()->geometry().bottom() + 1);
    EXPECT_EQ(second.top(), first.bottom() + 1);
    const int h = first.height();
    struct Case {
        int row, skip, bottom;
        int top;  // in the grid's own coordinates
    };
    const Case cases[] = {
        {0, 0, 1000, first.bottom() + 1},       // under the row
        {0, 1, 1000, first.bottom() + 1 + h},   // under the row after it
        {1, 0, at.y() + second.bottom() + 50, second.top() - 100},  // no room below: above the row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.skip);
        const QRect place = grid.popupRect(c.row, 30, QSize(200, 100), c.skip, c.bottom);
        EXPECT_EQ(place.topLeft(), at + QPoint(30, c.top));
        EXPECT_EQ(place.size(), QSize(200, 100));
    }
    EXPECT_TRUE(grid.rowRect(5).isEmpty());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.resize(700, first.bottom() + 2);  // room for one row only
    grid.scrollTo(grid.model()->index(2, 0));
    EXPECT_TRUE(grid.rowRect(0).isEmpty());
    EXPECT_TRUE(grid.popupRect(0, 0, QSize(10, 10), 0, 1000).isEmpty());
}

// The button shows in the current cell of its column while the window has it on; a
// click on it names the cell and starts no edit.
TEST_F(GridTest, CellButtonOfTheCurrentCellSwitchedPerRow) {
    auto cols = makeColumns();
    cols[0].button = true;
    grid.setColumns(cols);
    std::vector<std::pair<int, int>> pressed;
    QObject::connect(&grid, &grid::DataGrid::cellButtonClicked, &grid,
                     [&](int row, int col) { pressed.emplace_back(row, col); });
    goTo(1, 0);
    EXPECT_TRUE(grid.cellButtonRect(0, 0).isEmpty());  // not the current cell
    EXPECT_TRUE(grid.cellButtonRect(1, 1).isEmpty());  // no button in that column
    const QRect button = grid.cellButtonRect(1, 0);
    ASSERT_FALSE(button.isEmpty());
    EXPECT_TRUE(grid.visualRect(grid.tableModel()->index(1, 0)).contains(button));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button.center());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_FALSE(grid.isEditing());

    grid.setCellButtonOn(0, false);  // this row has none
    EXPECT_FALSE(grid.cellButtonOn(0));
    EXPECT_TRUE(grid.cellButtonRect(1, 0).isEmpty());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(pressed.size(), 1u);
    grid.setCellButtonOn(0, true);
    EXPECT_EQ(grid.cellButtonRect(1, 0), button);
}

// A caption line above the headings moves the headings and rows down, and goes again.
TEST_F(GridTest, CaptionLineAboveTheHeadings) {
    const QRect before = grid.rowRect(0);
    const int headerTop = grid.horizontalHeader()->geometry().top();
    grid.setCaption("Dettaglio Movimenti del 05/03/2024");
    EXPECT_EQ(grid.caption(), "Dettaglio Movimenti del 05/03/2024");
    const auto* label = grid.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    const int line = grid.horizontalHeader()->geometry().top() - headerTop;
    EXPECT_GT(line, 0);
    EXPECT_EQ(label->geometry().bottom() + 1, grid.horizontalHeader()->geometry().top());
    EXPECT_EQ(grid.rowRect(0).top(), before.top() + line);
    grid.setCaption({});
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(grid.rowRect(0), before);
}

TEST_F(GridTest, DoubleClickRightClickAndTipsNameTheirRow) {
    std::vector<int> doubled;
    QObject::connect(&grid, &grid::DataGrid::rowDoubleClicked, &grid, [&](int row) { doubled.push_back(row); });
    std::vector<std::pair<Qt::MouseButton, int>> downs;
    QObject::connect(&grid, &grid::DataGrid::mouseDown, &grid,
                     [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { downs.emplace_back(b, grid.currentRow()); });
    click(2, 0);  // the widget-level double click of QTest comes without its first click
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(2, 0));
    EXPECT_EQ(doubled, std::vector<int>{2});
    EXPECT_FALSE(grid.isEditing());  // a double click marks rows, it does not edit
    click(1, 1, Qt::RightButton);
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs.back(), std::make_pair(Qt::RightButton, 1));

    std::vector<QString> asked;
    QObject::connect(&grid, &grid::DataGrid::cellTip, &grid, [&](int row, int col, QString& text) {
        asked.push_back(QString("%1,%2:%3").arg(row).arg(col).arg(text));
        if (col == 4)
            text = "Stato " + area->valueAt(row, Stato).toString();
    });
    for (int col : {1, 4}) {
        QHelpEvent tip(QEvent::ToolTip, centre(0, col), grid.viewport()->mapToGlobal(centre(0, col)));
        QApplication::sendEvent(grid.viewport(), &tip);
    }
    EXPECT_EQ(asked, (std::vector<QString>{"0,1:1.234,50", "0,4:"}));
    EXPECT_EQ(QToolTip::text(), "Stato 1");
}

// A grid given a longer tip delay waits the rest of it, over the cell it was asked for;
// the pointer gone from that cell meanwhile shows nothing.
TEST_F(GridTest, ACellTipWaitsForTheGridsDelayOverItsCell) {
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    grid.setCellTipDelay(1000);
    const int wake = grid.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &grid);
    ASSERT_LT(wake, 1000);
    // The cells whose tip was asked for; the platform's own requests, raised as the
    // pointer comes to rest, may add the cell it rests on.
    std::vector<std::pair<int, int>> asked;
    QObject::connect(&grid, &grid::DataGrid::cellTip, &grid, [&](int row, int col, QString& text) {
        asked.emplace_back(row, col);
        text = QStringLiteral("Suggerimento");
    });
    const auto askAt = [&](int row, int col) {
        const QPoint global = grid.viewport()->mapToGlobal(centre(row, col));
        QCursor::setPos(global);
        QHelpEvent tip(QEvent::ToolTip, centre(row, col), global);
        QApplication::sendEvent(grid.viewport(), &tip);
    };
    const auto askedFor = [&](int row, int col) {
        return std::count(asked.begin(), asked.end(), std::make_pair(row, col));
    };
    askAt(0, 1);
    EXPECT_TRUE(asked.empty());  // not yet
    QTRY_COMPARE_WITH_TIMEOUT(askedFor(0, 1), 1, 3000);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Suggerimento"));

    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    askAt(0, 1);
    QCursor::setPos(grid.viewport()->mapToGlobal(centre(2, 0)));  // moved on before the delay ends
    QTest::qWait(1000 - wake + 200);
    EXPECT_EQ(askedFor(0, 1), 1);
    grid.setCellTipDelay(0);
    QToolTip::hideText();
}

TEST_F(GridTest, HeaderClicksReachTheWindowWhichSetsTheSortMark) {
    std::vector<int> clicked;
    QObject::connect(&grid, &grid::DataGrid::headerClicked, &grid, [&](int col) {
        clicked.push_back(col);
        if (col == 0)
            return;  // this column does not sort
        const bool descending = !(grid.sortMarkColumn() == col && grid.sortMarkOrder() == Qt::DescendingOrder);
        grid.setSortMark(col, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        area->sort({{Codice, descending}});
        EXPECT_TRUE(grid.syncFromWorkArea());
    });
    goTo(1, 0);
    type("Z");  // still in edit when the heading is clicked
    QHeaderView* header = grid.horizontalHeader();
    auto clickHeading = [&](int col) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
    };
    clickHeading(1);
    EXPECT_EQ(grid.sortMarkColumn(), 1);
    EXPECT_EQ(grid.sortMarkOrder(), Qt::DescendingOrder);
    const QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->data(m->index(0, 0)).toString() + m->data(m->index(1, 0)).toString() + m->data(m->index(2, 0)).toString(),
              "ZR3R1");
    EXPECT_EQ(grid.currentRow(), 0);  // the edited row, now first
    EXPECT_TRUE(grid.setCurrentColumn(2));
    clickHeading(1);
    EXPECT_EQ(grid.sortMarkOrder(), Qt::AscendingOrder);
    clickHeading(0);
    EXPECT_EQ(clicked, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(grid.sortMarkColumn(), 1);
    EXPECT_EQ(grid.sortMarkOrder(), Qt::AscendingOrder);
    EXPECT_EQ(grid.currentRow(), 2);  // a heading click moves no cell: the sort carried the row
    EXPECT_EQ(grid.currentColumn(), 2);
}

// The mark, as drawn: a triangle pointing the way the rows run (up for ascending), beside
// the caption rather than over it even in a narrow column, and none once new rows are bound.
TEST_F(GridTest, TheSortMarkShowsTheOrderBesideTheCaptionUntilNewRowsAreBound) {
    grid.setColumnWidth(1, 50);
    QHeaderView* header = grid.horizontalHeader();
    auto render = [&](const char* caption, int markColumn, Qt::SortOrder order) {
        grid::Column c = grid.column(1);
        c.caption = QString::fromLatin1(caption);
        c.width = 50;
        grid.setColumn(1, c);
        grid.setSortMark(markColumn, order);
        return header->grab(QRect(header->sectionViewportPosition(1), 0, header->sectionSize(1), header->height()))
            .toImage();
    };
    // the bounding box of the pixels that differ, and the count of them in its top and bottom rows
    struct Diff {
        QRect box;
        int top = 0, bottom = 0;
    };
    auto diff = [](const QImage& a, const QImage& b) {
        Diff d;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    d.box |= QRect(x, y, 1, 1);
        for (int x = d.box.left(); x <= d.box.right(); ++x) {
            d.top += a.pixel(x, d.box.top()) != b.pixel(x, d.box.top());
            d.bottom += a.pixel(x, d.box.bottom()) != b.pixel(x, d.box.bottom());
        }
        return d;
    };
    const QImage plain = render("", -1, Qt::AscendingOrder);
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        const Diff mark = diff(render("", 1, order), plain);
        ASSERT_FALSE(mark.box.isEmpty()) << order;
        if (order == Qt::AscendingOrder)
            EXPECT_LT(mark.top, mark.bottom);
        else
            EXPECT_GT(mark.top, mark.bottom);
        const Diff caption = diff(render("Segno", 1, order), render("", 1, order));
        ASSERT_FALSE(caption.box.isEmpty()) << order;
        EXPECT_FALSE(caption.box.intersects(mark.box)) << order;
    }

    grid.setSortMark(1, Qt::DescendingOrder);
    EXPECT_TRUE(grid.syncFromWorkArea());  // the window's own sort keeps it
    EXPECT_EQ(grid.sortMarkColumn(), 1);
    grid.setWorkArea(makeArea());
    EXPECT_EQ(grid.sortMarkColumn(), -1);
}

TEST_F(GridTest, CurrentRowFollowsTheWorkAreaBothWays) {
    click(2, 0);
    EXPECT_EQ(area->absolutePosition(), 2);

    area->moveFirst();
    EXPECT_TRUE(grid.syncFromWorkArea());
    EXPECT_EQ(grid.currentRow(), 0);

    area->addNew();
    area->setValue(Codice, "R4");
    EXPECT_TRUE(grid.syncFromWorkArea());
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.text(0), "R4");

    area->sort({{Codice, true}});  // the new row stays current, now first
    EXPECT_TRUE(grid.syncFromWorkArea());
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.text(0), "R4");
    EXPECT_EQ(grid.model()->data(grid.model()->index(3, 0)).toString(), "R1");

    area->moveFirst();
    area->deleteRow();
    EXPECT_TRUE(grid.syncFromWorkArea());
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.text(0), "R3");

    // rows reordered in code under an open edit: the edit is dropped, not written into another row
    goTo(2, 0);
    type("Q");
    area->sort({{Codice, false}});
    EXPECT_TRUE(grid.syncFromWorkArea());
    EXPECT_FALSE(grid.isEditing());
    for (int pos = 0; pos < 3; ++pos)
        EXPECT_EQ(area->valueAt(pos, Codice), Variant(QString("R%1").arg(pos + 1))) << pos;
}

TEST_F(GridTest, RebindingShowsTheNewWorkAreaKeepsWidthsAndDropsAnOpenEdit) {
    std::vector<std::pair<int, int>> widths;
    QObject::connect(&grid, &grid::DataGrid::columnWidthChanged, &grid,
                     [&](int col, int width) { widths.emplace_back(col, width); });
    grid.horizontalHeader()->resizeSection(1, 150);
    EXPECT_EQ(widths, (std::vector<std::pair<int, int>>{{1, 150}}));
    grid.setColumnWidth(0, 90);  // the program's width, not the user's: not reported
    EXPECT_EQ(widths.size(), 1u);
    grid.setColumnResizable(2, false);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(2), QHeaderView::Fixed);

    goTo(0, 0);
    type("Q");
    ASSERT_TRUE(grid.isEditing());
    auto other = makeArea("N");
    other->moveLast();
    grid.setWorkArea(other);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(area->valueAt(0, Codice), Variant("R1"));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.text(0), "N3");
    EXPECT_EQ(grid.columnWidth(0), 90);
    EXPECT_EQ(grid.columnWidth(1), 150);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(2), QHeaderView::Fixed);
    EXPECT_EQ(widths.size(), 1u);  // applying kept widths reports nothing

    grid.setWorkArea(nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
}

}  // namespace

namespace {

TEST(GridFocus, GainedAndCancellableLeaveBetweenControlsOfOneWindow) {
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer usePrompts{prompts};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new grid::DataGrid;
    auto* other = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(other);
    grid->setColumns(makeColumns());
    grid->setWorkArea(makeArea());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    int gained = 0, leaves = 0;
    bool refuse = true;
    QObject::connect(grid, &grid::DataGrid::focusGained, grid, [&] { ++gained; });
    QObject::connect(grid, &grid::DataGrid::beforeFocusLeave, grid, [&](bool& cancel) {
        ++leaves;
        cancel = refuse;
    });

    grid->setFocus();
    EXPECT_EQ(gained, 1);
    // The cell editor is part of the grid: opening it is no leave.
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(leaves, 0);
    other->setFocus();
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(gained, 1);  // taking the focus back is no new arrival
    refuse = false;
    other->setFocus();
    EXPECT_EQ(leaves, 2);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(gained, 1);
}

// Maximised and restored in the main window's area, the window is hidden and shown again
// and Qt moves the focus out of it: the grid is not left, not entered again, and keeps
// the keyboard.
TEST(GridFocus, AChangeOfItsWindowsStateIsNoLeaveAndKeepsTheFocus) {
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer usePrompts{prompts};
    QMdiArea area;
    area.resize(800, 600);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* button = new QPushButton(QStringLiteral("&Altro"));
    auto* grid = new grid::DataGrid;
    layout->addWidget(button);
    layout->addWidget(grid);
    grid->setColumns(makeColumns());
    grid->setWorkArea(makeArea());
    QMdiSubWindow* sub = area.addSubWindow(page);
    sub->resize(400, 300);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    grid->setFocus();

    int gained = 0, leaves = 0;
    QObject::connect(grid, &grid::DataGrid::focusGained, grid, [&] { ++gained; });
    QObject::connect(grid, &grid::DataGrid::beforeFocusLeave, grid, [&](bool&) { ++leaves; });
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"maximised", [sub] { sub->showMaximized(); }},
        {"restored", [sub] { sub->showNormal(); }},
        {"maximised again", [sub] { sub->showMaximized(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        QTest::qWait(20);
        EXPECT_EQ(leaves, 0);
        EXPECT_EQ(gained, 0);
        EXPECT_TRUE(grid->hasFocus());
    }
    // The user's own move still is one.
    button->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(leaves, 1);
}

}  // namespace

TEST_F(GridTest, ABoundDropDownListOffersTheFilteredRowsAndPutsTheChoiceInTheCell) {
    auto list = std::make_shared<grid::DropDownList>();
    list->area = std::make_shared<wa::WorkArea>(
        std::vector<wa::FieldDef>{{"Codice", wa::FieldType::Text, 12}, {"Nome", wa::FieldType::Text, 20}});
    for (const auto& [code, name] : {std::pair{"A1", "Alfa"}, {"B2", "Beta"}, {"C3", "Gamma"}}) {
        list->area->addLoaded();
        list->area->setValue(0, QString::fromLatin1(code));
        list->area->setValue(1, QString::fromLatin1(name));
    }
    list->area->setFilter([](const wa::RowRef& r) { return r.getText(0) != "B2"; });
    list->columns.resize(2);
    list->columns[0].field = "Codice";
    list->columns[1].field = "Nome";
    list->valueField = "Codice";
    grid::Column col = grid.column(0);
    col.list = list;
    grid.setColumn(0, col);
    std::vector<std::pair<int, bool>> closes;
    QObject::connect(&grid, &grid::DataGrid::dropDownClosed,
                     [&](int c, bool chosen) { closes.emplace_back(c, chosen); });

    // Esc closes without a choice; the cell keeps its value.
    goTo(1, 0);
    press(Qt::Key_F4);
    ASSERT_TRUE(grid.isDropDownOpen());
    QTest::keyClick(grid.dropDownGrid(), Qt::Key_Escape);
    EXPECT_FALSE(grid.isDropDownOpen());
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0], std::make_pair(0, false));
    EXPECT_EQ(area->rowAt(1).getText(Codice), "R2");

    // Alt+Down opens it on the first row; Down skips the filtered row; Enter chooses.
    QTest::keyClick(focus(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(grid.isDropDownOpen());
    EXPECT_EQ(grid.dropDownGrid()->model()->rowCount(), 2);
    EXPECT_EQ(grid.dropDownGrid()->currentRow(), 0);
    QTest::keyClick(grid.dropDownGrid(), Qt::Key_Down);
    QTest::keyClick(grid.dropDownGrid(), Qt::Key_Return);
    EXPECT_FALSE(grid.isDropDownOpen());
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[1], std::make_pair(0, true));
    EXPECT_EQ(list->area->getText(1), "Gamma");  // the handler reads the chosen row
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(grid.currentCellText(), "C3");
    press(Qt::Key_Return);
    EXPECT_EQ(area->rowAt(1).getText(Codice), "C3");

    // Reopened on the cell's value.
    goTo(1, 0);
    press(Qt::Key_F4);
    ASSERT_TRUE(grid.isDropDownOpen());
    EXPECT_EQ(grid.dropDownGrid()->currentRow(), 1);
    QTest::keyClick(grid.dropDownGrid(), Qt::Key_Escape);
}

// A list opened near the bottom of the screen opens over its cell, inside the screen,
// every heading whole.
TEST_F(GridTest, ADropDownListOpensInsideTheScreenWithItsHeadingsWhole) {
    auto list = std::make_shared<grid::DropDownList>();
    list->area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {"Descrizione", wa::FieldType::Text, 64}, {"ID", wa::FieldType::Int64}, {"Codice", wa::FieldType::Text, 12}});
    for (int i = 0; i < 12; ++i) {
        list->area->addLoaded();
        list->area->setValue(0, QString("Tabella %1").arg(i));
        list->area->setValue(1, i);
        list->area->setValue(2, QString("T%1").arg(i));
    }
    list->columns.resize(3);
    const char* fields[] = {"Descrizione", "ID", "Codice"};
    for (int c = 0; c < 3; ++c) {
        list->columns[std::size_t(c)].field = fields[c];
        list->columns[std::size_t(c)].caption = QString("Intestazione lunga di %1").arg(fields[c]);
        list->columns[std::size_t(c)].width = 30;
    }
    list->valueField = "Descrizione";
    grid::Column col = grid.column(0);
    col.list = list;
    grid.setColumn(0, col);

    const QRect room = grid.screen()->availableGeometry();
    grid.move(room.right() - 300, room.bottom() - 150);
    QCoreApplication::processEvents();
    goTo(2, 0);
    ASSERT_TRUE(grid.openDropDown());
    grid::DataGrid* popup = grid.dropDownGrid();
    const QRect shown = popup->geometry();
    EXPECT_TRUE(room.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    const QRect cell = grid.visualRect(grid.tableModel()->index(2, 0));
    EXPECT_LT(shown.bottom(), grid.viewport()->mapToGlobal(cell.topLeft()).y());  // over the cell
    int columns = 0;
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(popup->columnWidth(c), popup->horizontalHeader()->sectionSizeHint(c)) << c;
        columns += popup->columnWidth(c);
    }
    EXPECT_GE(popup->viewport()->width(), columns);  // beside the scroll bar
    QTest::keyClick(popup, Qt::Key_Escape);
}

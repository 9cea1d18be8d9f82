/*
 * Counts the records of the open account database and shows five figures in a read-only dialog.
 * The constructor builds the boxes and then runs the count, which takes the account connection
 * from the environment and fills one structure step by step. That structure is shared by the
 * counting and the display, so a failure halfway still leaves figures to show.
 */
#include "database/frmVORDBRiepilogo.h"
#include "database/tool_button.h"
#include "shell/window_frame.h"

#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace database {

namespace {

// The table name is joined into the SQL text, as a name cannot be a bound parameter; callers here
// pass literals.
long long countRows(db::Connection& conn, const char* table) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong();
}

}  // namespace

void contaRegistrazioni(db::Connection* conto, Registrazioni& into) {
    // Reset before the connection check, so even a refused call leaves the defaults, 14 for the
    // database and the total, and no earlier counts.
    into = Registrazioni{};
    if (!conto || !conto->isOpen())
        throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
    into.movimenti = countRows(*conto, "VOR_Movimenti");
    into.totale += into.movimenti;
    // Each count is stored and added to the total before the next query, so an error keeps the
    // finished ones. With 120 movements, 3 tables and 40 rows, interessi goes from 3 to 43 and
    // totale ends at 14 + 120 + 43 = 177.
    const long long tables = countRows(*conto, "VOR_InteressiT");
    into.interessi = tables;
    into.totale += tables;
    const long long rows = countRows(*conto, "VOR_InteressiR");
    into.interessi += rows;
    into.totale += rows;
}

}  // namespace database

// Its frame as designed: the frame's width plus 100, its height plus 450.
constexpr int kFrameWidth = 2595;
constexpr int kFrameHeight = 2235;
constexpr shell::WindowFrame kFrame{.widthTwips = kFrameWidth + 100,
                                    .heightTwips = kFrameHeight + 450,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true, .heightWithFrame = true};

frmVORDBRiepilogo::frmVORDBRiepilogo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORDBRiepilogo"));
    setWindowTitle(QStringLiteral("VOR - Registrazioni"));
    shell::applyFrame(this, kFrame);
    setModal(true);
    database::setGreyFace(this);

    auto* frame = new QFrame(this);
    modVORComune::placeAt(frame, 0, 0, kFrameWidth, kFrameHeight);
    const char* labels[] = {"Movimenti ", "Interessi", "DataBase", "Altre", "Totale"};
    QFont labelFont(QStringLiteral("Tahoma"), 9);
    QFont numberFont(QStringLiteral("Arial"));
    numberFont.setPointSizeF(11.25);
    numberFont.setBold(true);
    for (int i = 0; i < 5; ++i) {
        // Rows are 420 twips apart: the fifth starts at 1800 and its box ends at 2160, inside the
        // frame's 2235.
        const int top = 120 + i * 420;
        auto* label = new QLabel(QString::fromUtf8(labels[i]), frame);
        label->setFont(labelFont);
        label->setStyleSheet(QStringLiteral("color: blue;"));
        modVORComune::placeAt(label, 150, top + 40, 975, 285);
        auto* box = new QLineEdit(QStringLiteral("0"), frame);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFont(numberFont);
        box->setStyleSheet(QStringLiteral("color: blue; background: #C0C0C0;"));
        modVORComune::placeAt(box, 1140, top, 1215, 360);
        m_text[static_cast<std::size_t>(i)] = box;
    }

    // Must follow the loop: the count writes into the boxes at once, and their pointers are null
    // until then.
    Registrazioni_Conta();
    modVORComune::Form_Centra(this, false);
}

void frmVORDBRiepilogo::Registrazioni_Conta() {
    database::Registrazioni counts;
    counts.totale = 0;  // shown only once counted
    auto show = [this](const database::Registrazioni& c) {
        // Same order as the labels in the constructor; the index alone ties a figure to its box.
        const long long values[] = {c.movimenti, c.interessi, c.database, c.altre, c.totale};
        for (int i = 0; i < 5; ++i)
            m_text[static_cast<std::size_t>(i)]->setText(vb::Format(static_cast<double>(values[i]), u"###,###,##0"));
    };
    show(counts);
    try {
        support::Ambiente env;
        database::contaRegistrazioni(env.ConnConto().get(), counts);
        show(counts);
    } catch (const vb::Error& e) {
        // The counting stops: what was counted before the error stands, the total is never shown.
        counts.totale = 0;
        // Needed because the partial total is already above zero by now: the reset alone puts 14
        // in it.
        show(counts);
        // No line break after the operation.
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        prompt::standardErrorText(e.number(), e.description(),
                                                  QStringLiteral("Calcolo Numero Registrazioni Effettuate "))
                            .chopped(2));
    }
}

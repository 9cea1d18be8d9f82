/*
 * Lets the user pick one format out of at most four table rows and hands the id of the picked row
 * back to the opener. The constructor builds the controls without data; the first show reads the
 * rows through Formati_Mostra, which keeps each row's id in the "tag" property of its radio
 * button. Checking a button, whether by the load or by the user, runs Option1_Click, which
 * recolours the options and copies the tag into Selezionato. Applicazione and Selezionato
 * therefore have to be set before the dialog is shown, and bModificato is read after it closes.
 */
#include "reports/frmVORAllegatiFormatSet.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/record_fields.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kTwips = 15;  // twips per pixel
constexpr long kNoSuchOption = 340;

// Copies just the background and text colours of the label and leaves the rest of the palette
// alone. Auto-fill is switched on because a child widget otherwise does not paint its own
// background, and the window colour would not show.
void setColours(QWidget* w, const QLabel* from) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, from->palette().color(QPalette::Window));
    pal.setColor(QPalette::WindowText, from->palette().color(QPalette::WindowText));
    w->setPalette(pal);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

// The label stays hidden: it only holds a pair of colours, which setColours reads from its palette
// later. Its parent owns it.
QLabel* colourLabel(QWidget* parent, const QColor& text) {
    auto* label = new QLabel(parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, text);
    label->setPalette(pal);
    label->hide();
    return label;
}

}  // namespace

// Its frame as designed: as wide as the frame of its controls and 100 twips, centred.
constexpr shell::WindowFrame kFrame{.widthTwips = 7965 + 100,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true};

frmVORAllegatiFormatSet::frmVORAllegatiFormatSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORAllegatiFormatSet"));
    setWindowTitle(QStringLiteral("VOR - Selezione del Formato"));
    // An opener can hold the dialog on the stack and read its fields after it closes, so closing
    // must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    frame = new QFrame(this);
    frame->setFixedWidth(7965 / kTwips);
    lblTitolo = new QLabel(QStringLiteral("Seleziona il formato desiderato per l'Allegato"), frame);
    lblTitolo->setGeometry(8, 2, frame->width() - 16, 300 / kTwips - 2);
    lblN = colourLabel(this, QColor(0, 0, 255));
    lblS = colourLabel(this, QColor(255, 0, 0));
    for (int k = 0; k < 4; ++k) {
        auto* o = new QRadioButton(frame);
        o->setObjectName(QStringLiteral("Option1_%1").arg(k));
        // Each option takes 495 twips below a title of 300: k = 2 gives (300 + 990) / 15 = 86
        // pixels from the top, with a height of 33.
        o->setGeometry(lblTitolo->x(), (300 + k * 495) / kTwips, frame->width() - 16, 495 / kTwips);
        setColours(o, lblN);
        connect(o, &QRadioButton::toggled, this, [this, k](bool on) {
            // The options share one parent, so checking one unchecks the other and toggled fires
            // for both; only the one turned on is a pick.
            if (on)
                Option1_Click(k);
        });
        Option1[static_cast<std::size_t>(k)] = o;
    }
    cmdOK = new QPushButton(QStringLiteral("&Imposta"), frame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(frame->width() - 120, (300 + 4 * 495) / kTwips + 8, 110, 28);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        bModificato = true;
        accept();
    });
    // bottom() is the last pixel row inside the button: with its top at 160 and a height of 28 it
    // is 187, so the frame becomes 197 pixels high.
    frame->setFixedHeight(cmdOK->geometry().bottom() + 10);
    resize(width(), frame->height());  // as high as its frame; the width is the record's
    shell::applyFrame(this, kFrame);
}

void frmVORAllegatiFormatSet::showEvent(QShowEvent* event) {
    // The rows are read once per dialog object; a later show keeps the list and the pick as they
    // were.
    if (!m_loaded) {
        m_loaded = true;
        bModificato = false;
        for (QRadioButton* o : Option1) {
            o->setEnabled(false);
            o->setProperty("tag", QString());
        }
        Formati_Mostra();
    }
    QDialog::showEvent(event);
}

void frmVORAllegatiFormatSet::resizeEvent(QResizeEvent* event) {
    frame->move(0, 0);
    for (QRadioButton* o : Option1) o->move(lblTitolo->x(), o->y());
    QDialog::resizeEvent(event);
}

void frmVORAllegatiFormatSet::Formati_Mostra() {
    namespace A = schema::VOR_Allegati;
    int n = 0;
    try {
        const db::ConnectionPtr conn = support::Ambiente().ConnInterno();
        if (!conn)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Il DataBase Interno non è aperto"));
        schema::Allegati_Controlla(*conn, Applicazione);
        const vb::Variant numGruppo = conn->scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(A::ALL_NumGruppo, A::name, A::ALL_ID),
            {static_cast<long long>(Selezionato)});
        // With an empty group value the listing is skipped and all the options stay disabled.
        if (!numGruppo.isEmpty()) {
            // A format group is a 16-bit number: a larger one ends the listing with the load box.
            const std::int16_t gruppo = vb::CInt(numGruppo.toDouble());
            db::Query q = conn->query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? ORDER BY %1")
                                          .arg(A::ALL_ID, A::Descrizione, A::name, A::ALL_Applicazione, A::ALL_NumGruppo),
                                      {Applicazione.trimmed().toUpper(), static_cast<long long>(gruppo)});
            while (q.next()) {
                // A fifth row ends the listing with the error box below; the four options already
                // filled stay enabled.
                if (n >= static_cast<int>(Option1.size()))
                    throw vb::Error(kNoSuchOption, QStringLiteral("L'elemento %1 della matrice di controlli non esiste").arg(n));
                QRadioButton* o = Option1[static_cast<std::size_t>(n)];
                const long long id = q.getInt(0);
                o->setText(q.getText(1));
                o->setEnabled(true);
                o->setProperty("tag", QString::number(id));
                // The tag must be in place before this point: setChecked fires toggled at once,
                // and Option1_Click reads the tag back into Selezionato. Without a tag the id
                // would become 0.
                if (id == Selezionato)
                    o->setChecked(true);
                ++n;
            }
        }
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi Trimestrale"),
                        QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nCaricamento Titoli Tabulati")
                            .arg(e.number())
                            .arg(e.description()));
    }
    bModificato = false;
}

void frmVORAllegatiFormatSet::Option1_Click(int k) {
    // The old highlight goes before the new one is set, so picking the option that m_evidenziato
    // already names still ends in the picked colours.
    setColours(Option1[static_cast<std::size_t>(m_evidenziato)], lblN);
    setColours(Option1[static_cast<std::size_t>(k)], lblS);
    m_evidenziato = k;
    // Selezionato follows the click at once, not the confirm button. After a plain close it can
    // differ from the value the opener set, so the opener has to look at bModificato first.
    Selezionato = Option1[static_cast<std::size_t>(k)]->property("tag").toString().toLong();
}

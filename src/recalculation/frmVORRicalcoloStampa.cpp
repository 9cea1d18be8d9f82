#include "recalculation/frmVORRicalcoloStampa.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/modVORComune.h"
#include "shell/report_titles.h"
#include "shell/services.h"
#include "support/ambiente.h"

#include <QFrame>
#include <QPushButton>

namespace {

// The options' colours: the chosen one red, the others blue, on grey.
const QString kScelta = QStringLiteral("QPushButton { color: rgb(255, 0, 0); background: rgb(192, 192, 192); font: 9pt \"Tahoma\"; }");
const QString kAltra = QStringLiteral("QPushButton { color: rgb(0, 0, 255); background: rgb(192, 192, 192); font: 9pt \"Tahoma\"; }");

}  // namespace

frmVORRicalcoloStampa::frmVORRicalcoloStampa(QWidget* parent) : QDialog(parent) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Stampe del Ricalcolo"));
    // A close box only: no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("QDialog { background: rgb(192, 192, 192); }"));
    Frame1 = new QFrame(this);
    Frame1->setGeometry(0, 0, toPixels(5205), toPixels(2835));
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QStringLiteral("Disponibile"), Frame1);
        b->setGeometry(0, i * toPixels(495), toPixels(5175), toPixels(495));
        b->setStyleSheet(kAltra);
        Option1[std::size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), Frame1);
    cmdOK->setGeometry(toPixels(30), toPixels(2100), toPixels(2145), toPixels(705));
    cmdImpostaTitoli = new QPushButton(QStringLiteral("&Impostazioni"), Frame1);
    cmdImpostaTitoli->setGeometry(toPixels(3060), toPixels(2100), toPixels(2145), toPixels(705));
    // The annex editor lives in another part of the program; without it the button has nothing to open.
    cmdImpostaTitoli->setEnabled(shell::services::frmVORAllegatiSet.provided());
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdImpostaTitoli, &QPushButton::clicked, this, [this] { cmdImpostaTitoli_Click(); });

    ok = false;
    Opzioni_CaricaTitoli();
    setFixedSize(Frame1->width() + toPixels(60), Frame1->height() + toPixels(60));
    modVORComune::Form_Centra(this, false);
}

void frmVORRicalcoloStampa::Opzioni_CaricaTitoli() {
    for (QPushButton* b : Option1) {
        b->setText(QStringLiteral("Disponibile"));
        b->setProperty("report", QString());
        b->setEnabled(false);
    }
    std::size_t i = 0;
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        db::Query q = interno->query(QStringLiteral(
            "SELECT Codice, ALL_Titolo, ALL_NumImpostato FROM VOR_Allegati WHERE ALL_Applicazione = 'VOR' AND "
            "ALL_Elaborazione = 'BATABRICAL' AND ALL_NumImpostato <> '-1' "
            "ORDER BY ALL_NumImpostato COLLATE BINARY, ALL_NumGruppo ASC"));
        while (q.next()) {
            if (i >= Option1.size())
                throw vb::Error(9, QStringLiteral("Indice non compreso nell'intervallo"));
            const QString titolo = modVORMain::Titolo_Conto(q.value(1).toString().trimmed());
            const QString numero = q.value(2).toString().trimmed();
            QPushButton* b = Option1[i];
            b->setText(numero.isEmpty() ? titolo : titolo + QStringLiteral(" (") + numero + QStringLiteral(")"));
            m_titoli[i] = titolo;
            m_allegati[i] = numero;
            b->setProperty("report", q.value(0).toString().trimmed().toUpper());
            b->setEnabled(true);
            ++i;
        }
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Ricalcolo"),
                        QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nCaricamento Titoli Tabulati")
                            .arg(e.number())
                            .arg(e.description()));
    }
}

void frmVORRicalcoloStampa::Option1_Click(int index) {
    Option1[std::size_t(m_scelta)]->setStyleSheet(kAltra);
    Option1[std::size_t(index)]->setStyleSheet(kScelta);
    m_scelta = index;
}

void frmVORRicalcoloStampa::cmdOK_Click() {
    iReport = m_scelta;
    Titolo = m_titoli[std::size_t(m_scelta)];
    Allegato = m_allegati[std::size_t(m_scelta)];
    Report = Option1[std::size_t(m_scelta)]->property("report").toString().trimmed().toUpper();
    ok = true;
    accept();
}

void frmVORRicalcoloStampa::cmdImpostaTitoli_Click() {
    shell::services::frmVORAllegatiSet(this, QStringLiteral("VOR"));
    Opzioni_CaricaTitoli();
}

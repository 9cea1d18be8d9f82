#include "recalculation/frmVORRicalcoloGrafico.h"

#include "platform/chart_view.h"
#include "platform/date_picker.h"
#include "platform/prompt.h"
#include "recalculation/day_table.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/chart_settings.h"
#include "shell/field_validation.h"
#include "shell/frmVORGraficiSet.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace Ric = recalc::Ric;

namespace recalc {

chart::DataTable datiGrafico(wa::WorkArea& rows, vb::Date dal, vb::Date al, bool soloCapitalizzati,
                             const std::array<bool, kCurveGrafico>& curve, const std::function<void(int, int)>& step) {
    const long long da = dal.serial(), a = al.serial();
    rows.clearFilter();
    rows.setFilter([=](const wa::RowRef& r) {
        const long long g = r.getInt(Ric::XXX_GiornoSeriale);
        return g >= da && g <= a && (!soloCapitalizzati || r.getInt(Ric::XXX_Capitalizzazione) != 0);
    });
    const int n = rows.recordCount();
    chart::DataTable table(n, kCurveGrafico);
    for (int i = 0; i < n; ++i) {
        const wa::RowRef r = rows.rowAt(i);
        if (r.getText(Ric::XXX_DataValuta) == QLatin1String("TOTALI")) break;
        table.setLabel(i, r.getText(Ric::XXX_DataValuta));
        if (curve[0]) table.setValue(i, 0, r.getDouble(Ric::XXX_VESaldi));
        if (curve[1]) {
            const QString cap = r.getText(Ric::XXX_VEInteressiCap).trimmed();
            table.setValue(i, 1, cap.isEmpty() ? 0.0 : vb::ParseNumber(cap).value_or(0));
        }
        if (curve[2]) table.setValue(i, 2, r.getDouble(Ric::XXX_VEInteresseC));
        if (curve[3]) table.setValue(i, 3, r.getDouble(Ric::XXX_VEInteresseD));
        if (step) step(i + 1, n);
    }
    return table;
}

}  // namespace recalc

namespace {

struct Curva {
    const char* nome;
    QColor colore;
};
const Curva kCurve[recalc::kCurveGrafico] = {
    {"SALDI", QColor(255, 0, 0)},
    {"INTERESSI CAPITALIZZATI", QColor(0, 0, 255)},
    {"INTERESSI CREDITO", QColor(0, 255, 0)},
    {"INTERESSI DEBITO", QColor(255, 255, 0)},
};

struct Tipo {
    const char* voce;
    chart::Type tipo;
};
const Tipo kTipi[] = {
    {"Linee 2D", chart::Type::Line},   {"BarGraf 2D", chart::Type::Bar},   {"Area 2D", chart::Type::Area},
    {"Torta 2D", chart::Type::Pie},    {"Step 2D", chart::Type::Step},     {"Linee 3D", chart::Type::Line3D},
    {"BarGraf 3D", chart::Type::Bar3D}, {"Area 3D", chart::Type::Area3D}, {"Step 3D", chart::Type::Step3D},
};

vb::Date dateOf(const wa::RowRef& r) { return vb::Date(static_cast<std::int32_t>(r.getInt(Ric::XXX_GiornoSeriale))); }

QString keyText(db::Connection& c, const char* code) {
    return modVORComune::Chiave_Leggi(c, QLatin1String(code), modVORComune::KeyText).toString().trimmed();
}

}  // namespace

frmVORRicalcoloGrafico::frmVORRicalcoloGrafico(QWidget* parent) : QDialog(parent) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Visualizzazione Grafica Ricalcolo "));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    frmTestata = new QFrame(this);
    frmTestata->setMinimumHeight(toPixels(1185));
    auto* h = new QGridLayout(frmTestata);
    h->setContentsMargins(4, 2, 4, 2);

    List1 = new QListWidget(frmTestata);
    List1->setToolTip(QStringLiteral("Consente di Includere/Escludere le Curve"));
    for (const Curva& c : kCurve) {
        auto* item = new QListWidgetItem(QString::fromLatin1(c.nome), List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    List1->setMinimumWidth(List1->fontMetrics().horizontalAdvance(QStringLiteral("INTERESSI CAPITALIZZATI")) + 48);
    List1->setMaximumHeight(toPixels(1185) - 8);
    h->addWidget(List1, 0, 0, 3, 1);

    cmbTipoGrafico = new QComboBox(frmTestata);
    cmbTipoGrafico->setToolTip(QStringLiteral("Consente di modificare il tipo di grafico"));
    h->addWidget(cmbTipoGrafico, 0, 1);
    cmdImposta = new QPushButton(QStringLiteral("&Impostazioni"), frmTestata);
    cmdImposta->setToolTip(QStringLiteral("Apre la finestra di impostazione di dettaglio"));
    h->addWidget(cmdImposta, 1, 1);

    // The scale boxes and the pickers in one borderless frame, the automatic scale below the boxes.
    auto* scala = new QFrame(frmTestata);
    auto* s = new QGridLayout(scala);
    s->setContentsMargins(0, 0, 0, 0);
    lblInizioScala = new QLabel(QStringLiteral("Inizio Scala"), scala);
    lblFineScala = new QLabel(QStringLiteral("Fine Scala"), scala);
    txtInizioScala = new QLineEdit(scala);
    txtFineScala = new QLineEdit(scala);
    txtInizioScala->setToolTip(QStringLiteral("Valore di Inizio Scala (solo se Scala Automatica NON impostata)"));
    txtFineScala->setToolTip(QStringLiteral("Valore di Fondo Scala (solo se Scala Automatica NON impostata)"));
    for (QLineEdit* t : {txtInizioScala, txtFineScala}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setEnabled(false);
        t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("-9.999.999,99")) + 12);
    }
    DTPicker1 = new datepicker::DTPicker(scala);
    DTPicker2 = new datepicker::DTPicker(scala);
    DTPicker1->setToolTip(QStringLiteral("Data di Inizio Visualizzazione"));
    for (datepicker::DTPicker* p : {DTPicker1, DTPicker2}) {
        p->setEnabled(false);
        p->setMinimumWidth(p->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 24);
    }
    s->addWidget(lblInizioScala, 0, 0);
    s->addWidget(txtInizioScala, 0, 1);
    s->addWidget(DTPicker1, 0, 2);
    s->addWidget(lblFineScala, 1, 0);
    s->addWidget(txtFineScala, 1, 1);
    s->addWidget(DTPicker2, 1, 2);
    const char* checks[] = {"Mostra Legenda", "Mostra Titolo", "Mostra Griglia X", "Mostra Griglia Y", "Scala Automatica"};
    const char* tips[] = {"Consente di Visualizzare/Nascondere la Legenda delle Curve",
                          "Consente di Visualizzare/Nascondere il Titolo del Grafico",
                          "Consente di Visualizzare/Nascondere la griglia dell'Asse X",
                          "Consente di Visualizzare/Nascondere la griglia dell'Asse Y",
                          "Imposta/Rimuove il calcolo automatico dei valori di Inizio/Fine Scala"};
    for (int i = 0; i < 5; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(checks[i]), i == 4 ? scala : frmTestata);
        Check1[i]->setToolTip(QString::fromUtf8(tips[i]));
        Check1[i]->setChecked(true);
        connect(Check1[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    }
    s->addWidget(Check1[4], 2, 0, 1, 2);
    h->addWidget(scala, 0, 2, 3, 1);
    h->addWidget(Check1[1], 0, 3);
    h->addWidget(Check1[0], 1, 3);
    h->addWidget(Check1[2], 0, 4);
    h->addWidget(Check1[3], 1, 4);

    ProgressBar1 = new QProgressBar(frmTestata);
    ProgressBar1->hide();
    h->addWidget(ProgressBar1, 2, 1, 1, 4);
    cmdRurirido = new QPushButton(QStringLiteral("&Rurirido"), frmTestata);
    cmdRurirido->setToolTip(QStringLiteral("Rurirido il Grafico"));
    cmdStampa = new QPushButton(QStringLiteral("&Stampa"), frmTestata);
    cmdStampa->setEnabled(false);
    for (QPushButton* b : {cmdRurirido, cmdStampa}) b->setMinimumSize(toPixels(1215), toPixels(885));
    h->setColumnStretch(5, 1);
    h->addWidget(cmdRurirido, 0, 6, 2, 1);
    h->addWidget(cmdStampa, 0, 7, 2, 1);
    layout->addWidget(frmTestata);

    frmGrafico = new QFrame(this);
    auto* g = new QVBoxLayout(frmGrafico);
    g->setContentsMargins(0, 0, 0, 0);
    MSChart1 = new chart::ChartView(frmGrafico);
    g->addWidget(MSChart1);
    layout->addWidget(frmGrafico, 1);
    resize(toPixels(12000), toPixels(8000));

    m_fields = new shell::FieldValidation(this, [this](QWidget* f) { return check(f); });
    m_fields->addInputs({DTPicker1->lineEdit(), DTPicker2->lineEdit(), txtInizioScala, txtFineScala});
    m_fields->addButton(cmdImposta);

    apriImpostazioni = [this] {
        frmVORGraficiSet dlg(this);
        dlg.nGrafico = kGrafico;
        dlg.exec();
    };
    connect(cmdImposta, &QPushButton::clicked, this, [this] { cmdImposta_Click(); });
    connect(cmdRurirido, &QPushButton::clicked, this, [this] {
        if (m_fields->checkPending()) Grafico_Rurirido();
    });
}

frmVORRicalcoloGrafico::~frmVORRicalcoloGrafico() = default;

void frmVORRicalcoloGrafico::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    Form_Load();
    // Drawn once the window is on the screen.
    QTimer::singleShot(0, this, [this] { Grafico_Rurirido(); });
}

void frmVORRicalcoloGrafico::Form_Load() {
    try {
        auto& shared = modVORMain::shared();
        shared.aNumeroCurve[kGrafico] = recalc::kCurveGrafico;
        for (int i = 0; i < 2; ++i) {
            const chart::Axis& designed = i == 0 ? MSChart1->chart().axisX : MSChart1->chart().axisY;
            chart::PenStyle* kept = i == 0 ? m_grigliaX : m_grigliaY;
            kept[0] = designed.majorGrid;
            kept[1] = designed.minorGrid;
        }
        // The curves as designed: solid lines in their default colours.
        for (int k = 0; k < recalc::kCurveGrafico; ++k) {
            List1->item(k)->setCheckState(Qt::Checked);
            shell::registerChartCurve(kGrafico, k, List1->item(k)->text().trimmed().toUpper(), chart::PenStyle::Solid,
                                      kCurve[k].colore);
        }
        cmbTipoGrafico->clear();
        for (const Tipo& t : kTipi) cmbTipoGrafico->addItem(QString::fromLatin1(t.voce), int(t.tipo));
        cmbTipoGrafico->setCurrentIndex(0);
        List1->setCurrentRow(0);

        if (!rstT) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun risultato da visualizzare"));
        int last = rstT->recordCount() - 1;
        if (last >= 0 && rstT->rowAt(last).getText(Ric::XXX_DataValuta) == QLatin1String("TOTALI")) --last;
        if (last < 0) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun giorno da visualizzare"));
        m_primaData = dateOf(rstT->rowAt(0));
        m_ultimaData = dateOf(rstT->rowAt(last));
        DTPicker1->setValue(m_primaData);
        DTPicker2->setValue(m_ultimaData);
        frmGrafico->hide();

        if (const db::ConnectionPtr c = support::Ambiente().ConnConto()) {
            m_intestatario = keyText(*c, schema::key::BADSI01);
            m_banca = keyText(*c, schema::key::BADSI11);
            m_conto = keyText(*c, schema::key::BADSI12);
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORRicalcoloGrafico"));
    }
}

void frmVORRicalcoloGrafico::Grafico_Rurirido() {
    frmGrafico->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!rstT) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun risultato da visualizzare"));
        const bool automatica = Check1[4]->isChecked();
        const vb::Date dal = automatica ? m_primaData : DTPicker1->Value();
        const vb::Date al = automatica ? m_ultimaData : DTPicker2->Value();
        std::array<bool, recalc::kCurveGrafico> curve{};
        for (int k = 0; k < recalc::kCurveGrafico; ++k) curve[std::size_t(k)] = List1->item(k)->checkState() == Qt::Checked;

        ProgressBar1->setRange(0, 0);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // The bar moves; clicks wait until the chart is drawn.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A range without rows draws an empty chart: axes, title and legend.
        chart::DataTable dati = recalc::datiGrafico(*rstT, dal, al, bSoloCapitalizzati, curve, [this](int done, int n) {
            if (ProgressBar1->maximum() != n) ProgressBar1->setRange(0, n);
            ProgressBar1->setValue(done);
            if (done % 512 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });

        chart::Chart& c = MSChart1->chart();
        c.title = Check1[1]->isChecked() ? m_intestatario + QStringLiteral(" ") + m_banca + QStringLiteral(" C/C ") + m_conto
                                         : QString();
        c.axisX.majorGrid = Check1[2]->isChecked() ? m_grigliaX[0] : chart::PenStyle::Null;
        c.axisX.minorGrid = Check1[2]->isChecked() ? m_grigliaX[1] : chart::PenStyle::Null;
        c.axisY.majorGrid = Check1[3]->isChecked() ? m_grigliaY[0] : chart::PenStyle::Null;
        c.axisY.minorGrid = Check1[3]->isChecked() ? m_grigliaY[1] : chart::PenStyle::Null;
        c.showLegend = Check1[0]->isChecked();
        if (automatica) {
            c.valueScale.automatic = true;
        } else {
            const auto minimo = vb::ParseNumber(txtInizioScala->text());
            const auto massimo = vb::ParseNumber(txtFineScala->text());
            if (!minimo || !massimo)
                throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Valori di scala non numerici"));
            c.valueScale = {false, *minimo, *massimo};
        }
        c.type = static_cast<chart::Type>(cmbTipoGrafico->currentData().toInt());
        c.setData(std::move(dati));
        for (int k = 0; k < c.seriesCount(); ++k) shell::applyChartCurve(kGrafico, k, c.series(k));

        // The first automatic scale fills the boxes still at 0; later ones leave them.
        if (c.valueScale.automatic) {
            const chart::ScaleLimits l = c.limits();
            if (vb::Val(txtInizioScala->text()) == 0) txtInizioScala->setText(vb::Format(l.minimum, QString()));
            if (vb::Val(txtFineScala->text()) == 0) txtFineScala->setText(vb::Format(l.maximum, QString()));
        }
    } catch (const vb::Error& e) {
        ProgressBar1->hide();
        QApplication::restoreOverrideCursor();
        frmGrafico->show();
        prompt::showError(e, QStringLiteral("Ruriridomento Grafico"));
        return;
    } catch (const std::exception& e) {
        ProgressBar1->hide();
        QApplication::restoreOverrideCursor();
        frmGrafico->show();
        prompt::showError(vb::Error(vb::ErrorCode::InvalidArgument, QString::fromUtf8(e.what())),
                          QStringLiteral("Ruriridomento Grafico"));
        return;
    }
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    frmGrafico->show();
    MSChart1->update();
}

void frmVORRicalcoloGrafico::cmdImposta_Click() {
    apriImpostazioni();
    // Back in this window: drawn again with what the dialog changed.
    Grafico_Rurirido();
}

void frmVORRicalcoloGrafico::Check1_Click(int index) {
    if (index != 4) return;
    const bool manuale = !Check1[4]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{txtInizioScala, txtFineScala, DTPicker1, DTPicker2})
        w->setEnabled(manuale);
    QCoreApplication::processEvents();
    if (manuale) txtInizioScala->setFocus(Qt::OtherFocusReason);
}

bool frmVORRicalcoloGrafico::check(QWidget* field) {
    const vb::Date d1 = DTPicker1->Value(), d2 = DTPicker2->Value();
    if (field == DTPicker1->lineEdit()) return !(d1 < m_primaData || m_ultimaData < d1);
    if (field == DTPicker2->lineEdit()) return !(d2 < d1 || d2 < m_primaData || m_ultimaData < d2);
    const auto inizio = vb::ParseNumber(txtInizioScala->text());
    if (field == txtInizioScala) return inizio.has_value();
    if (field == txtFineScala) {
        const auto fine = vb::ParseNumber(txtFineScala->text());
        return inizio && fine && *fine > *inizio;
    }
    return true;
}

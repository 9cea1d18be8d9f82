#include "mortgage/frmZELRicalcoloPiano.h"

#include "mortgage/frame_button_ui.h"
#include "mortgage/locked_fields_ui.h"
#include "mortgage/parameters.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_height_ui.h"
#include "mortgage/plan_print_ui.h"
#include "mortgage/plan_store.h"
#include "mortgage/recalc_plan.h"
#include "mortgage/window_keys_ui.h"

#include "movements/bar_progress.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reference/dated_grid_frame.h"
#include "shell/field_validation.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString Zel = QStringLiteral("ZEL");
const QString kRateMask = QStringLiteral("#0.000");

const QStringList& kTipiMutuo = mortgage::rateTypes();
using mortgage::lockedField;
using mortgage::lockedList;

}  // namespace

frmZELRicalcoloPiano::frmZELRicalcoloPiano(QWidget* parent) : QDialog(parent) {
    // The load centres it; each display widens it to the plan's columns.
    shell::applyFrame(this, {.widthTwips = 10890,
                             .heightTwips = 6330,
                             .minimizeButton = false,
                             .place = shell::WindowFrame::Place::AsOpened});
    setObjectName(QStringLiteral("frmZELRicalcoloPiano"));
    setWindowTitle(QStringLiteral("Piano di Ammortamento per Ricalcolo"));
    setModal(true);

    // Grey face, fields, lists and labels in blue; the fields and lists in Tahoma 9.75.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    mortgage::setGreyFace(this);
    using modVORComune::placeAt;
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFixedHeight(modVORComune::toPixels(1695));
    m_frame->setFixedWidth(modVORComune::toPixels(10545));
    const QPalette blue = mortgage::headingFieldPalette(m_frame);
    const QFont fieldFont = mortgage::headingFieldFont();
    const auto place = [&](QWidget* w, int left, int top, int width) {
        w->setPalette(blue);
        w->setFont(fieldFont);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMinimumWidth(0);  // at the design's width
        placeAt(w, left, top, width, 360);
    };
    const auto label = [&](const QString& text, QWidget* buddy, int left, int top) {
        auto* l = new QLabel(text, m_frame);
        l->setBuddy(buddy);
        l->setPalette(blue);
        l->move(modVORComune::toPixels(left), modVORComune::toPixels(top));
        l->adjustSize();
        return l;
    };
    const QString tipoTip = QStringLiteral("Selezionare la Tipologia di Mutuo (Tasso Fisso/Tasso Variabile)");
    const QString rateTip = QStringLiteral("Numero Rate");
    const QString tassoTip = QStringLiteral("Tasso % ");
    m_txtCapitale = lockedField(m_frame, QStringLiteral("txtCapitale"), QStringLiteral("0.00"),
                                QStringLiteral("Importo del Mutuo"), 14);
    m_txtRate = lockedField(m_frame, QStringLiteral("txtRate"), QStringLiteral("0"), rateTip, 3);
    m_txtTassoApplicato = lockedField(m_frame, QStringLiteral("txtTassoApplicato"), QStringLiteral("0.000"), tassoTip, 6);
    m_cmbTipoMutuo = lockedList(m_frame, QStringLiteral("cmbTipoMutuo"), kTipiMutuo, tipoTip);
    m_cmbRateIniziali = lockedList(m_frame, QStringLiteral("cmbRateIniziali"),
                                   {QStringLiteral("Ordinarie"), QStringLiteral("PreAmmortamento")}, tipoTip);
    m_txtRateIniziali = lockedField(m_frame, QStringLiteral("txtRateIniziali"), QStringLiteral("0"), rateTip, 3);
    m_txtTassoIniziale = lockedField(m_frame, QStringLiteral("txtTassoIniziale"), QStringLiteral("0.000"), tassoTip, 6);
    m_cmbTipoTassoIniziale = lockedList(m_frame, QStringLiteral("cmbTipoTassoIniziale"), kTipiMutuo, tipoTip);
    m_txtData = lockedField(m_frame, QStringLiteral("txtData"), QString(),
                            QStringLiteral("Data di Accensione del Mutuo"), 14);
    m_txtFrequenza = lockedField(m_frame, QStringLiteral("txtFrequenza"), QStringLiteral("0"), rateTip, 3);
    // The paid count feeds the development and the save; it is never shown. Four places:
    // a count above 999 set into three would be cut.
    m_txtPagamenti = lockedField(m_frame, QStringLiteral("txtPagamenti"), QStringLiteral("0"), rateTip, 4);
    m_txtPagamenti->setVisible(false);
    m_cmbTasso = new QComboBox(m_frame);
    m_cmbTasso->setObjectName(QStringLiteral("cmbTasso"));
    m_cmbTasso->addItems(mortgage::plan::recalcTableItems());
    m_cmbTasso->setCurrentIndex(-1);
    m_cmbTasso->setToolTip(tipoTip);
    m_txtTassoLegale = lockedField(m_frame, QStringLiteral("txtTassoLegale"), QStringLiteral("0.000"), tassoTip, 6);

    place(m_txtCapitale, 1290, 165, 1365);
    place(m_txtRate, 4080, 165, 405);
    place(m_txtTassoApplicato, 5730, 165, 705);
    place(m_cmbTipoMutuo, 7050, 150, 2055);
    place(m_cmbRateIniziali, 1290, 600, 1725);
    place(m_txtRateIniziali, 4080, 615, 405);
    place(m_txtTassoIniziale, 5730, 615, 705);
    place(m_cmbTipoTassoIniziale, 7050, 585, 2055);
    place(m_txtData, 1290, 1080, 1275);
    place(m_txtFrequenza, 4080, 1080, 405);
    place(m_cmbTasso, 5970, 1080, 2385);
    place(m_txtTassoLegale, 8400, 1080, 705);
    place(m_txtPagamenti, 120, 870, 555);
    label(QStringLiteral("Capitale Finan."), m_txtCapitale, 60, 225);
    label(QStringLiteral("Num. Rate"), m_txtRate, 3120, 225);
    label(QStringLiteral("Tasso Applicato"), m_txtTassoApplicato, 4560, 225);
    label(QStringLiteral("Tipo"), m_cmbTipoMutuo, 6600, 225);
    label(QStringLiteral("Tipo Rate Iniziali"), m_cmbRateIniziali, 60, 675);
    label(QStringLiteral("Rate Iniziali"), m_txtRateIniziali, 3120, 675);
    label(QStringLiteral("Tasso Iniziale"), m_txtTassoIniziale, 4560, 675);
    label(QStringLiteral("Tipo"), m_cmbTipoTassoIniziale, 6600, 645);
    label(QStringLiteral("Data Accensione"), m_txtData, 60, 1140);
    QLabel* frequenza = label(QStringLiteral("Frequenza Rimborsi  (Mesi)"), m_txtFrequenza, 2820, 1065);
    frequenza->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    frequenza->setWordWrap(true);
    placeAt(frequenza, 2820, 1065, 1245, 390);
    label(QStringLiteral("Tabella di Ricalcolo"), m_cmbTasso, 4560, 1140);

    // Picture buttons; the design's "Small Fonts" is a bitmap face the system does not
    // offer: Tahoma at its size.
    QFont buttonFont(QStringLiteral("Tahoma"));
    buttonFont.setPointSizeF(6.75);
    const auto button = [&](const char* name, const QString& caption, QStyle::StandardPixmap picture, int top) {
        auto* b = new QPushButton(caption, m_frame);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        b->setAutoDefault(false);
        b->setFont(buttonFont);
        b->setPalette(blue);
        b->setIcon(style()->standardIcon(picture));
        placeAt(b, 9180, top, 1335, 765);
        return b;
    };
    m_cmdSalva = button("cmdSalva", QStringLiteral("&Salva"), QStyle::SP_DialogSaveButton, 120);
    m_cmdStampa = button("cmdStampa", QStringLiteral("S&tampa"), QStyle::SP_FileDialogContentsView, 885);
    m_progress = new QProgressBar(m_frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);
    placeAt(m_progress, 60, 1500, 9045, 150);

    // The heading's fields are locked: they take the highlight, Enter moves on, and three
    // of them keep the focus while they hold 0 or less, with no message.
    m_fields = new shell::FieldValidation(this, mortgage::headingFiguresCheck(m_txtCapitale, m_txtRate, m_txtTassoApplicato));
    m_fields->addInputs({m_txtCapitale, m_txtRate, m_txtTassoApplicato, m_cmbTipoMutuo, m_cmbRateIniziali,
                         m_txtRateIniziali, m_txtTassoIniziale, m_cmbTipoTassoIniziale, m_txtData, m_txtFrequenza,
                         m_cmbTasso});
    for (QWidget* b : {static_cast<QWidget*>(m_cmdSalva), static_cast<QWidget*>(m_cmdStampa)}) m_fields->addButton(b);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid2"));
    m_grid->setFixedWidth(modVORComune::toPixels(10545));
    const int w = modVORComune::toPixels(1400);
    using grid::Currency;
    const QString lire = support::Ambiente().FormatoLire(), euro = support::Ambiente().FormatoEuro();
    auto amount = [&](const char* field, const char* caption, Currency c, bool) {
        grid::Column col{QLatin1String(field), QString::fromUtf8(caption), c == Currency::Lire ? lire : euro, w};
        col.currency = c;
        col.resizable = false;
        return col;
    };
    std::vector<grid::Column> columns{
        {QStringLiteral("Rata"), QStringLiteral("Rata"), QString(), modVORComune::toPixels(600)},
        {QStringLiteral("XXX_DataScadenza"), QStringLiteral("Data Scadenza"), QStringLiteral("dd/mm/yyyy"),
         modVORComune::toPixels(1200)},
        {QStringLiteral("XXX_PInteresse"), QStringLiteral("Tasso %"), kRateMask, modVORComune::toPixels(900)},
    };
    mortgage::appendPlanAmounts(columns, amount);
    // The save stores a row by its number: a number typed to 0 would lose the instalment,
    // one typed twice would store two instalments under it.
    columns[0].locked = true;
    columns[1].resizable = columns[2].resizable = false;  // the date and the rate as the amounts
    m_grid->setColumns(std::move(columns));
    m_area = std::make_shared<wa::WorkArea>(mortgage::plan::planWorkArea({}));
    m_grid->setWorkArea(m_area);
    mortgage::windowTakesNoKeys(this);  // only Salva saves, only the close box closes
    m_gridFrame = new dated::GridFrame(m_grid, {});
    m_gridFrame->mayToggle = [](int) { return false; };  // no rows to mark here

    auto* layout = new QVBoxLayout(this);
    // The grid down to 450 twips before the window's foot.
    layout->setContentsMargins(0, 0, 0, 0);
    shell::leaveRoom(this, layout, QSize(0, 450));
    layout->setSpacing(0);  // the grid right under the heading
    layout->addWidget(m_frame, 0, Qt::AlignLeft);
    layout->addWidget(m_grid, 1, Qt::AlignLeft);  // as wide as the heading

    // The grid first, the table's rate last.
    QWidget* order[] = {m_grid,         m_txtCapitale,      m_txtRate,         m_txtTassoApplicato,
                        m_cmbTipoMutuo, m_cmbRateIniziali,  m_txtRateIniziali, m_txtTassoIniziale,
                        m_cmbTipoTassoIniziale, m_txtData,  m_txtFrequenza,    m_cmbTasso,
                        m_cmdSalva,     m_cmdStampa,        m_txtTassoLegale};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    m_grid->setFocus();  // the first of the order takes the focus at opening

    connect(m_cmbTasso, &QComboBox::activated, this, [this] { cmbTasso_Click(); });
    connect(m_cmdSalva, &QPushButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdStampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(); });
    connect(m_grid, &grid::DataGrid::afterColUpdate, this, [this](int) { m_bModifica = true; });

    // Load: the plan's database, its store and the table kept at the last save, then a
    // first plan with no table chosen yet; the activation develops it again at the table's.
    try {
        m_conn = support::Ambiente().ConnConto();
        if (!m_conn) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase del Mutuo non aperto"));
        m_store = std::make_unique<mortgage::plan::PlanStore>(m_conn, schema::ZEL_RateRic::table);
        TabellaTassiRicalcolo = mortgage::plan::readRecalcTableIndex(*m_conn);
        modVORComune::Form_Centra(this, false);
        m_loadHeight = height();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELRicalcoloPiano"), Zel);
    }
    Piano_Visualizza();
}

frmZELRicalcoloPiano::~frmZELRicalcoloPiano() = default;

bool frmZELRicalcoloPiano::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        Form_Activate();
    }
    return handled;
}

void frmZELRicalcoloPiano::Form_Activate() {
    m_activated = true;
    m_cmbTasso->setCurrentIndex(TabellaTassiRicalcolo);
    cmbTasso_Click();
}

void frmZELRicalcoloPiano::seriesProblemBox(const QString& problem) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Zel,
                    QStringLiteral("Attenzione !! \r\n") + problem + QStringLiteral("\r\n"));
}

void frmZELRicalcoloPiano::cmbTasso_Click() {
    // The chosen table is read here and read again by the development: a missing or empty
    // table is reported by each reading.
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        if (!interno)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase interno non aperto"));
        const QString problem = mortgage::plan::TabellaInteressi_Leggi(*interno, m_cmbTasso->currentIndex()).problem;
        if (!problem.isEmpty())
            seriesProblemBox(problem);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Lettura Tabella Interessi "), Zel);
    }
    Piano_Visualizza();
}

void frmZELRicalcoloPiano::Piano_Visualizza() {
    using namespace mortgage::plan;
    try {
        if (!m_conn) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase del Mutuo non aperto"));
        const mortgage::Parameters stored = mortgage::planParameters(*m_conn);
        const RecalcInput in = recalcInputOf(stored);
        Capitale = in.capitale;
        bValuta = in.lire;
        InteresseApplicato = in.tassoApplicato;
        Mesi = static_cast<std::int16_t>(in.mesi());
        support::Ambiente env;
        m_txtCapitale->setText(vb::Format(Capitale, bValuta ? env.FormatoLire() : env.FormatoEuro()));
        m_txtRate->setText(QString::number(Mesi));
        m_txtTassoApplicato->setText(vb::Format(InteresseApplicato, kRateMask));
        m_txtData->setText(vb::Format(in.dataAccensione, env.FormatoData()));
        m_txtFrequenza->setText(QString::number(monthsBetween(in.frequenza)));
        m_txtRateIniziali->setText(QString::number(in.rateIniziali));
        m_cmbTipoMutuo->setCurrentIndex(in.tipoMutuo >= 0 && in.tipoMutuo < kTipiMutuo.size() ? in.tipoMutuo : -1);
        m_cmbRateIniziali->setCurrentIndex(in.tipoRateIniziali == 0 || in.tipoRateIniziali == 1 ? in.tipoRateIniziali
                                                                                               : -1);
        const int tipoIniziale = stored.tipoTassoIniziale;
        m_cmbTipoTassoIniziale->setCurrentIndex(tipoIniziale >= 0 && tipoIniziale < kTipiMutuo.size() ? tipoIniziale
                                                                                                   : -1);
        const int paid = m_store->paidCount();
        m_txtPagamenti->setText(QString::number(paid));

        // The development reads the table again and reports a failed read in the reader's
        // own box. It then develops nothing: at the rate of the table read before, the plan
        // of another table would be shown (and saved) under this one's name.
        ReferenceSeries table;
        bool tableRead = false;
        try {
            const db::ConnectionPtr interno = support::Ambiente().internalConnection();
            if (!interno)
                throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase interno non aperto"));
            table = TabellaInteressi_Leggi(*interno, m_cmbTasso->currentIndex());
            tableRead = true;
        } catch (const vb::Error& e) {
            prompt::showError(e, QStringLiteral("Lettura Tabella Interessi "), Zel);
        }
        // One yield before the development, so the heading just filled paints; clicks wait,
        // or a table chosen meanwhile would start a second run inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        RecalcPlan plan;
        if (!tableRead) {
            plan.plan.refusal = QStringLiteral("La Tabella Tassi Interessi selezionata non è stata letta");
        } else if (!table.problem.isEmpty()) {
            seriesProblemBox(table.problem);
            plan.plan.refusal = table.problem;
        } else {
            // The bar stands at 0 of the instalments while the plan develops, takes one step
            // at its end and goes; it paints as it is set, nothing else runs meanwhile.
            movimenti::BarProgress bar(m_progress, false);
            try {
                bar.progress(0, Mesi, {});
                plan = Piano_Ricalcolo(in, table, paid, bar);
                if (!m_progress->isHidden()) {
                    bar.progress(m_progress->value() + 1, m_progress->maximum(), {});
                    m_progress->repaint();  // a step too small for the bar to repaint itself
                }
            } catch (...) {
                bar.finished();
                throw;
            }
            bar.finished();
            // A plan the readers would refuse is shown with the reason, and never saved.
            if (!plan.plan.rows.empty() && !plan.plan.refusal.isEmpty()) seriesProblemBox(plan.plan.refusal);
        }
        m_developed = plan.plan.developed() && !plan.plan.rows.empty();
        m_refusal = plan.plan.saveRefusal();
        // Without a plan the rate reads 0: the rate of the table chosen before would stand
        // beside a table that is missing or empty.
        Interesse = m_developed ? plan.tasso : 0.0f;
        m_txtTassoLegale->setText(vb::Format(Interesse, kRateMask));
        // The rate the initial instalments are developed at (the table's, on a fixed-rate
        // mortgage): a 0.000 here would show a rate no instalment uses.
        m_txtTassoIniziale->setText(vb::Format(in.tipoMutuo == 0 ? Interesse : 0.0f, kRateMask));
        m_area = std::make_shared<wa::WorkArea>(planWorkArea(plan.plan.rows));
        m_grid->setWorkArea(m_area);
        shell::GrigliaFormatta(*m_grid, bValuta);
        m_gridFrame->fitCaptions();
        // The heading as wide as the grid's selectors, shown columns and 200 twips when they
        // are wider; the whole window the heading and 100 twips, a width no resize changes.
        using modVORComune::toPixels;
        const int headingWidth = std::max(toPixels(10545), m_gridFrame->neededWidth() + toPixels(200));
        m_frame->setFixedWidth(headingWidth);
        m_grid->setFixedWidth(headingWidth);
        setFixedWidth(shell::insideHolding(this, QSize(headingWidth, 0), QSize(100, 0)).width());
        mortgage::fitPlanHeight(this, m_frame, m_grid, m_area->recordCount(), m_loadHeight);
        m_area->moveFirst();
        m_grid->syncReloaded();  // rows just bound: nothing typed in them
        // A plan developed is a plan not saved. With none (a missing or empty table) there is
        // nothing to save: the save says so, instead of storing a plan at a rate of no table.
        // The dates the series lists without a value get no box here: the plan stands at the
        // table's rates as they are held.
        m_bModifica = m_developed;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Visualizzazione Piano di Ammortamento"), Zel);
    }
}

bool frmZELRicalcoloPiano::cmdSalva_Click() {
    using namespace mortgage::plan;
    if (!m_developed) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Zel,
                        QStringLiteral("Attenzione !!\r\n") +
                            (m_refusal.isEmpty() ? QStringLiteral("Nessun Piano di Ammortamento da salvare") : m_refusal));
        return false;
    }
    if (!m_grid->finishEdit()) return false;  // the refused cell stays in edit
    try {
        // The bar shows once the overwrite is confirmed and moves by stored row.
        movimenti::BarProgress bar(m_progress, false);
        const PlanStore::Result r = saveRecalcPlan(*m_store, instalmentsOf(*m_area), m_cmbTasso->currentIndex(),
                                                   prompt::current(), bar, m_area->recordCount());
        m_progress->setVisible(false);
        if (r != PlanStore::Result::Saved) return false;
        m_bModifica = false;
        return true;
    } catch (const vb::Error& e) {
        m_progress->setVisible(false);
        prompt::showError(e, QStringLiteral("Scrittura Piano Ammortamento"), Zel);
        return false;
    }
}

void frmZELRicalcoloPiano::cmdStampa_Click() {
    // The printout reads the stored plan: one shown and not saved would print another plan
    // (or none) under the rate shown.
    if (m_bModifica) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Zel,
                        QStringLiteral("Attenzione !!\r\nPiano di Ammortamento non salvato\r\n"
                                       "Salvare il Piano prima di stamparlo"));
        return;
    }
    mortgage::PlanPrint p;
    p.codiceReport = QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01");
    p.titolo = QStringLiteral("Piano di Amm ortamento per Ricalcolo");
    try {
        p.capitale = support::Utilita().TestoInDouble(m_txtCapitale->text());
        p.tasso = static_cast<float>(support::Utilita().TestoInSingle(m_txtTassoLegale->text()));
    } catch (const vb::Error&) {
        // fields written by the window itself; a blank one prints 0
    }
    p.lire = bValuta;
    mortgage::Piano_Stampa(this, p);
}

void frmZELRicalcoloPiano::done(int result) {
    const auto ask = [this](bool typed) {
        // A value still being typed (or written and refused) is a change the question is about.
        if (!m_bModifica && !typed) return true;
        const int answer = prompt::message(prompt::Icon::Question, prompt::Buttons::YesNoCancel, Zel,
                                           QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"));
        // A Cancel button, and Cancel or a save declined or failed keeps the window open:
        // closed anyway, the plan and the cells changed in it would be lost unsaved.
        if (answer == prompt::Cancel) return false;
        return answer != prompt::Yes || cmdSalva_Click();
    };
    if (!modVORMain::gridsReadyToClose(this, ask, [this] { return !m_bModifica || cmdSalva_Click(); })) return;
    // The main window is left as it was: the window writes nothing it shows.
    QDialog::done(result);
}

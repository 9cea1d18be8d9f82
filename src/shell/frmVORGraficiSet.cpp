/*
 * Shows one chart's curves in a combo box and lets the user change the selected curve's look, with
 * the table in modVORMain::shared() as the only store. The constructor builds and wires the
 * controls, and the first showEvent fills the curve list through Form_Load. cmbCurva_Click then
 * copies the chosen curve's values into the controls, and the store methods write each user change
 * back to that same curve. nGrafico must be set before the first show and stay unchanged after it,
 * because the list is filled once while loading and storing index the table with nGrafico.
 */
#include "shell/frmVORGraficiSet.h"

#include "platform/chart.h"
#include "shell/chart_settings.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Counted in QString's UTF-16 units, so a character outside the basic plane takes two.
constexpr int kLegendLength = 32;

// The legend's length limit holds for typing only: a longer legend a chart registered is
// shown whole (a cut one would be stored at the next key) and can be shortened, not
// lengthened.
class LegendLimit : public QValidator {
public:
    explicit LegendLimit(QLineEdit* edit) : QValidator(edit) {
        // textChanged comes after the validator has run, so validate() compares the new input with
        // the length before the edit.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_length = int(t.size()); });
    }
    // Before the box is given a text of this length.
    void holding(int length) { m_length = length; }
    // With a 40-character legend held, a 41st character is refused because 41 exceeds both 32 and
    // 40. Deleting to 39 is accepted and makes 39 the new ceiling, so the limit shrinks with the
    // text until it rests at 32.
    State validate(QString& input, int&) const override {
        return input.size() > kLegendLength && input.size() > m_length ? Invalid : Acceptable;
    }

private:
    int m_length = 0;  // of the text the box holds
};

// A sample line for an option button.
QIcon sampleLine(Qt::PenStyle style, int width) {
    QPixmap pix(56, 12);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    // The flat cap keeps the dashes from growing at their ends, which would narrow the gaps in the
    // dashed samples.
    p.setPen(QPen(Qt::black, width, style, Qt::FlatCap));
    p.drawLine(0, 6, 56, 6);
    return QIcon(pix);
}

// A solid line is also the result for a value without a case of its own.
Qt::PenStyle qtStyleOf(chart::PenStyle s) {
    switch (s) {
    case chart::PenStyle::Dotted: return Qt::DotLine;
    case chart::PenStyle::Dashed: return Qt::DashLine;
    case chart::PenStyle::DashDot: return Qt::DashDotLine;
    case chart::PenStyle::DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.widthTwips = 6195, .heightTwips = 2670, .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false, .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

// No table value is read here: nGrafico still has its default, since the caller sets it after
// construction.
frmVORGraficiSet::frmVORGraficiSet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Impostazione Parametri Grafico"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    cmbCurva = new QComboBox(this);
    // As designed, whatever the curves' names: a long name would widen the dialog.
    cmbCurva->setFixedWidth(modVORComune::toPixels(3285));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    lblLegenda = new QLabel(QStringLiteral("Legenda"), this);
    lblLegenda->setAlignment(Qt::AlignCenter);
    txtLegenda = new QLineEdit(this);
    m_legendLimit = new LegendLimit(txtLegenda);
    txtLegenda->setValidator(m_legendLimit);

    auto* top = new QHBoxLayout;
    top->addWidget(cmbCurva);
    top->addStretch();
    top->addWidget(cmdOK);

    auto* style = new QGroupBox(QStringLiteral("Stile"), this);
    auto* styleLayout = new QVBoxLayout(style);
    auto* thickness = new QGroupBox(QStringLiteral("Spessore"), this);
    auto* thicknessLayout = new QVBoxLayout(thickness);
    // The choices are pictures of the line; screen readers read their names.
    static const char* const styleNames[] = {"Punteggiata", "Tratteggiata", "Tratto e punto", "Tratto e due punti",
                                             "Continua"};
    for (int k = 0; k < 5; ++k) {
        // Radio buttons exclude each other within one parent, so the two group boxes keep the
        // choice of style and the choice of thickness independent.
        Option1[k] = new QRadioButton(style);
        Option1[k]->setIcon(sampleLine(qtStyleOf(chart::penStyleOfOption(k)), 1));
        Option1[k]->setIconSize(QSize(56, 12));
        // The names are matched by position, so their order must follow the one
        // chart::penStyleOfOption gives for 0 to 4.
        Option1[k]->setAccessibleName(QString::fromUtf8(styleNames[k]));
        styleLayout->addWidget(Option1[k]);
        // clicked, unlike toggled, is not emitted by setChecked, so showing another curve's values
        // does not run the store methods.
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] { storeStyle(k); });
        Option2[k] = new QRadioButton(thickness);
        // Option k shows a line k + 1 pixels wide, from 1 to 5.
        Option2[k]->setIcon(sampleLine(Qt::SolidLine, k + 1));
        Option2[k]->setIconSize(QSize(56, 12));
        Option2[k]->setAccessibleName(QStringLiteral("Spessore %1").arg(k + 1));
        thicknessLayout->addWidget(Option2[k]);
        connect(Option2[k], &QRadioButton::clicked, this, [this, k] { storeThickness(k); });
    }

    auto* colour = new QGroupBox(QStringLiteral("Colore"), this);
    auto* palette = new QGridLayout(colour);
    palette->setSpacing(2);
    // Option3 has 28 places, so kPaletteSize must not exceed that.
    for (int b = 0; b < chart::kPaletteSize; ++b) {
        auto* button = new QToolButton(colour);
        button->setCheckable(true);
        button->setFixedSize(18, 18);
        const QString name = chart::paletteColour(b).name();
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }"
                                             "QToolButton:checked { border: 3px solid black; }")
                                  .arg(name));
        button->setToolTip(name.toUpper());
        button->setAccessibleName(name.toUpper());
        // The palette fills column by column, four to a column: button 9 goes to row 1, column 2.
        palette->addWidget(button, b % 4, b / 4);
        connect(button, &QToolButton::clicked, this, [this, b] { storeColour(b); });
        Option3[b] = button;
    }

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(style);
    bottom->addWidget(thickness);
    bottom->addWidget(colour);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblLegenda);
    layout->addWidget(txtLegenda);
    layout->addLayout(bottom);
    // The design's close spacing: the whole dialog in its frame's twips.
    layout->setContentsMargins(4, 3, 4, 3);
    for (QLayout* l : {static_cast<QLayout*>(layout), static_cast<QLayout*>(top), static_cast<QLayout*>(bottom)})
        l->setSpacing(2);
    for (QLayout* l : {static_cast<QLayout*>(styleLayout), static_cast<QLayout*>(thicknessLayout), static_cast<QLayout*>(palette)}) {
        l->setContentsMargins(4, 1, 4, 1);
        l->setSpacing(0);
    }
    // The loop above also set the palette's spacing to 0; this restores the gaps between the
    // colour buttons.
    palette->setSpacing(2);

    connect(cmbCurva, &QComboBox::currentIndexChanged, this, [this] { cmbCurva_Click(); });
    connect(txtLegenda, &QLineEdit::textChanged, this, [this](const QString& t) { storeLegend(t); });
    // OK has nothing left to write; it only records how the dialog was closed.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        bModificato = true;
        accept();
    });

    // Enter moves on and the input with the focus is highlighted; nothing to check.
    m_fields = new shell::FieldValidation(this, [](QWidget*) { return true; });
    m_fields->addInputs({cmbCurva, txtLegenda});
    m_fields->addButton(cmdOK);
    shell::applyFrame(this, kFrame);
}

void frmVORGraficiSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    // Set after loading, so the style, thickness and colour handlers store nothing before the
    // first show is done.
    m_active = true;
}

void frmVORGraficiSet::Form_Load() {
    modVORComune::Form_Centra(this, false);
    bModificato = false;
    const auto& s = modVORMain::shared();
    // A chart number outside the table lists no curve, so nothing can be stored.
    const bool known = nGrafico >= 0 && nGrafico < int(s.aNumeroCurve.size());
    // At most nine curves are listed: a count of 12 gives 9, a negative one gives 0.
    const int curves = known ? std::clamp(int(s.aNumeroCurve[std::size_t(nGrafico)]), 0, 9) : 0;
    // Filling the list changes the current index, which would run cmbCurva_Click in the middle of
    // it. The signals stay blocked to the end of the method, so the one load is the direct call
    // below.
    const QSignalBlocker block(cmbCurva);
    cmbCurva->clear();
    for (int c = 0; c < curves; ++c)
        cmbCurva->addItem(s.aCurveNome[std::size_t(nGrafico)][std::size_t(c)].trimmed().toUpper());
    cmbCurva->setCurrentIndex(curves > 0 ? 0 : -1);
    cmbCurva_Click();
}

int frmVORGraficiSet::curve() const { return cmbCurva->currentIndex(); }

void frmVORGraficiSet::cmbCurva_Click() {
    const int c = curve();
    // With no curve, nGrafico may lie outside the table, so this return must come before any
    // indexing.
    if (c < 0)
        return;
    const auto& s = modVORMain::shared();
    const std::size_t g = std::size_t(nGrafico), cc = std::size_t(c);
    // setText emits textChanged at once; the flag makes storeLegend ignore it, as nobody typed.
    m_showing = true;
    // The limit needs the new length before setText runs the validator: 40 characters measured
    // against a previous legend of 10 would count as invalid.
    static_cast<LegendLimit*>(m_legendLimit)->holding(int(s.aCurveLegenda[g][cc].size()));
    txtLegenda->setText(s.aCurveLegenda[g][cc]);
    const int style = s.aCurveStile[g][cc], thickness = s.aCurveSpessore[g][cc];
    // The range test keeps a stored number outside 0 to 4 from indexing past the five buttons.
    if (style >= 0 && style < 5)
        Option1[std::size_t(style)]->setChecked(true);
    if (thickness >= 0 && thickness < 5)
        Option2[std::size_t(thickness)]->setChecked(true);
    const int selected = chart::paletteButton(shell::chartCurveColour(nGrafico, c));
    // Tool buttons do not exclude each other here, so each one is set; a result matching no index
    // leaves the whole palette unchecked.
    for (int b = 0; b < chart::kPaletteSize; ++b)
        Option3[std::size_t(b)]->setChecked(b == selected);
    m_showing = false;
}

void frmVORGraficiSet::storeStyle(int option) {
    if (!m_active || m_showing || curve() < 0)
        return;
    // The button's position is stored, not a pen style; cmbCurva_Click uses it as the index again.
    modVORMain::shared().aCurveStile[std::size_t(nGrafico)][std::size_t(curve())] = std::int16_t(option);
}

void frmVORGraficiSet::storeThickness(int option) {
    if (!m_active || m_showing || curve() < 0)
        return;
    // This is the position too, not the width: the 3-pixel sample is stored as 2.
    modVORMain::shared().aCurveSpessore[std::size_t(nGrafico)][std::size_t(curve())] = std::int16_t(option);
}

// A click on the button already selected would uncheck it, and the loop checks it again.
void frmVORGraficiSet::storeColour(int button) {
    // The palette acts as one group of options: the button picked is the one selected.
    for (int b = 0; b < chart::kPaletteSize; ++b)
        Option3[std::size_t(b)]->setChecked(b == button);
    if (!m_active || m_showing || curve() < 0)
        return;
    auto& s = modVORMain::shared();
    const QColor colour = chart::paletteColour(button);
    const std::size_t g = std::size_t(nGrafico), c = std::size_t(curve());
    s.aCurveRosso[g][c] = colour.red();
    s.aCurveVerde[g][c] = colour.green();
    s.aCurveBlu[g][c] = colour.blue();
}

// Runs at each change of the text, so the table follows the typing, an emptied legend included.
void frmVORGraficiSet::storeLegend(const QString& text) {
    if (m_showing || curve() < 0)
        return;
    modVORMain::shared().aCurveLegenda[std::size_t(nGrafico)][std::size_t(curve())] = text;
}

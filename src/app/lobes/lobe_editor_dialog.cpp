/*
 * Edits one lobe row through a LobeEditorModel in a two-tab modal dialog. The General tab holds
 * text entries and notes; the valve-train tab holds dimension boxes, follower type, adjustment
 * type and pivot options. Valve-train widgets write into the model as each one is edited and then
 * reformat from it. General entries are read all at once by ReadEntries, only when the tab changes
 * or OK is pressed. ShowEntries and ShowValveTrain fill the widgets from the model at
 * construction. ApplyTypeEnables enables widgets according to the adjustment type. OK lets the
 * model check and save, while Cancel always closes through the model's Cancel.
 */
#include "app/lobes/lobe_editor_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/color_ref.h"
#include "controls/fixed_font.h"
#include "lobe/cam_lobe.h"
#include "reports/report_text.h"
#include "util/numbers.h"
#include "program/app_session.h"

namespace ridgeline {

namespace {

// Treats each byte as one Latin-1 character. ReadEntries converts the notes back with toLatin1, so
// the text round-trips.
QString Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
// Every number box is parsed through SafeDouble, so no box text is refused here.
double Number(const QLineEdit* box) { return SafeDouble(box->text().toStdString()); }
// A display-unit value with d decimals in inches (one fewer in mm).
QString Shown(double value, int d, bool metric) { return Text(NumberText(value, 1, metric ? d - 1 : d)); }

}  // namespace

// The model is built from the session's lobes and row before any widget exists, since the caption
// comes from it. Both pages must be built before ShowEntries and ShowValveTrain fill them.
LobeEditorDialog::LobeEditorDialog(AppSession& session, int row, QWidget* parent)
    : QDialog(parent), m_session(session), m_model(session.Lobes(), row), m_metric(session.Settings().Measuring.UseMM) {
    setObjectName(QStringLiteral("frmEditCam"));
    setWindowTitle(Text(m_model.Caption()));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(BuildGeneralPage(), QStringLiteral(" General "));
    m_tabs->addTab(BuildValveTrainPage(), QStringLiteral(" Valve Train Adjustment "));
    // Any tab switch applies the General entries to the model through ApplyPage.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { ApplyPage(); });
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* colour = buttons->addButton(QStringLiteral("Plot Color"), QDialogButtonBox::ActionRole);
    // The colour dialog starts from the model's colour. A cancelled dialog returns an invalid
    // colour, which leaves the model unchanged.
    connect(colour, &QPushButton::clicked, this, [this] {
        const QColor start = FromColorRef(m_model.Colour());
        const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Plot Color"));
        if (chosen.isValid()) m_model.SetColour(ToColorRef(chosen));
    });
    // Both buttons are routed to the overridden accept and reject, so OK's checks and Cancel's
    // restore always run.
    connect(buttons, &QDialogButtonBox::accepted, this, &LobeEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LobeEditorDialog::reject);
    layout->addWidget(buttons);
    ShowEntries();
    ShowValveTrain();
}

QWidget* LobeEditorDialog::BuildGeneralPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_centerline = new QLineEdit(page);
    auto* asMeasured = new QPushButton(QStringLiteral("C/L as Measured"), page);
    // The button only fills the centerline box. The model receives the value when the entries are
    // next read.
    connect(asMeasured, &QPushButton::clicked, this, &LobeEditorDialog::CenterlineAsMeasured);
    auto* clRow = new QHBoxLayout;
    clRow->addWidget(m_centerline);
    clRow->addWidget(asMeasured);
    form->addRow(QStringLiteral("Centerline"), clRow);
    m_runout = new QLineEdit(page);
    m_rocker = new QLineEdit(page);
    m_smoothing = new QLineEdit(page);
    m_lash = new QLineEdit(page);
    form->addRow(QStringLiteral("Runout"), m_runout);
    form->addRow(QStringLiteral("Rocker Ratio"), m_rocker);
    form->addRow(QStringLiteral("Smoothing"), m_smoothing);
    form->addRow(QStringLiteral("Lash"), m_lash);
    m_notes = new QPlainTextEdit(page);
    // Fixed pitch with no wrapping keeps the notes laid out column for column.
    m_notes->setFont(FixedPitchFont());
    m_notes->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_notes->setMinimumSize(560, 180);
    form->addRow(new QLabel(QStringLiteral("NOTES:"), page));
    form->addRow(m_notes);
    return page;
}

// Registers the box in m_dimensions under d, replacing any earlier box for d. When editing
// finishes, the value goes into the model and the box is rewritten from DimensionShown with four
// decimals. A base circle change also re-shows Heel to Nose from the model.
QLineEdit* LobeEditorDialog::AddDimension(ValveTrainDimension d, const QString& label, QWidget* page, QFormLayout* form) {
    auto* box = new QLineEdit(page);
    box->setMaximumWidth(110);
    m_dimensions[d] = box;
    connect(box, &QLineEdit::editingFinished, this, [this, d, box] {
        m_model.SetDimension(d, Number(box));
        box->setText(Shown(m_model.DimensionShown(d), 4, false));
        if (d == ValveTrainDimension::BaseCircle) m_heelToNose->setText(Shown(ToDisplay(m_model.HeelToNose()), 4, false));
    });
    form->addRow(label, box);
    return box;
}

// The follower radius box is built here by hand rather than with AddDimension because its label is
// m_radiusLabel, whose text ApplyTypeEnables sets for each adjustment type.
QWidget* LobeEditorDialog::BuildValveTrainPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    auto* kind = new QHBoxLayout;
    m_flat = new QRadioButton(QStringLiteral("Flat"), page);
    m_roller = new QRadioButton(QStringLiteral("Roller"), page);
    kind->addWidget(m_flat);
    kind->addWidget(m_roller);
    form->addRow(QStringLiteral("Measurement follower"), kind);
    // Only roller's toggled is connected. The two radio buttons share a parent and are
    // auto-exclusive, so choosing Flat also toggles Roller off and reaches this handler. The
    // follower radius box is enabled only for a roller.
    connect(m_roller, &QRadioButton::toggled, this, [this](bool roller) {
        m_model.SetFollowerFlat(!roller);
        m_dimensions.at(ValveTrainDimension::FollowerRadius)->setEnabled(roller);
    });
    m_radiusLabel = new QLabel(page);
    auto* radius = new QLineEdit(page);
    radius->setMaximumWidth(110);
    m_dimensions[ValveTrainDimension::FollowerRadius] = radius;
    connect(radius, &QLineEdit::editingFinished, this, [this, radius] {
        m_model.SetDimension(ValveTrainDimension::FollowerRadius, Number(radius));
        radius->setText(Shown(m_model.DimensionShown(ValveTrainDimension::FollowerRadius), 4, false));
    });
    form->addRow(m_radiusLabel, radius);
    AddDimension(ValveTrainDimension::BaseCircle, QStringLiteral("G. Base circle radius"), page, form);
    m_heelToNose = new QLineEdit(page);
    m_heelToNose->setMaximumWidth(110);
    // The typed value is converted from display units, and then the whole page is re-shown from
    // the model.
    connect(m_heelToNose, &QLineEdit::editingFinished, this, [this] {
        m_model.SetHeelToNose(FromDisplay(Number(m_heelToNose)));
        ShowValveTrain();
    });
    form->addRow(QStringLiteral("Heel to Nose"), m_heelToNose);
    // The item index is the AdjustType value stored in the model, 0 through 5. ShowValveTrain
    // clamps to that same range.
    m_adjustType = new QComboBox(page);
    for (const char* t : {"No Adjustment", "Different Size Follower", "End Pivot", "Center Pivot", "End Pivot & Knife Follower",
                          "Center Pivot & Knife Follower"}) {
        m_adjustType->addItem(QString::fromLatin1(t));
    }
    // activated fires only on a user's choice, not on setCurrentIndex in ShowValveTrain, so
    // re-showing the page never writes back into the model.
    connect(m_adjustType, &QComboBox::activated, this, [this](int type) {
        m_model.WorkingValveTrain().AdjustType = type;
        ApplyTypeEnables();
    });
    form->addRow(QStringLiteral("Valve Train Adjustment"), m_adjustType);
    AddDimension(ValveTrainDimension::RollerK, QStringLiteral("K. Radius of valve train roller follower"), page, form);
    AddDimension(ValveTrainDimension::PadA, QStringLiteral("A. Radius of cam follower pad"), page, form);
    AddDimension(ValveTrainDimension::PivotToFollowerB, QStringLiteral("B. Pivot to center of follower radius"), page, form);
    AddDimension(ValveTrainDimension::PivotToCamC, QStringLiteral("C. Pivot to cam center"), page, form);
    AddDimension(ValveTrainDimension::PivotToTipD, QStringLiteral("D. Pivot to center of tip radius"), page, form);
    AddDimension(ValveTrainDimension::PivotToStemE, QStringLiteral("E. Pivot to contact point on valve stem"), page, form);
    AddDimension(ValveTrainDimension::TipRadiusF, QStringLiteral("F. Tip Radius"), page, form);
    // The doubled ampersand shows a literal "&" instead of marking a mnemonic.
    m_rotationsSame = new QCheckBox(QStringLiteral("Cam && opening follower rotations same"), page);
    connect(m_rotationsSame, &QCheckBox::toggled, this, [this](bool on) { m_model.WorkingValveTrain().RotationsSame = on; });
    form->addRow(m_rotationsSame);
    auto* frame = new QGroupBox(QStringLiteral("Intake / Exhaust  Pivot Offset "), page);
    auto* frameForm = new QFormLayout(frame);
    m_intakeLeads = new QCheckBox(QStringLiteral("Intake leads exhaust"), frame);
    connect(m_intakeLeads, &QCheckBox::toggled, this, [this](bool on) { m_model.WorkingValveTrain().IntakeLeadsExhaust = on; });
    frameForm->addRow(m_intakeLeads);
    m_offsetAngle = new QLineEdit(frame);
    m_offsetAngle->setMaximumWidth(110);
    // The offset angle is stored as float and re-shown with two decimals.
    connect(m_offsetAngle, &QLineEdit::editingFinished, this, [this] {
        m_model.WorkingValveTrain().PivotOffsetAngle = static_cast<float>(Number(m_offsetAngle));
        m_offsetAngle->setText(Text(NumberText(m_model.WorkingValveTrain().PivotOffsetAngle, 1, 2)));
    });
    frameForm->addRow(QStringLiteral("H. Offset angle between pivots"), m_offsetAngle);
    m_pivotFrame = frame;
    form->addRow(frame);
    return page;
}

// Reads every General box into one entries value. Notes have each newline replaced by a carriage
// return and are encoded as Latin-1; ShowEntries undoes both.
LobeEditorEntries LobeEditorDialog::ReadEntries() const {
    LobeEditorEntries e;
    e.Centerline = static_cast<float>(Number(m_centerline));
    e.Runout = static_cast<float>(Number(m_runout));
    e.RockerRatio = static_cast<float>(Number(m_rocker));
    e.Smoothing = Number(m_smoothing);
    e.Lash = static_cast<float>(Number(m_lash));
    QString notes = m_notes->toPlainText();
    notes.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    e.Notes = notes.toLatin1().toStdString();
    return e;
}

// Centerline and rocker ratio use two decimals and smoothing none. Runout uses four decimals and
// lash three in inches, one fewer each in mm. Stored CRLF pairs become one newline before lone CRs
// are converted, so a pair never turns into two lines.
void LobeEditorDialog::ShowEntries() {
    const LobeEditorEntries e = m_model.Entries();
    m_centerline->setText(Text(NumberText(e.Centerline, 1, 2)));
    m_runout->setText(Shown(e.Runout, 4, m_metric));
    m_rocker->setText(Text(NumberText(e.RockerRatio, 1, 2)));
    m_smoothing->setText(Text(NumberText(e.Smoothing, 1, 0)));
    m_lash->setText(Shown(e.Lash, 3, m_metric));
    QString notes = Text(e.Notes);
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    notes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_notes->setPlainText(notes);
}

// Checking one radio button clears the other and may fire the roller handler, which writes the
// same follower type back into the model. Every box in m_dimensions is shown with four decimals.
void LobeEditorDialog::ShowValveTrain() {
    const ValveTrainAdj& vt = m_model.WorkingValveTrain();
    (m_model.FollowerIsFlat() ? m_flat : m_roller)->setChecked(true);
    m_dimensions.at(ValveTrainDimension::FollowerRadius)->setEnabled(!m_model.FollowerIsFlat());
    for (const auto& [d, box] : m_dimensions) box->setText(Shown(m_model.DimensionShown(d), 4, false));
    m_heelToNose->setText(Shown(ToDisplay(m_model.HeelToNose()), 4, false));
    m_adjustType->setCurrentIndex(std::clamp(vt.AdjustType, 0, 5));
    m_rotationsSame->setChecked(vt.RotationsSame);
    m_intakeLeads->setChecked(vt.IntakeLeadsExhaust);
    m_offsetAngle->setText(Text(NumberText(vt.PivotOffsetAngle, 1, 2)));
    ApplyTypeEnables();
}

// ValveTrainPageFor maps the adjustment type to the radius label text and to which dimension
// boxes, check boxes and pivot frame are enabled.
void LobeEditorDialog::ApplyTypeEnables() {
    const ValveTrainPageState s = ValveTrainPageFor(m_model.WorkingValveTrain().AdjustType);
    m_radiusLabel->setText(Text(s.RadiusLabel));
    m_dimensions.at(ValveTrainDimension::RollerK)->setEnabled(s.RollerRadius);
    for (ValveTrainDimension d : {ValveTrainDimension::PadA, ValveTrainDimension::PivotToFollowerB, ValveTrainDimension::PivotToCamC,
                                  ValveTrainDimension::PivotToTipD, ValveTrainDimension::PivotToStemE, ValveTrainDimension::TipRadiusF}) {
        m_dimensions.at(d)->setEnabled(s.RockerDimensions);
    }
    m_rotationsSame->setEnabled(s.CheckBoxes);
    m_intakeLeads->setEnabled(s.CheckBoxes);
    m_pivotFrame->setEnabled(s.PivotFrame);
}

// Applies the General entries to the model, then re-shows the centerline as the model now holds
// it.
void LobeEditorDialog::ApplyPage() {
    m_model.Apply(ReadEntries());
    m_centerline->setText(Text(NumberText(m_model.Entries().Centerline, 1, 2)));
}

void LobeEditorDialog::CenterlineAsMeasured() {
    m_centerline->setText(Text(NumberText(m_model.CenterlineAsMeasured(), 1, 2)));
}

// A KeepEditing result leaves the dialog open with the user's entries intact.
void LobeEditorDialog::accept() {
    if (m_model.Ok(ReadEntries(), m_session.Settings().Measuring.AutoSave, m_session.Ui()) == EditorOkResult::KeepEditing) return;
    QDialog::accept();
}

// Cancel never asks. The model's Cancel runs and the dialog always closes.
void LobeEditorDialog::reject() {
    m_model.Cancel();
    QDialog::reject();
}

}  // namespace ridgeline

/*
 * Edits a ToleranceBand through a table of lift error zones and spin boxes for the phase, velocity
 * and runout limits, and loads or saves .TOL files. Band rebuilds a band from the widgets on
 * demand and validates it. Check runs after every edit: it shows the first problem, enables OK
 * only for a valid band, and passes valid bands to the band-changed callback. Lengths are kept in
 * the band's own unit and shown in the display unit through ToDisplay and FromDisplay. The
 * m_filling flag silences Check while rows are filled by code, so half-built rows are never
 * judged.
 */
#include "app/inspection/tolerance_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/frame/file_name_dialog.h"
#include "inspect/tolerance_file.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

enum ZoneColumn { kKind = 0, kFrom, kTo, kUpper, kLower, kZoneColumns };

// Spin box for a length limit, shown in the display unit. Metric shows one decimal fewer, so 6
// decimals become 5 in mm. The upper bound is kMaxToleranceLimit converted the same way.
QDoubleSpinBox* LengthBox(double inches, int decimals) {
    auto* box = new QDoubleSpinBox;
    box->setDecimals(IsMetricDisplay() ? decimals - 1 : decimals);
    box->setRange(0, ToDisplay(kMaxToleranceLimit));
    box->setSingleStep(IsMetricDisplay() ? 0.001 : 0.0001);
    box->setValue(ToDisplay(inches));
    return box;
}

QString Number(double v) {
    return QString::number(v, 'g', 6);
}

}  // namespace

ToleranceDialog::ToleranceDialog(const ToleranceBand& band, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tolerance Band"));
    auto* layout = new QVBoxLayout(this);
    const QString unit = IsMetricDisplay() ? QStringLiteral("mm") : QStringLiteral("in");

    // Columns follow ZoneColumn. The kind column holds a combo box widget and the other four hold
    // text items.
    m_zones = new QTableWidget(0, kZoneColumns, this);
    m_zones->setHorizontalHeaderLabels({QStringLiteral("Zone by"), QStringLiteral("From"),
                                        QStringLiteral("To"), QStringLiteral("Upper (%1)").arg(unit),
                                        QStringLiteral("Lower (%1)").arg(unit)});
    m_zones->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(
        new QLabel(QStringLiteral("Lift error zones (the first zone holding a point sets its limits; "
                                  "Lift % of the master's largest lift, Angle in cam degrees from its "
                                  "centerline):"),
                   this));
    layout->addWidget(m_zones);
    auto* rowButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add Zone"), this);
    auto* remove = new QPushButton(QStringLiteral("&Remove Zone"), this);
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);

    auto* form = new QFormLayout;
    m_phase = new QDoubleSpinBox(this);
    m_phase->setDecimals(3);
    // The phase box's value is set by SetBand below, not here.
    m_phase->setRange(0, 180);
    m_phase->setSingleStep(0.05);
    m_velocity = LengthBox(band.VelocityLimit, 6);
    m_runout = LengthBox(band.RunoutLimit, 5);
    form->addRow(QStringLiteral("Phase error limit (cam deg):"), m_phase);
    form->addRow(QStringLiteral("Velocity error limit (%1/deg):").arg(unit), m_velocity);
    form->addRow(QStringLiteral("Base-circle runout limit (%1):").arg(unit), m_runout);
    layout->addLayout(form);
    m_problem = new QLabel(this);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(m_problem);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* load = buttons->addButton(QStringLiteral("&Load .TOL..."), QDialogButtonBox::ActionRole);
    auto* save = buttons->addButton(QStringLiteral("&Save .TOL..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] {
        // A new zone starts as Lift % from 0 to 100 with limits of ±0.001 in the stored unit,
        // which AddZoneRow converts for display. Check then judges the band with the new zone
        // included.
        AddZoneRow({ZoneKind::LiftPercent, 0, 100, 0.001, -0.001});
        Check();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // With no current row nothing is removed, but Check still runs.
        if (m_zones->currentRow() >= 0) m_zones->removeRow(m_zones->currentRow());
        Check();
    });
    connect(load, &QPushButton::clicked, this, [this] {
        // A cancelled file dialog gives no path, and nothing happens.
        if (const std::optional<QString> path = FileNameDialog::GetFileName(this, kFileToleranceOpen)) LoadFile(*path);
    });
    connect(save, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> path = FileNameDialog::GetFileName(this, kFileToleranceSave)) SaveFile(*path);
    });
    // Edits to any zone cell re-check the band, as do changes to each spin box below. While rows
    // are being filled, Check returns at once.
    connect(m_zones, &QTableWidget::cellChanged, this, [this] { Check(); });
    for (QDoubleSpinBox* box : {m_phase, m_velocity, m_runout})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { Check(); });
    SetBand(band);
    resize(620, 420);
}

void ToleranceDialog::AddZoneRow(const ToleranceZone& zone) {
    // Without the flag, each setItem would fire cellChanged and Check would see a row with missing
    // cells. The previous value is restored at the end, so a call from SetBand stays silenced
    // while a lone Add Zone leaves the flag false for its own Check.
    const bool wasFilling = m_filling;
    m_filling = true;
    const int row = m_zones->rowCount();
    m_zones->insertRow(row);
    auto* kind = new QComboBox;
    kind->addItems({QStringLiteral("Lift %"), QStringLiteral("Angle")});
    kind->setCurrentIndex(zone.Kind == ZoneKind::Angle ? 1 : 0);
    // Changing a zone's kind counts as an edit and re-checks the band.
    connect(kind, &QComboBox::currentIndexChanged, this, [this] { Check(); });
    m_zones->setCellWidget(row, kKind, kind);
    m_zones->setItem(row, kFrom, new QTableWidgetItem(Number(zone.From)));
    m_zones->setItem(row, kTo, new QTableWidgetItem(Number(zone.To)));
    m_zones->setItem(row, kUpper, new QTableWidgetItem(Number(ToDisplay(zone.Upper))));
    m_zones->setItem(row, kLower, new QTableWidgetItem(Number(ToDisplay(zone.Lower))));
    m_filling = wasFilling;
}

void ToleranceDialog::SetBand(const ToleranceBand& band) {
    // Clearing and refilling every row and box runs silenced; one Check at the end judges the
    // finished band.
    m_filling = true;
    m_zones->setRowCount(0);
    for (const ToleranceZone& z : band.Zones) AddZoneRow(z);
    m_phase->setValue(band.PhaseLimit);
    m_velocity->setValue(ToDisplay(band.VelocityLimit));
    m_runout->setValue(ToDisplay(band.RunoutLimit));
    m_filling = false;
    Check();
}

ToleranceBand ToleranceDialog::Band(std::string* why) const {
    ToleranceBand band;
    band.PhaseLimit = m_phase->value();
    band.VelocityLimit = FromDisplay(m_velocity->value());
    band.RunoutLimit = FromDisplay(m_runout->value());
    std::string problem;
    for (int row = 0; row < m_zones->rowCount(); ++row) {
        // Indexed by column so that kFrom..kLower match ZoneColumn; the kKind slot stays unused.
        double v[kZoneColumns] = {};
        for (int c = kFrom; c < kZoneColumns; ++c) {
            const QTableWidgetItem* item = m_zones->item(row, c);
            bool ok = false;
            v[c] = item ? item->text().trimmed().toDouble(&ok) : 0;
            // A missing or non-numeric cell counts as 0, and only the first such problem is kept.
            // An empty cell in row 2, for example, gives "zone 2: a number is missing".
            if (!ok && problem.empty()) problem = "zone " + std::to_string(row + 1) + ": a number is missing";
        }
        const auto* kind = qobject_cast<const QComboBox*>(m_zones->cellWidget(row, kKind));
        // Combo index 1 means Angle; index 0, or a missing widget, means Lift %.
        band.Zones.push_back({kind && kind->currentIndex() == 1 ? ZoneKind::Angle : ZoneKind::LiftPercent,
                              v[kFrom], v[kTo], FromDisplay(v[kUpper]), FromDisplay(v[kLower])});
    }
    // The band's own rules are checked only when every cell parsed. The band is returned either
    // way, and why is empty only for a valid one.
    if (problem.empty()) problem = CheckToleranceBand(band);
    if (why) *why = problem;
    return band;
}

void ToleranceDialog::Check() {
    if (m_filling) return;
    std::string why;
    const ToleranceBand band = Band(&why);
    m_problem->setText(QString::fromStdString(why));
    m_ok->setEnabled(why.empty());
    // An invalid band is never passed on, so a listener such as the live apply in EditBand sees
    // only bands that passed.
    if (why.empty() && m_changed) m_changed(band);
}

bool ToleranceDialog::LoadFile(const QString& path) {
    ToleranceBand band;
    ToleranceParseError error;
    if (ReadToleranceFile(path.toStdString(), band, error) != kTolOk) {
        const QString where = error.Line > 0 ? QStringLiteral(" (line %1)").arg(error.Line) : QString();
        QMessageBox::warning(this, QStringLiteral("Tolerance Band"),
                             QStringLiteral("%1%2: %3").arg(path, where, QString::fromStdString(error.Text)));
        return false;
    }
    SetBand(band);
    return true;
}

bool ToleranceDialog::SaveFile(const QString& path) {
    std::string why;
    const ToleranceBand band = Band(&why);
    // An invalid band is not written, and that case and a write failure get the same warning. The
    // file is written according to whether the display is currently metric.
    if (!why.empty() || WriteToleranceFile(path.toStdString(), band, IsMetricDisplay()) != kTolOk) {
        QMessageBox::warning(this, QStringLiteral("Tolerance Band"),
                             QStringLiteral("The tolerance file could not be written:\n%1").arg(path));
        return false;
    }
    return true;
}

}  // namespace ridgeline

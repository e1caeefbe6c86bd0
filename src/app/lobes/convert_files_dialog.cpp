/*
 * Runs the open-lobes dialog in one of five conversion modes. A folder tree chooses the folder,
 * SetFolder lists that mode's files, and Convert passes the selected names, the checkbox choices
 * and the base circle radius to ConvertChosenFiles. Tracer and Quillon read a setup file into
 * m_choices through ChangeSetup and hide the base circle box; the other modes hide the setup row
 * instead. Folder and setup paths are kept per mode in the session's path settings through the
 * references FolderSetting and SetupSetting return. Convert always closes the dialog and records
 * the count that DoneText reports.
 */
#include "app/lobes/convert_files_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame/folder_tree.h"
#include "app/frame/file_name_dialog.h"
#include "app/lobes/base_circle_box.h"
#include "controls/color_ref.h"
#include "convert/contour_import.h"
#include "convert/converted_lobe.h"
#include "setup/setup_file.h"
#include "util/error_trace.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "program/app_session.h"
#include "workspace/file_name_request.h"

namespace ridgeline {

namespace {

// Module name that the error tracker and the stack trace report use in Convert.
constexpr std::string_view kModule = "frmOpenLobes";

QString CaptionOf(ConversionMode mode) {
    switch (mode) {
        case ConversionMode::Contour: return QStringLiteral("Convert Contour Files");
        case ConversionMode::DrDr: return QStringLiteral("Convert Doctor Doctor Files");
        case ConversionMode::S96: return QStringLiteral("Convert S96 Files");
        case ConversionMode::Tracer: return QStringLiteral("Convert Tracer Files");
        case ConversionMode::Quillon: return QStringLiteral("Convert Quillon Files");
    }
    // Not reached for the five listed modes; any other value gets an empty caption.
    return {};
}

}  // namespace

ConvertFilesDialog::ConvertFilesDialog(AppSession& session, ConversionMode mode, QWidget* parent)
    : QDialog(parent), m_session(session), m_mode(mode) {
    setObjectName(QStringLiteral("frmOpenLobes"));
    setWindowTitle(CaptionOf(mode));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_tree = new FolderTree(260, this);
    row->addWidget(m_tree, 2);
    m_files = new QListWidget(this);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->setMinimumWidth(260);
    row->addWidget(m_files, 3);
    layout->addLayout(row, 1);

    const ConversionSettings& conv = session.Settings().Conversion;
    m_openAfter = new QCheckBox(QStringLiteral("Open after converting"), this);
    m_openAfter->setChecked(true);
    layout->addWidget(m_openAfter);
    // The three lift-table modes are the only ones that show the metric switch.
    const bool lifts = mode == ConversionMode::Contour || mode == ConversionMode::DrDr || mode == ConversionMode::S96;
    m_metric = new QCheckBox(QStringLiteral("Source file is metric"), this);
    // All three lift modes start from the single DrDrMetric setting, and Convert stores the switch
    // back into it.
    m_metric->setChecked(conv.DrDrMetric);
    m_metric->setVisible(lifts);
    layout->addWidget(m_metric);
    m_swap = new QCheckBox(QStringLiteral("Swap Intake/Exhaust"), this);
    m_swap->setChecked(conv.DrDrSwap);
    m_swap->setVisible(mode == ConversionMode::DrDr);
    layout->addWidget(m_swap);
    m_reverse = new QCheckBox(QStringLiteral("Reverse Centerlines"), this);
    m_reverse->setChecked(conv.TracerReverseCenterlines);
    m_reverse->setVisible(mode == ConversionMode::Tracer);
    layout->addWidget(m_reverse);
    // Lift tables carry no base circle; the tracer and quillon files bring their setup's.
    auto* baseRow = new QHBoxLayout;
    // Starts from the current setup's radius, since lift tables carry none.
    m_baseCircle = new BaseCircleBox(session, this);
    auto* baseLabel = new QLabel(QStringLiteral("&Base circle radius (%1)").arg(IsMetricDisplay() ? QStringLiteral("mm") : QStringLiteral("in")), this);
    baseLabel->setBuddy(m_baseCircle);
    baseRow->addWidget(baseLabel);
    baseRow->addWidget(m_baseCircle);
    baseRow->addStretch(1);
    baseLabel->setVisible(!UsesSetup());
    m_baseCircle->setVisible(!UsesSetup());
    layout->addLayout(baseRow);
    auto* setupRow = new QHBoxLayout;
    auto* changeSetup = new QPushButton(QStringLiteral("Change Setup"), this);
    m_setupLabel = new QLabel(this);
    m_setupLabel->setWordWrap(true);
    setupRow->addWidget(changeSetup);
    setupRow->addWidget(m_setupLabel, 1);
    changeSetup->setVisible(UsesSetup());
    m_setupLabel->setVisible(UsesSetup());
    layout->addLayout(setupRow);
    connect(changeSetup, &QPushButton::clicked, this, [this] {
        // The file dialog starts at this mode's stored setup path; on Cancel no path comes back
        // and the setup stays unchanged.
        const std::optional<QString> path =
            FileNameDialog::GetFileName(this, kFileSetupOpen, QString::fromStdString(SetupSetting()), m_session.Ui());
        if (path) ChangeSetup(*path);
    });
    m_info = new QLabel(this);
    m_info->setFrameShape(QFrame::Box);
    m_info->setMinimumHeight(60);
    m_info->setVisible(mode == ConversionMode::Contour);
    layout->addWidget(m_info);
    connect(m_files, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        // Only Contour shows file notes; an empty name comes up when the list is cleared, and the
        // old text then stays.
        if (m_mode == ConversionMode::Contour && !name.isEmpty()) {
            m_info->setText(QString::fromStdString(ContourNotesText(JoinPath(m_folder.toStdString(), name.toStdString()))));
        }
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* convert = buttons->addButton(QStringLiteral("Convert"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(convert, &QPushButton::clicked, this, &ConvertFilesDialog::Convert);
    // Only the Cancel role is wired through the box; the Convert button runs Convert directly, and
    // Convert calls accept itself.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click converts at once, just as the button does, and so also closes the dialog.
    connect(m_files, &QListWidget::itemDoubleClicked, this, &ConvertFilesDialog::Convert);
    layout->addWidget(buttons);
    connect(m_tree, &FolderTree::FolderChosen, this, [this](const QString& path) { SetFolder(path); });
    // Taller when the setup row is shown.
    resize(760, UsesSetup() ? 520 : 480);

    // Reads the stored setup first, so the label shows at once whether it can be used.
    if (UsesSetup()) ChangeSetup(QString::fromStdString(SetupSetting()));
    QString start = QString::fromStdString(FolderSetting());
    // A stored folder that is empty or no longer exists falls back to the session's LBF folder.
    if (start.isEmpty() || !QDir(start).exists()) start = QString::fromStdString(session.Folders().Lbf);
    // Lists whatever folder ShowFolder returns, so the list matches the folder the tree shows.
    SetFolder(m_tree->ShowFolder(start));
}

// Returns a reference into the settings, so assigning to the result stores the path for this mode;
// Quillon breaks out to the last return.
std::string& ConvertFilesDialog::FolderSetting() {
    PathSettings& p = m_session.Settings().Paths;
    switch (m_mode) {
        case ConversionMode::Contour: return p.ContourPath;
        case ConversionMode::DrDr: return p.DrDrPath;
        case ConversionMode::S96: return p.S96Path;
        case ConversionMode::Tracer: return p.TracerPath;
        case ConversionMode::Quillon: break;
    }
    return p.QuillonPath;
}

std::string& ConvertFilesDialog::SetupSetting() {
    PathSettings& p = m_session.Settings().Paths;
    // Only Tracer has its own slot; every other mode maps to QuillonSetup.
    return m_mode == ConversionMode::Tracer ? p.TracerSetup : p.QuillonSetup;
}

void ConvertFilesDialog::SetFolder(const QString& folder) {
    m_folder = folder;
    m_files->clear();
    // Clearing also drops any selection, and the list is then rebuilt from ConversionFileNames for
    // this mode.
    for (const std::string& name : ConversionFileNames(m_mode, folder.toStdString())) m_files->addItem(QString::fromStdString(name));
}

void ConvertFilesDialog::ChooseFiles(const QString& folder, const QStringList& names) {
    // Moves the tree first so that m_folder and the list match the folder that is shown.
    SetFolder(m_tree->ShowFolder(folder));
    m_files->clearSelection();
    // Going from the bottom up leaves the topmost chosen file as the current item, so in Contour
    // mode its notes are the ones shown.
    for (int i = m_files->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = m_files->item(i);
        // Names that are not in the listing are skipped.
        if (!names.contains(item->text())) continue;
        item->setSelected(true);
        m_files->setCurrentItem(item, QItemSelectionModel::Select);
    }
}

void ConvertFilesDialog::ChangeSetup(const QString& path) {
    // The path is stored before it is read, so a setup that fails to read is still kept as the
    // choice.
    SetupSetting() = path.toStdString();
    // A true result from CdfRW counts as failure; it reads into the setup and valve trains held in
    // m_choices, which Convert passes on.
    const bool failed = path.isEmpty() || CdfRW(path.toStdString(), kCdfRead, m_choices.Setup, m_choices.ValveTrains);
    QPalette p = m_setupLabel->palette();
    QFont font = m_setupLabel->font();
    if (failed) {
        m_setupLabel->setText(QStringLiteral("ERROR READING SETUP FILE!  Change to valid setup before converting."));
        p.setColor(QPalette::WindowText, FromColorRef(0x0000C0));
        font.setBold(true);
    } else {
        m_setupLabel->setText(QStringLiteral("Setup is:  ") + path);
        p.setColor(QPalette::WindowText, Qt::black);
        font.setBold(false);
    }
    m_setupLabel->setPalette(p);
    m_setupLabel->setFont(font);
}

int ConvertFilesDialog::Convert() {
    ETracker t(kModule, "cmdConvert_Click");
    int converted = 0;
    try {
        std::vector<std::string> names;
        // Collects the selected names in list order.
        for (int r = 0; r < m_files->count(); ++r) {
            if (m_files->item(r)->isSelected()) names.push_back(m_files->item(r)->text().toStdString());
        }
        m_choices.OpenAfter = m_openAfter->isChecked();
        m_choices.Metric = m_metric->isChecked();
        m_choices.Swap = m_swap->isChecked();
        m_choices.Reverse = m_reverse->isChecked();
        ConversionSettings& conv = m_session.Settings().Conversion;
        // Only the lift modes store the metric switch, and Tracer and Quillon leave it alone.
        if (m_mode != ConversionMode::Tracer && m_mode != ConversionMode::Quillon) conv.DrDrMetric = m_choices.Metric;
        if (m_mode == ConversionMode::DrDr) conv.DrDrSwap = m_choices.Swap;
        if (m_mode == ConversionMode::Tracer) conv.TracerReverseCenterlines = m_choices.Reverse;
        Workspace& ws = m_session.Lobes();
        ConversionContext ctx{m_session.Ui(), &ws, ws.Settings()};
        // Passed in every mode; in Tracer and Quillon the box is hidden but still holds the radius
        // it started with.
        ctx.BaseCircleRadius = static_cast<float>(m_baseCircle->Inches());
        converted = ConvertChosenFiles(m_mode, m_folder.toStdString(), names, m_choices, ctx);
        // The folder is kept only when conversion returns without throwing.
        FolderSetting() = m_folder.toStdString();
    } catch (...) {
        EStackTrace::Global().Report(kModule, "cmdConvert_Click", m_session.Ui());
    }
    m_converted = converted;
    // The dialog closes as accepted even after an error, with m_converted telling how many were
    // done.
    accept();
    return converted;
}

QString ConvertFilesDialog::DoneText() const {
    // The converters write each lobe data file beside the file it came from.
    return QStringLiteral("%1: %2 %3 converted to lobe data files in %4")
        .arg(windowTitle())
        .arg(m_converted)
        .arg(UsesSetup() ? QStringLiteral("lobe(s)") : QStringLiteral("file(s)"))
        .arg(QDir::toNativeSeparators(m_folder));
}

}  // namespace ridgeline

/*
 * Holds the project's master choice and tolerance band along with the inspection results of the
 * open lobes, and turns menu and button actions into changes of them. Reading the project and
 * every master command call Recompute, which inspects all open lobes with InspectOpenLobes and
 * emits ResultsChanged. ShowWindow, ShowReport and PrintCertificates also call Recompute first. A
 * band change on its own only re-judges the existing results through ApplyBand. Results are
 * indexed like the workspace's lobes: result i-1 belongs to 1-based lobe i, and Inspected pairs
 * them for the report and certificate writers.
 */
#include "app/inspection/inspection_commands.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/inspection/inspection_certificate.h"
#include "app/inspection/inspection_window.h"
#include "app/inspection/tolerance_dialog.h"
#include "app/frame/file_name_dialog.h"
#include "app/frame/latin_text.h"
#include "app/reports/report_window.h"
#include "inspect/open_lobes_inspection.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "workspace/file_name_request.h"
#include "program/app_session.h"

namespace ridgeline {

InspectionCommands::InspectionCommands(AppSession& session, QMdiArea* mdi, QObject* parent)
    : QObject(parent), m_session(session), m_mdi(mdi) {}

void InspectionCommands::BuildMenus(QMenu* inspection, QMenu* report, std::function<int()> highlighted) {
    // Master commands that fail, for want of a valid highlighted row or of any tagged rows, answer
    // with a beep rather than a message.
    auto beepUnless = [this](bool done) {
        if (!done) m_session.Ui().Beep();
    };
    connect(inspection->addAction(QStringLiteral("Highlighted Lobe is &Intake Master")), &QAction::triggered,
            this, [=, this] { beepUnless(SetIntakeMaster(highlighted())); });
    connect(inspection->addAction(QStringLiteral("Highlighted Lobe is &Exhaust Master")), &QAction::triggered,
            this, [=, this] { beepUnless(SetExhaustMaster(highlighted())); });
    connect(inspection->addAction(QStringLiteral("Highlighted Lobe is Master of &Tagged Lobes")),
            &QAction::triggered, this,
            [=, this] { beepUnless(SetMasterOf(m_session.Lobes().TaggedRows(), highlighted())); });
    connect(inspection->addAction(QStringLiteral("&Clear Masters")), &QAction::triggered, this,
            [this] { ClearMasters(); });
    inspection->addSeparator();
    connect(inspection->addAction(QStringLiteral("T&olerance Band...")), &QAction::triggered, this,
            [this] { EditBand(); });
    connect(inspection->addAction(QStringLiteral("Inspection &Window")), &QAction::triggered, this,
            [this] { ShowWindow(); });
    connect(inspection->addAction(QStringLiteral("&Print Inspection Certificates...")), &QAction::triggered,
            this, [this] { PrintCertificates(); });
    connect(report->addAction(QStringLiteral("&Inspection Report")), &QAction::triggered, this,
            [this] { ShowReport(); });
}

void InspectionCommands::ReadProject() {
    // Loads the master choice and band from the project file into the members, then inspects again
    // so the results match what was read.
    ReadInspectionFromProject(m_session.ProjectFile(), m_choice, m_band);
    Recompute();
}

bool InspectionCommands::WriteProject() {
    return WriteInspectionToProject(m_session.ProjectFile(), m_choice, m_band);
}

bool InspectionCommands::SetIntakeMaster(int row) {
    if (!m_session.Lobes().IsValidRow(row)) return false;
    // The master is stored by the lobe's key, not its row. Refresh later looks the row up again
    // with FindOpenLobe and shows (not open) when that lobe is gone.
    m_choice.Intake = KeyOf(m_session.Lobes().Lobe(row));
    Recompute();
    return true;
}

bool InspectionCommands::SetExhaustMaster(int row) {
    if (!m_session.Lobes().IsValidRow(row)) return false;
    m_choice.Exhaust = KeyOf(m_session.Lobes().Lobe(row));
    Recompute();
    return true;
}

bool InspectionCommands::SetMasterOf(const std::vector<int>& rows, int master) {
    const Workspace& ws = m_session.Lobes();
    if (!ws.IsValidRow(master) || rows.empty()) return false;
    // Invalid rows and the master's own row are skipped without complaint, and the command still
    // succeeds and recomputes. Example: rows {2,3,5} with master 3 makes lobe 3 the master of
    // lobes 2 and 5.
    for (int row : rows)
        if (ws.IsValidRow(row) && row != master)
            m_choice.SetForLobe(KeyOf(ws.Lobe(row)), KeyOf(ws.Lobe(master)));
    Recompute();
    return true;
}

void InspectionCommands::ClearMasters() {
    // Resets to a default-constructed choice, so no lobe keeps a master.
    m_choice = {};
    Recompute();
}

void InspectionCommands::Recompute() {
    // A full inspection of every open lobe. Anything connected to ResultsChanged, such as the
    // inspection window's Refresh, then redraws from m_results.
    m_results = InspectOpenLobes(m_session.Lobes().Lobes(), m_choice, m_band, m_session.Lobes().Settings());
    emit ResultsChanged();
}

void InspectionCommands::ApplyBand(const ToleranceBand& band) {
    m_band = band;
    // If the result count no longer matches the lobe count, because lobes were opened or closed
    // since, the old results cannot be re-judged, so a full Recompute runs instead.
    if (m_results.size() != static_cast<std::size_t>(m_session.Lobes().Count())) return Recompute();
    // The call is qualified because an unqualified ApplyBand inside the class would find this
    // member, not the free function that re-judges one result.
    for (InspectionResult& r : m_results) ridgeline::ApplyBand(r, m_band);
    emit ResultsChanged();
}

std::vector<InspectedLobe> InspectionCommands::Inspected() const {
    std::vector<InspectedLobe> out;
    const Workspace& ws = m_session.Lobes();
    // Stops at the shorter of the lobe list and the results, so a shorter result vector yields
    // fewer entries instead of being read past its end.
    for (int i = 1; i <= ws.Count() && static_cast<std::size_t>(i) <= m_results.size(); ++i)
        out.push_back({&ws.Lobe(i), m_results[static_cast<std::size_t>(i - 1)]});
    return out;
}

bool InspectionCommands::EditBand(const std::function<void(ToleranceDialog&)>& prepare) {
    // Kept so that Cancel can undo the edits the dialog has already applied live.
    const ToleranceBand before = m_band;
    ToleranceDialog dialog(m_band, m_mdi ? m_mdi->window() : nullptr);
    // Each band the dialog reports as valid is applied at once, so open windows show the new
    // verdicts while the dialog is still up.
    dialog.OnBandChanged([this](const ToleranceBand& band) { ApplyBand(band); });
    if (prepare) prepare(dialog);
    // Any outcome other than Accepted, including closing the dialog, restores the band from before
    // it opened.
    if (dialog.exec() != QDialog::Accepted) {
        ApplyBand(before);
        return false;
    }
    ApplyBand(dialog.Band());
    return true;
}

InspectionWindow* InspectionCommands::ShowWindow() {
    // Lobes may have been opened, closed, reordered or edited since the last inspection.
    Recompute();
    if (!m_window) {
        // The window is created without a parent, and addSubWindow makes it a child of the
        // sub-window. With WA_DeleteOnClose, closing the sub-window deletes both, and the QPointer
        // m_window becomes null, so the next call builds a new window.
        m_window = new InspectionWindow(*this);
        if (m_mdi) {
            QMdiSubWindow* sub = m_mdi->addSubWindow(m_window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->resize(m_mdi->size() * 0.8);
        }
    }
    m_window->Refresh();
    // With an MDI area the window's parent is its sub-window, which is shown and activated;
    // without one the window is shown as a top-level of its own.
    if (m_mdi && m_window->parentWidget()) {
        m_window->parentWidget()->show();
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(m_window->parentWidget()));
    } else {
        m_window->show();
    }
    return m_window;
}

QPlainTextEdit* InspectionCommands::ShowReport() {
    Recompute();
    // Only Caption and Text of this default-target report are used. Print and Save build the
    // report again for their own targets.
    const Report r = InspectionReport(Inspected(), m_band, m_session.Settings().Reports, ReportTarget{},
                                      IsMetricDisplay());
    // The report window has no parent. With an MDI area it lives in a sub-window deleted on close,
    // and its buttons and text box go with it.
    auto* window = new QWidget;
    window->setWindowTitle(Latin(r.Caption));
    auto* layout = new QVBoxLayout(window);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Print..."), window);
    auto* save = new QPushButton(QStringLiteral("&Save..."), window);
    buttons->addWidget(print);
    buttons->addWidget(save);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* text = new QPlainTextEdit(window);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(ReportWindow::PrinterFont());
    text->setPlainText(Latin(r.Text));
    layout->addWidget(text);
    // The window is the connection's context, so the lambda is disconnected when the window is
    // deleted. Printing builds a fresh report from the current results rather than reusing the
    // text shown.
    connect(print, &QPushButton::clicked, window, [this, window] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, window);
        if (dialog.exec() == QDialog::Accepted) PrintReport(printer);
    });
    connect(save, &QPushButton::clicked, window, [this, window] {
        // This is a reference into the settings: the last report path is offered as the starting
        // name, and it is replaced by the chosen path before the file is written.
        std::string& last = m_session.Settings().Paths.ReportFile;
        const auto path = FileNameDialog::GetFileName(window, kFileReport, Latin(last), m_session.Ui());
        if (!path) return;
        last = path->toStdString();
        SaveReport(*path);
    });
    if (m_mdi) {
        QMdiSubWindow* sub = m_mdi->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(m_mdi->size() * 0.8);
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    return text;
}

bool InspectionCommands::PrintReport(QPagedPaintDevice& device) {
    ReportTarget target;
    target.device = OutDevice::Printer;
    // Page geometry is measured on the device itself with the printer font, so the pages are laid
    // out for the surface they are painted on.
    target.page = ReportWindow::GeometryOf(device, ReportWindow::PrinterFont());
    const Report r = InspectionReport(Inspected(), m_band, m_session.Settings().Reports, target, IsMetricDisplay());
    // An empty page list means nothing is painted, and the print counts as failed.
    if (r.Pages.empty()) return false;
    ReportWindow::PaintPages(device, ReportWindow::PrinterFont(), r.Pages);
    return true;
}

bool InspectionCommands::SaveReport(const QString& path) {
    ReportTarget target;
    target.device = OutDevice::File;
    const Report r = InspectionReport(Inspected(), m_band, m_session.Settings().Reports, target, IsMetricDisplay());
    if (!WriteTextFile(path.toStdString(), r.Text)) {
        m_session.Ui().Beep();
        m_session.Ui().Message("WARNING:  An error occured while writing the file", "Ridgeline", MsgIcon::Warning);
        return false;
    }
    return true;
}

std::vector<QString> InspectionCommands::PrintCertificates(QString folder) {
    // An empty folder makes the user choose one. Cancelling that dialog returns an empty list
    // without inspecting.
    if (folder.isEmpty()) {
        const std::optional<QString> chosen =
            FileNameDialog::GetFileName(m_mdi ? m_mdi->window() : nullptr, kFileCertificates, QString(), m_session.Ui());
        if (!chosen) return {};
        folder = *chosen;
    }
    // The lobes are inspected again just before writing, so the certificates reflect them as they
    // are now.
    Recompute();
    return WriteCertificates(folder, Inspected(), m_band, IsMetricDisplay(), m_session.Settings().Reports);
}

}  // namespace ridgeline

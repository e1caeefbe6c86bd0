#pragma once
// The program's side of inspection: the master choice and the tolerance band of the project, the
// results of the open lobes, and the commands of the Inspection menu (masters, band dialog,
// inspection window, inspection report, certificates).

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "inspect/inspection_report.h"
#include "inspect/master_choice.h"

class QMdiArea;
class QMenu;
class QPagedPaintDevice;
class QPlainTextEdit;

namespace ridgeline {

class AppSession;
class InspectionWindow;
class ToleranceDialog;

class InspectionCommands : public QObject {
    Q_OBJECT

  public:
    InspectionCommands(AppSession& session, QMdiArea* mdi, QObject* parent = nullptr);

    // Adds the Inspection menu's commands and the inspection report to the Report menu; the master
    // commands act on the row `highlighted` gives.
    void BuildMenus(QMenu* inspection, QMenu* report, std::function<int()> highlighted);

    MasterChoice& Choice() { return m_choice; }
    ToleranceBand& Band() { return m_band; }
    AppSession& Session() { return m_session; }

    // The project's inspection section: read after the project file was read, written after it was.
    void ReadProject();
    bool WriteProject();

    // Master commands on a 1-based row of the open lobes (the highlighted lobe); false without one.
    bool SetIntakeMaster(int row);
    bool SetExhaustMaster(int row);
    // The lobe at `master` becomes the master of each lobe of `rows` (a master for single lobes).
    bool SetMasterOf(const std::vector<int>& rows, int master);
    void ClearMasters();

    // Every open lobe inspected anew; the windows follow.
    void Recompute();
    // The verdicts again for a changed band, without a new fit.
    void ApplyBand(const ToleranceBand& band);
    const std::vector<InspectionResult>& Results() const { return m_results; }
    // The open lobes with their results, in list order.
    std::vector<InspectedLobe> Inspected() const;

    // The tolerance dialog, modal; the verdicts follow the edits, Cancel restores the band.
    // `prepare` lets tests drive the dialog before it runs.
    bool EditBand(const std::function<void(ToleranceDialog&)>& prepare = {});
    InspectionWindow* ShowWindow();
    // The inspection report in a window of its own with Print and Save buttons; its text box.
    QPlainTextEdit* ShowReport();
    // The report built anew from the results of the moment: printed on `device` in pages measured
    // on it, or its file form written to `path` (false, after a beep and a warning, when it cannot be).
    bool PrintReport(QPagedPaintDevice& device);
    bool SaveReport(const QString& path);
    // One PDF per camshaft into `folder` (asked for when empty); the files written.
    std::vector<QString> PrintCertificates(QString folder = {});

  signals:
    void ResultsChanged();

  private:
    AppSession& m_session;
    QMdiArea* m_mdi = nullptr;
    MasterChoice m_choice;
    ToleranceBand m_band = DefaultToleranceBand();
    std::vector<InspectionResult> m_results;
    QPointer<InspectionWindow> m_window;
};

}  // namespace ridgeline

#pragma once
// "Report Setup": every report setting on eight pages. Edits a working copy of the report settings
// through the core's rules (report_setup.h, report_lists.h); OK stores the copy, Cancel drops it.

#include <QDialog>
#include <array>
#include <span>

#include "reports/report_lists.h"
#include "storage/project_settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ridgeline {

class AppSession;

class ReportSetupDialog : public QDialog {
    Q_OBJECT

public:
    ReportSetupDialog(AppSession& session, bool restricted, QWidget* parent = nullptr);
    ~ReportSetupDialog() override;

    enum Page { kGeneral = 0, kByLobe, kByLift, kCustom, kCamCard, kAnalysis, kDetails, kDeviation };

    QTabWidget* Tabs() const { return m_tabs; }
    // Height box of CheckHeights slot 0..79.
    QLineEdit* HeightBox(int slot) const { return m_heights[static_cast<std::size_t>(slot)]; }
    QLineEdit* CamCardBox(int i) const { return m_camCard[static_cast<std::size_t>(i)]; }
    QLineEdit* OpenCloseSpacing() const { return m_openCloseStep; }
    QComboBox* CustomChoice() const { return m_customChoice; }
    QComboBox* CustomColumn(int i) const { return m_customColumns[static_cast<std::size_t>(i)]; }
    QComboBox* AnalysisChoice() const { return m_analysisChoice; }
    QLineEdit* AnalysisLift(int n) const { return m_analysisLifts[static_cast<std::size_t>(n - 1)]; }
    QComboBox* AnalysisContents(int n) const { return m_analysisLines[static_cast<std::size_t>(n - 1)]; }
    QComboBox* DetailsContents(int n) const { return m_detailsColumns[static_cast<std::size_t>(n - 1)]; }
    QPushButton* InsertButton() const { return m_insert; }
    QPushButton* DeleteButton() const { return m_delete; }
    const ReportSettings& Working() const { return m_work; }

    // Insert and Delete at the box or line that had the focus last.
    void InsertAtChoice();
    void DeleteAtChoice();
    // OK: stores everything and closes.
    void accept() override;

signals:
    void HelpRequested(int topic);

private:
    // What Insert and Delete work on.
    struct Choice {
        enum Kind { None, Height, AnalysisLine, DetailsColumn } kind = None;
        int index = 0;  // height slot 0..79, or line / column 1..20
    };

    QWidget* BuildGeneralPage();
    QWidget* BuildByLobePage();
    QWidget* BuildByLiftPage();
    QWidget* BuildCustomPage();
    QWidget* BuildCamCardPage();
    QWidget* BuildAnalysisPage();
    QWidget* BuildDetailsPage();
    // The numbered rows of a lift box and a contents list (analysis lines, details columns); each
    // box and list carries its row number in `property`.
    QGridLayout* LiftContentsGrid(QWidget* content, const QString& rowTitle, const char* property,
                                  std::span<const ReportListEntry> list, std::span<QLineEdit*> lifts,
                                  std::span<QComboBox*> contents);
    // A scrolled page whose lists take Insert and Delete.
    QWidget* InsertDeletePage(QWidget* content);
    QWidget* BuildDeviationPage();
    QGroupBox* HeightFrame(const QString& title, int firstSlot, QWidget* parent);
    QLineEdit* NewHeightBox(QWidget* parent);
    void OnFocusChanged(QWidget* now);
    void ReformatHeight(QLineEdit* box);

    void LoadAll();
    void SaveDefinitions();
    void LoadCustom();
    void SaveCustom();
    void LoadAnalysis();
    void SaveAnalysis();
    void LoadDetails();
    void SaveDetails();
    void ApplyLiftEnables();
    void ReadHeights();
    void ShowHeights();
    void Store();
    void Beep();

    AppSession& m_session;
    bool m_restricted;
    bool m_metric;
    ReportSettings m_work;
    Choice m_choice;
    int m_shownCustom = 0, m_shownAnalysis = 0, m_shownDetails = 0;  // 0-based definitions on screen

    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_heading = nullptr;
    QCheckBox* m_includeDate = nullptr;
    QCheckBox* m_includeTime = nullptr;
    QCheckBox* m_includeNotes = nullptr;
    QCheckBox* m_comments = nullptr;
    QCheckBox* m_limit80 = nullptr;
    std::array<QLineEdit*, kCheckHeightCount> m_heights{};
    std::array<QCheckBox*, kByLobeOptionCount> m_byLobe{};
    std::array<QCheckBox*, kByLiftOptionCount> m_byLift{};
    QGroupBox* m_valveHeightsFrame = nullptr;
    QComboBox* m_customChoice = nullptr;
    QLineEdit* m_customTitle = nullptr;
    std::array<QComboBox*, kCustomColumns> m_customColumns{};
    QLineEdit* m_customStep = nullptr;
    QRadioButton* m_camDegrees = nullptr;
    QRadioButton* m_crankDegrees = nullptr;
    QCheckBox* m_excludeBase = nullptr;
    std::array<QLineEdit*, 3> m_camCard{};
    QLineEdit* m_openCloseStep = nullptr;
    QGroupBox* m_openCloseFrame = nullptr;
    QComboBox* m_analysisChoice = nullptr;
    QLineEdit* m_analysisTitle = nullptr;
    std::array<QComboBox*, kAnalysisStatColumns> m_statColumns{};
    QRadioButton* m_analysisCam = nullptr;
    QRadioButton* m_analysisValve = nullptr;
    std::array<QLineEdit*, kAnalysisLines> m_analysisLifts{};
    std::array<QComboBox*, kAnalysisLines> m_analysisLines{};
    QComboBox* m_detailsChoice = nullptr;
    QLineEdit* m_detailsTitle = nullptr;
    QRadioButton* m_detailsCam = nullptr;
    QRadioButton* m_detailsValve = nullptr;
    QCheckBox* m_detailsFooter = nullptr;
    std::array<QLineEdit*, kDetailsColumns> m_detailsLifts{};
    std::array<QComboBox*, kDetailsColumns> m_detailsColumns{};
    QCheckBox* m_deviationLifts = nullptr;
    QLineEdit* m_deviationStep = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_help = nullptr;
    QMetaObject::Connection m_focusWatch;
};

}  // namespace ridgeline

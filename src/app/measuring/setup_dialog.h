#pragma once
// "Measurement Setup": edits a copy of the current measurement setup and its two valve-train
// records on five pages; OK checks, saves them to a setup file and makes them current. The rules
// live in SetupForm; this class shows its texts and hands it what the user does.

#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "setup/setup_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace ridgeline {

class AppSession;
class LobeMapControl;
enum class ValveTrainDimension;

class SetupDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kHelpTopic = 23;

    // `measuringOpen` tells whether a measuring window is open when a new setup becomes current.
    SetupDialog(AppSession& session, std::function<bool()> measuringOpen, QWidget* parent = nullptr);

    const SetupForm& Form() const { return m_form; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The size that shows the General and Valve Train pages without scrolling (at least the
    // classic 9150 x 7100 twips), within the screen's `available` area.
    QSize SizeFor(const QRect& available) const;
    int Page() const { return m_page; }
    QLineEdit* Box(SetupBox box, int index = 0) const;
    QLineEdit* DimensionBox(int record, ValveTrainDimension which) const;
    LobeMapControl* Diagram(int shaft) const { return m_diagrams[Slot(shaft)]; }
    QLabel* ReservedLabel(int shaft) const { return m_reserved[Slot(shaft)]; }
    QWidget* MapCircle(int position) const { return m_circles[static_cast<std::size_t>(position - 1)]; }
    QRadioButton* VBlockButton() const { return m_vBlock; }
    QCheckBox* OddFireBox() const { return m_oddFire; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* FlipButton() const { return m_flip; }
    QPushButton* LibraryButton() const { return m_library; }
    // True after OK saved the setup and made it current.
    bool Saved() const { return m_saved; }
    // Where the settings store keeps the persisted properties of the diagram of `shaft`.
    static std::string DiagramPropertiesKey(int shaft);

    void accept() override;
    void reject() override;
    // Closing by any road saves the diagrams' persisted properties.
    void done(int result) override;

  signals:
    void HelpRequested(int topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static std::size_t Slot(int shaft) { return static_cast<std::size_t>(shaft - 1); }

    // Pages.
    QWidget* BuildGeneralPage();
    QWidget* BuildTestLocationGroup();
    QWidget* BuildEngineGroup();
    QWidget* BuildSensorGroups();
    QWidget* BuildValvesGroup();
    QWidget* BuildValveRowsGroup(bool bore);
    QWidget* BuildCamshaftPage(int firstShaft);
    QWidget* BuildEngineMapPage();
    QWidget* BuildValveLayoutGroup();
    QWidget* BuildCylinderMapFrame();
    QWidget* BuildValveTrainPage();
    QWidget* BuildValveTrainDimensions();
    void BuildButtons();

    // Boxes: each one converts and stores its text when left.
    QLineEdit* AddBox(SetupBox box, int index, QWidget* parent);
    bool CommitBox(QLineEdit* edit);
    bool CommitFocusedBox();

    // Filling and enables.
    void FillGeneral();
    void ApplyGeneralEnables();
    void ShowDiagrams(int page);
    void LayOutMap();
    void FillValveTrain();
    void ApplyValveTrainEnables();

    // Page switching and the buttons.
    void SwitchPage(int index);
    void LeavePage(int page);
    void TakeShaftsBack();
    void DiagramFocused(int shaft);
    void SetAllTabRightToLeft(bool on);
    void FlipShaft();
    void LoadFromLibrary();
    void Report(const char* proc);

    AppSession& m_session;
    std::function<bool()> m_measuringOpen;
    SetupForm m_form;
    int m_page = 1;
    int m_lastDiagram = 0;  // shaft 1..4 that last had the focus, 0 none
    bool m_saved = false;
    bool m_filling = false;

    QTabWidget* m_tabs = nullptr;
    std::map<QLineEdit*, std::pair<SetupBox, int>> m_boxes;
    std::map<std::pair<SetupBox, int>, QLineEdit*> m_boxByKey;
    QRadioButton* m_engine = nullptr;
    QRadioButton* m_stand = nullptr;
    QCheckBox* m_tdcOffset = nullptr;
    QLabel* m_camAdvanceLabel = nullptr;
    QRadioButton* m_inline = nullptr;
    QRadioButton* m_vBlock = nullptr;
    QLabel* m_pistonAngleLabel = nullptr;
    QCheckBox* m_reverseRotation = nullptr;
    QRadioButton* m_onCamshaft = nullptr;
    QRadioButton* m_onCrank = nullptr;
    QRadioButton* m_onValve = nullptr;
    QRadioButton* m_onFollower = nullptr;
    QCheckBox* m_reverseMotion = nullptr;

    std::array<LobeMapControl*, 4> m_diagrams{};
    std::array<QLabel*, 4> m_reserved{};

    std::array<QRadioButton*, 3> m_layouts{};
    QCheckBox* m_oddFire = nullptr;
    QWidget* m_mapPage = nullptr;
    QLabel* m_mapTitle = nullptr;
    QGroupBox* m_mapFrame = nullptr;
    QLabel* m_frontLabel = nullptr;
    QLabel* m_topViewLabel = nullptr;
    std::array<QWidget*, 16> m_circles{};

    QComboBox* m_adjustType = nullptr;
    QRadioButton* m_roller = nullptr;
    QRadioButton* m_flat = nullptr;
    QLabel* m_followerLabel = nullptr;
    std::map<std::pair<int, ValveTrainDimension>, QLineEdit*> m_dimensions;
    std::array<QCheckBox*, 2> m_rotationsSame{};
    QCheckBox* m_intakeLeads = nullptr;

    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_flip = nullptr;
    QPushButton* m_library = nullptr;
};

}  // namespace ridgeline

#pragma once
// "Keyboard Entry/Edit": a lobe's lift table typed or edited by hand beside a live graph of lift
// and slope. The table, its respacing, mirroring and row commands, and what OK and Cancel do to the
// lobe are the core's (entry/keyboard_entry_session.h); this window shows them.

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ridgeline {

class AppSession;
class BaseCircleBox;
class GraphControl;
class GridList;
class KeyboardEntrySession;

class KeyboardEntryWindow : public QDialog {
    Q_OBJECT

public:
    // A new lobe (a placeholder stands in the list while the window is open) or the lobe at `row`.
    static std::unique_ptr<KeyboardEntryWindow> ForNewLobe(AppSession& session, QWidget* parent = nullptr);
    static std::unique_ptr<KeyboardEntryWindow> ForLobe(AppSession& session, int row, QWidget* parent = nullptr);
    ~KeyboardEntryWindow() override;

    GridList* Sheet() const { return m_sheet; }
    GraphControl* Graph() const { return m_graph; }
    QLineEdit* SpacingBox() const { return m_spacing; }
    // A new lobe's base circle radius, from the current setup until the user types another.
    BaseCircleBox* BaseCircle() const { return m_baseCircle; }
    KeyboardEntrySession& Session() { return *m_entry; }
    // The lobe's position in the open lobes.
    int LobeIndex() const;
    // Types a lift into a sheet row (1-based) as an edit of the lift column does.
    void SetLift(int row, double lift);
    void accept() override;
    void reject() override;

signals:
    void HelpRequested(int topic);
    void DetailsRequested(int row);

private:
    KeyboardEntryWindow(AppSession& session, std::unique_ptr<KeyboardEntrySession> entry, QWidget* parent);
    void FillSheet();
    void DrawGraphs();
    void ShowRefusal(int failedRow, const std::string& message);
    void LeaveSpacing();
    void RowCommand(bool (*command)(KeyboardEntrySession&, int));
    void Mirror(bool openToClose);

    AppSession& m_session;
    std::unique_ptr<KeyboardEntrySession> m_entry;
    bool m_metric;
    bool m_cursorGuard = false;
    bool m_closed = false;
    GridList* m_sheet = nullptr;
    GraphControl* m_graph = nullptr;
    QCheckBox* m_fixed = nullptr;
    QLabel* m_spacingLabel = nullptr;
    QLineEdit* m_spacing = nullptr;
    QPushButton* m_unzoom = nullptr;
    BaseCircleBox* m_baseCircle = nullptr;
};

}  // namespace ridgeline

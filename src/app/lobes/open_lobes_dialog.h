#pragma once
// "Open Lobes": a folder tree of the file system (starting at the last folder used) and the lobe
// list of the folder's lobe data files; the chosen lobes open into the workspace. The list and the
// opening are the core's (open_lobes_list.h).

#include <QDialog>
#include <vector>

#include "convert/spintron_import.h"
#include "workspace/open_lobes_list.h"

class QLabel;
class QListWidget;

namespace ridgeline {

class FolderTree;

class AppSession;
class GraphWindow;
class Workspace;

class OpenLobesDialog : public QDialog {
    Q_OBJECT

public:
    // Lobe data files, or the columns of Spintron CSV files.
    enum Mode { kLobeFiles = 0, kSpintron = 5 };

    OpenLobesDialog(AppSession& session, GraphWindow* graph, QWidget* parent = nullptr, Mode mode = kLobeFiles);

    QListWidget* List() const { return m_list; }
    QLabel* Notes() const { return m_notes; }
    QString Folder() const { return m_folder; }
    // Shows the lobe list of `folder`.
    void SetFolder(const QString& folder);
    // "Open": opens the selected lobes and closes.
    void OpenSelected();
    // The graph window's lists after lobes were opened: the new rows, the highlighted lobe and the
    // reference.
    static void ShowOpenedLobes(GraphWindow& graph, const Workspace& ws);

private:
    void ShowNotesOfCurrent();
    std::string& FolderSetting();
    int OpenSpintronRows(const std::vector<int>& chosen);

    AppSession& m_session;
    GraphWindow* m_graph;
    QString m_folder;
    Mode m_mode;
    std::vector<OpenLobesRow> m_rows;
    std::vector<SpintronRow> m_spintron;
    std::string m_shownFile;
    FolderTree* m_tree = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_instruction = nullptr;
    QLabel* m_notes = nullptr;
};

}  // namespace ridgeline

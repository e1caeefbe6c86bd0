#pragma once
// "Save As": the lobes of one lobe data file; "Copy Lobes" writes the chosen ones into the new file
// (core: lobe_save_as.h) and the open lobes among them follow.

#include <QDialog>
#include <vector>

#include "workspace/lobe_save_as.h"

class QLabel;

namespace ridgeline {

class AppSession;
class GraphWindow;
class GridList;

class LobeSaveAsPicker : public QDialog {
    Q_OBJECT

public:
    LobeSaveAsPicker(AppSession& session, GraphWindow* graph, const QString& oldPath, const QString& newPath,
                     QWidget* parent = nullptr);

    // False when the old file's lobes could not be read (the warning was shown).
    bool Loaded() const { return m_loaded; }
    GridList* List() const { return m_list; }
    QLabel* Info() const { return m_info; }
    void SelectAll(bool state);
    void CopyLobes();

private:
    AppSession& m_session;
    GraphWindow* m_graph;
    std::string m_oldPath;
    std::string m_newPath;
    std::vector<SaveAsLobe> m_lobes;
    bool m_loaded = false;
    GridList* m_list = nullptr;
    QLabel* m_info = nullptr;
};

}  // namespace ridgeline

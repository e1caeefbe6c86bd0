#pragma once
// "Mate Lobes": the open lobes as the test list shows them with a letter column; rows with the same
// letter become mates. The pairing rules are the core's (MateLetters, ApplyMateLetters).

#include <QDialog>
#include <vector>

class QLabel;

namespace ridgeline {

class AppSession;
class GraphWindow;
class GridList;

class MateDialog : public QDialog {
    Q_OBJECT

public:
    MateDialog(AppSession& session, GraphWindow* graph, QWidget* parent = nullptr);

    GridList* List() const { return m_list; }
    int LetterCol() const { return m_letterCol; }
    QLabel* Warning() const { return m_warning; }
    // "MATE   LOBES": false (and the dialog stays) when a letter is used more than twice.
    bool MateLobes();

private:
    AppSession& m_session;
    GridList* m_list = nullptr;
    QLabel* m_warning = nullptr;
    int m_letterCol = 0;
};

}  // namespace ridgeline

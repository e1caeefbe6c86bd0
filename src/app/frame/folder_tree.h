#pragma once
// The folder tree of the dialogs that list files of a folder (opening and converting lobes): the
// folders of the file system from "/", names only, with the start folder chosen and shown.

#include <QTreeView>

class QFileSystemModel;

namespace ridgeline {

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    FolderTree(int minimumWidth, QWidget* parent);

    // Chooses `folder` (a folder that exists), opens the folders above it and scrolls it into view;
    // returns its absolute path.
    QString ShowFolder(const QString& folder);

signals:
    // The user (or ShowFolder) made another folder current.
    void FolderChosen(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScrollToShown();

    QFileSystemModel* m_model = nullptr;
    QString m_shown;  // the folder ShowFolder chose, kept in view while the folders above it load
};

}  // namespace ridgeline

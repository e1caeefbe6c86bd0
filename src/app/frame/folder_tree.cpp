#include "app/frame/folder_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTimer>

namespace ridgeline {

FolderTree::FolderTree(int minimumWidth, QWidget* parent) : QTreeView(parent), m_model(new QFileSystemModel(this)) {
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c) hideColumn(c);
    header()->hide();
    setMinimumWidth(minimumWidth);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                m_shown = m_model->filePath(index);
                emit FolderChosen(m_shown);
            });
    // The model reads folders on a thread of its own: the rows above the chosen folder arrive after
    // ShowFolder, and each arrival moves it down, so it is scrolled to again as they come. Folders
    // the user opens elsewhere do not pull the view back.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (!m_shown.isEmpty() && (m_shown == loaded || m_shown.startsWith(QDir(loaded).absolutePath() + QLatin1Char('/')) ||
                                   loaded == QStringLiteral("/")))
            ScrollToShown();
    });
}

QString FolderTree::ShowFolder(const QString& folder) {
    m_shown = QDir(folder).absolutePath();
    setCurrentIndex(m_model->index(m_shown));
    ScrollToShown();
    return m_shown;
}

void FolderTree::ScrollToShown() {
    const QModelIndex index = m_model->index(m_shown);
    if (!index.isValid()) return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) expand(up);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderTree::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    // Until the view is shown it has no height to scroll in.
    QTimer::singleShot(0, this, [this] { ScrollToShown(); });
}

}  // namespace ridgeline

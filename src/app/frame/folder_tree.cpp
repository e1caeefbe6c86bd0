#include "app/frame/folder_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>

namespace ridgeline {

FolderTree::FolderTree(int minimumWidth, QWidget* parent) : QTreeView(parent), m_model(new QFileSystemModel(this)) {
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c) hideColumn(c);
    header()->hide();
    setMinimumWidth(minimumWidth);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { emit FolderChosen(m_model->filePath(index)); });
}

QString FolderTree::ShowFolder(const QString& folder) {
    const QString path = QDir(folder).absolutePath();
    const QModelIndex index = m_model->index(path);
    setCurrentIndex(index);
    scrollTo(index);
    return path;
}

}  // namespace ridgeline

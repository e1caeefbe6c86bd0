/*
 * Shows two folder trees over one directory-only file system model, a list of the source folder's
 * .LBF files, and a Convert button that passes the selected names to ExportEarlyVersionFiles.
 * SetSourceFolder and SetDestFolder keep m_source and m_dest in step with the trees' current
 * items. After each change they ask CanExportEarlyVersion whether Convert is enabled. Both folders
 * are written back to the path settings in done, which every way of closing goes through.
 */
#include "app/lobes/early_export_dialog.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "convert/early_version_export.h"
#include "util/file_names.h"
#include "program/app_session.h"

namespace ridgeline {

EarlyExportDialog::EarlyExportDialog(AppSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("frmExportLbf"));
    setWindowTitle(QStringLiteral("Exporting LBF files to older LBF file format"));
    setModal(true);
    m_model = new QFileSystemModel(this);
    // The model lists directories and drives only; the files come from dirLister.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Source"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Destination"), this), 0, 2);
    // Both trees are built by the member FolderTree over m_model, so they must be made after the
    // model exists.
    m_sourceTree = FolderTree(this);
    m_destTree = FolderTree(this);
    m_files = new QListWidget(this);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(m_sourceTree, 1, 0);
    grid->addWidget(m_files, 2, 0);
    grid->addWidget(m_destTree, 1, 2, 2, 1);
    m_convert = new QPushButton(QStringLiteral("Convert ->"), this);
    grid->addWidget(m_convert, 1, 1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    grid->addWidget(done, 3, 2, Qt::AlignRight);
    connect(m_convert, &QPushButton::clicked, this, &EarlyExportDialog::Convert);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sourceTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { SetSourceFolder(m_model->filePath(index)); });
    connect(m_destTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { SetDestFolder(m_model->filePath(index)); });
    resize(860, 520);

    const PathSettings& paths = session.Settings().Paths;
    // An empty stored path uses the session folder, and a folder that does not exist uses the home
    // folder. For example, an empty ExportTarget with no LbfOld folder on disk gives the home
    // folder.
    auto start = [&](const std::string& stored, const std::string& fallback) {
        const QString folder = QString::fromStdString(stored.empty() ? fallback : stored);
        return QDir(folder).exists() ? QDir(folder).absolutePath() : QDir::homePath();
    };
    SetSourceFolder(start(paths.ExportSource, session.Folders().Lbf));
    SetDestFolder(start(paths.ExportTarget, session.Folders().LbfOld));
}

QTreeView* EarlyExportDialog::FolderTree(QWidget* parent) {
    auto* tree = new QTreeView(parent);
    tree->setModel(m_model);
    // Hides every column after the name.
    for (int c = 1; c < m_model->columnCount(); ++c) tree->hideColumn(c);
    tree->header()->hide();
    tree->setMinimumWidth(300);
    return tree;
}

void EarlyExportDialog::SetSourceFolder(const QString& folder) {
    m_source = folder;
    const QModelIndex index = m_model->index(folder);
    // Setting the index only when it differs keeps the currentChanged connection from calling back
    // in again.
    if (m_sourceTree->currentIndex() != index) m_sourceTree->setCurrentIndex(index);
    m_files->clear();
    // Rebuilds the list from the .LBF pattern in the new folder, which drops the old selection.
    for (const std::string& name : dirLister(JoinPath(folder.toStdString(), "*.LBF"), true)) {
        m_files->addItem(QString::fromStdString(name));
    }
    ApplyConvertEnable();
}

void EarlyExportDialog::SetDestFolder(const QString& folder) {
    m_dest = folder;
    const QModelIndex index = m_model->index(folder);
    if (m_destTree->currentIndex() != index) m_destTree->setCurrentIndex(index);
    ApplyConvertEnable();
}

void EarlyExportDialog::ApplyConvertEnable() {
    m_convert->setEnabled(CanExportEarlyVersion(m_source.toStdString(), m_dest.toStdString()));
}

int EarlyExportDialog::Convert() {
    // Convert is public, so it checks the button's state itself rather than relying on the button
    // being disabled.
    if (!m_convert->isEnabled()) return 0;
    std::vector<std::string> names;
    for (int r = 0; r < m_files->count(); ++r) {
        if (m_files->item(r)->isSelected()) names.push_back(m_files->item(r)->text().toStdString());
    }
    const int written = ExportEarlyVersionFiles(m_source.toStdString(), names, m_dest.toStdString(), m_session.Ui());
    // A negative result adds nothing; for example, -1 leaves the running total as it was.
    m_exported += std::max(written, 0);
    return written;
}

// Accept, reject and closing the window all pass through done, so both folders are kept however
// the dialog ends.
void EarlyExportDialog::done(int result) {
    PathSettings& paths = m_session.Settings().Paths;
    paths.ExportSource = m_source.toStdString();
    paths.ExportTarget = m_dest.toStdString();
    QDialog::done(result);
}

}  // namespace ridgeline

#pragma once
// "Exporting LBF files to older LBF file format": lobe data files of a source folder converted into
// a destination folder for older installations. The conversion is the core's (early_version_export.h).

#include <QDialog>

class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace ridgeline {

class AppSession;

class EarlyExportDialog : public QDialog {
    Q_OBJECT

public:
    explicit EarlyExportDialog(AppSession& session, QWidget* parent = nullptr);

    QString SourceFolder() const { return m_source; }
    QString DestFolder() const { return m_dest; }
    QListWidget* Files() const { return m_files; }
    QPushButton* ConvertButton() const { return m_convert; }
    void SetSourceFolder(const QString& folder);
    void SetDestFolder(const QString& folder);
    // "Convert ->" on the selected files. Returns the number exported.
    int Convert();
    // Files written by every Convert since the dialog opened.
    int Exported() const { return m_exported; }

protected:
    void done(int result) override;

private:
    QTreeView* FolderTree(QWidget* parent);
    void ApplyConvertEnable();

    AppSession& m_session;
    QString m_source;
    QString m_dest;
    int m_exported = 0;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_sourceTree = nullptr;
    QTreeView* m_destTree = nullptr;
    QListWidget* m_files = nullptr;
    QPushButton* m_convert = nullptr;
};

}  // namespace ridgeline

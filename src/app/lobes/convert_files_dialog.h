#pragma once
// The open-lobes dialog in its conversion modes (Contour P1, Doctor Doctor, S96, Tracer, Quillon):
// a folder tree, the files the mode lists, its switches and, for Tracer and Quillon, the setup the
// converted lobes are written with. Lists and conversion are the core's (conversion_files.h).

#include <QDialog>
#include <QStringList>
#include <string>

#include "convert/conversion_files.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace ridgeline {

class BaseCircleBox;
class FolderTree;

class AppSession;

class ConvertFilesDialog : public QDialog {
    Q_OBJECT

public:
    ConvertFilesDialog(AppSession& session, ConversionMode mode, QWidget* parent = nullptr);

    QListWidget* Files() const { return m_files; }
    QCheckBox* OpenAfter() const { return m_openAfter; }
    QCheckBox* Metric() const { return m_metric; }
    QCheckBox* Swap() const { return m_swap; }
    QLabel* SetupLabel() const { return m_setupLabel; }
    BaseCircleBox* BaseCircle() const { return m_baseCircle; }
    void SetFolder(const QString& folder);
    // Shows `folder` with the files listed as `names` chosen (files handed to the program).
    void ChooseFiles(const QString& folder, const QStringList& names);
    // Reads the conversion setup from `path` and keeps the choice (even when it cannot be read).
    void ChangeSetup(const QString& path);
    // "Convert": the selected files, then the folder is kept and the dialog closes.
    int Convert();
    // What the last Convert converted (files; Tracer and Quillon: lobes), and a line saying so.
    int Converted() const { return m_converted; }
    QString DoneText() const;

private:
    std::string& FolderSetting();
    std::string& SetupSetting();
    bool UsesSetup() const { return m_mode == ConversionMode::Tracer || m_mode == ConversionMode::Quillon; }

    AppSession& m_session;
    ConversionMode m_mode;
    QString m_folder;
    ConversionChoices m_choices;
    FolderTree* m_tree = nullptr;
    QListWidget* m_files = nullptr;
    QCheckBox* m_openAfter = nullptr;
    QCheckBox* m_metric = nullptr;
    QCheckBox* m_swap = nullptr;
    QCheckBox* m_reverse = nullptr;
    QLabel* m_setupLabel = nullptr;
    QLabel* m_info = nullptr;
    BaseCircleBox* m_baseCircle = nullptr;
    int m_converted = 0;
};

}  // namespace ridgeline

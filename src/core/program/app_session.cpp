/*
 * Holds the program's session state and runs start-up, project open and save, and exit against the
 * settings store, the project reader/writer and the workspace. Reading and writing both go through
 * ReadOrWriteProject. It applies the project's analysis settings as soon as the settings section
 * is read, and on success it snapshots the project's written text. ProjectChanged compares a fresh
 * snapshot with that one. Load runs its steps in a fixed order, each guarded so that one failure
 * does not stop the rest, and a factory-reset project that was read is moved to a fresh name and
 * written there.
 */
#include "program/app_session.h"

#include "workspace/lobe_save_as.h"
#include "program/given_files.h"
#include "program/workspace_project.h"
#include "lobe/data_calc.h"
#include "setup/setup_rules.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "util/error_trace.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"
#include "util/user_interface.h"

namespace ridgeline {

namespace {

constexpr std::string_view kModule = "AppSession";


}  // namespace

AppSession::AppSession(SettingsStore& store, UserInterface& ui, std::string programFolder, std::string dataRoot)
    : m_store(store), m_ui(&ui), m_programFolder(std::move(programFolder)), m_folders(DataFolders::Under(std::move(dataRoot))),
      m_setup(DefaultMeasurementSetup()) {
    // Settings start at the defaults so the session is usable before Load reads anything.
    DefaultIniValues(m_settings, m_programFolder);
}

ProjectFileOptions AppSession::ProjectOptions() const {
    ProjectFileOptions o;
    o.DataRoot = m_folders.Root;
    return o;
}

void AppSession::SetHelpFile(const std::string& name) {
    m_helpFile = name;
    WriteRegistryText(m_store, kSettingsKey, "HelpFile", name);
}

std::string AppSession::DefaultProjectFile() const {
    const std::string factory = m_folders.Prj + "FactoryReset.PRJ";
    // A factory-reset project, when present, is preferred as the default, so a first start reads
    // it and then moves off it.
    return FileExists(factory) ? factory : m_folders.Prj + "LBF.PRJ";
}

bool AppSession::ProjectFileRw(bool reading, bool atStartUp) {
    return ReadOrWriteProject(m_projectFile, reading, atStartUp);
}

bool AppSession::ReadOrWriteProject(const std::string& path, bool reading, bool atStartUp) {
    // The project's lobes are derived under the project's own settings (centerline method and
    // custom values, units), which are in place once its settings were read and before any
    // lobe opens.
    WorkspaceProjectLobes link(m_workspace);
    // Runs inside the reader as soon as the settings are read, so lobes opened afterwards use the
    // project's own analysis settings.
    link.OnSettingsRead([this] { ApplyAnalysisSettings(); });
    const bool ok =
        ridgeline::ProjectFileRw(path, reading, atStartUp, m_settings, link, *m_ui, ProjectOptions());
    // Applied again after any read, including a failed one, so the workspace matches whatever
    // settings the reader left.
    if (reading) ApplyAnalysisSettings();
    // Only a successful read or write resets the baseline; after a failure, ProjectChanged still
    // compares against the previous one.
    if (ok) m_savedProjectImage = ProjectImage();
    return ok;
}

std::string AppSession::ProjectImage() {
    IniFile file;
    WriteProjectSettings(file, m_settings, WorkspaceProjectLobes(m_workspace).ProjectLobes(),
                         ProjectOptions());
    return file.Text();
}

bool AppSession::ProjectChanged() {
    return ProjectImage() != m_savedProjectImage;
}

bool AppSession::OfferToSaveProject(const std::function<void()>& beforeSave) {
    if (!ProjectChanged()) return true;
    switch (m_ui->Ask("Save changes to " + m_projectFile, "", MsgIcon::Question, true)) {
        case Answer::Yes:
            if (beforeSave) beforeSave();
            return SaveProject();
        case Answer::No:
            return true;
        // Cancel, or any other answer, stops the caller.
        default:
            return false;
    }
}

int AppSession::OpenLobeFile(const std::string& path) {
    const int opened = OpenAllLobesOfFile(m_workspace, path);
    // A negative count means the file is unreadable, and such a file does not enter the recent
    // list.
    if (opened < 0)
        m_ui->Message("Can not read the lobe data file\r" + path, "Warning", MsgIcon::Warning);
    else
        m_recentLobeFiles.Add(path);
    return opened;
}

bool AppSession::IsFactoryResetProject(const std::string& path) const {
    return EqualsNoCase(path, m_folders.Prj + "FactoryReset.PRJ");
}

bool AppSession::OpenProject(const std::string& path) {
    ETracker t(kModule, "OpenProject");
    try {
        // The reader changes nothing when it refuses the file, so the project in use only
        // moves once the new one is in memory.
        if (!ReadOrWriteProject(path, true, false)) return false;
    } catch (...) {
        EStackTrace::Global().Report(kModule, "OpenProject", *m_ui);
        return false;
    }
    m_projectFile = path;
    // Runs after m_projectFile is set, so opening the factory-reset file moves the session to a
    // new name and writes it there before it enters the recent list.
    ProtectFactoryResetProjectFile();
    m_recentProjects.Add(m_projectFile);
    return true;
}

bool AppSession::SaveProject() {
    if (ProjectFileRw(false, false)) return true;
    m_ui->Message("An error occurred while writing to file\r" + m_projectFile, "Warning", MsgIcon::Warning);
    return false;
}

bool AppSession::SaveProjectAs(const std::string& path) {
    // Checked before writing, so the factory-reset file is never written through Save As.
    if (IsFactoryResetProject(path)) {
        m_ui->Beep();
        m_ui->Message(path + " is the factory-reset project, which is only read.\rChoose another name.",
                      "Warning", MsgIcon::Warning);
        return false;
    }
    // Writes to the new path before adopting it; m_projectFile changes only on success.
    if (!ReadOrWriteProject(path, false, false)) {
        m_ui->Message("An error occurred while writing to file\r" + path, "Warning", MsgIcon::Warning);
        return false;
    }
    m_projectFile = path;
    m_recentProjects.Add(m_projectFile);
    return true;
}

void AppSession::ApplyAnalysisSettings() {
    m_workspace.SetSettings(MakeAnalysisSettings(m_settings));
    SetMetricDisplay(m_settings.Measuring.UseMM);
}

void AppSession::Load() {
    // Each step runs under the trace; a failing one is reported and the next one runs.
    auto step = [this](std::string_view proc, auto&& body) {
        ETracker t(kModule, proc);
        try {
            body();
        } catch (...) {
            EStackTrace::Global().Report(kModule, proc, *m_ui);
        }
    };
    step("ReadHelpFile", [&] { m_helpFile = ReadRegistryText(m_store, "HelpFile", "RdglEN.hlp"); });
    step("EncoderOptions", [&] { EncoderOptions(m_store, true, m_encoders); });
    step("Defaults", [&] {
        // A first Advance / Retard proposes the smallest change, the one lobe.
        m_advanceExtent = 0;  // This Lobe Only
        DefaultIniValues(m_settings, m_programFolder);
        // The folders are set under the data root and created before the project file step reads
        // from them.
        SetDefaultDataFolders(m_settings.Paths, m_folders.Root);
        m_folders.CreateMissing();
    });
    step("ReadProjectFile", [&] {
        m_projectFile = ReadRegistryText(m_store, "ProjectFile", "");
        // A missing or blank stored path falls back to the default project.
        if (QPTrim(m_projectFile).empty()) m_projectFile = DefaultProjectFile();
        if (!ProjectFileRw(true, true)) {
            // No half-read values may remain.
            DefaultIniValues(m_settings, m_programFolder);
            ApplyAnalysisSettings();
        }
    });
    step("ProtectFactoryResetProjectFile", [&] { ProtectFactoryResetProjectFile(); });
    step("ActivateNewProjectFile", [&] { ActivateNewProjectFileData(true); });
    step("ReadMode", [&] { m_startRestricted = ReadRegistryLong(m_store, "Mode", 0) == 1; });
}

void AppSession::ProtectFactoryResetProjectFile() {
    if (!IsFactoryResetProject(m_projectFile)) return;
    std::string target = m_folders.Prj + "LBF.PRJ";
    // When LBF.PRJ already exists, FreshFileName derives the name from LBF00000.PRJ instead of
    // reusing LBF.PRJ.
    if (FileExists(target)) target = FreshFileName(m_folders.Prj + "LBF00000.PRJ");
    m_projectFile = target;
    // The current project is written under the new name, which is already the project in use.
    ProjectFileRw(false, false);
}

void AppSession::ActivateNewProjectFileData(bool onStartUp) {
    MeasurementSetup setup = m_setup;
    ValveTrainPair valveTrain = m_setupValveTrain;
    // The read goes into copies, so m_setup and m_setupValveTrain are untouched unless adopted. A
    // false return from CdfRW adopts the copies. A true one keeps the setup in use, except at
    // start-up, where the default setup replaces it while the valve train stays.
    if (!CdfRW(m_settings.Paths.MeasurementSetup, kCdfRead, setup, valveTrain)) {
        m_setup = setup;
        m_setupValveTrain = valveTrain;
    } else if (onStartUp) {
        m_setup = DefaultMeasurementSetup();
    }
    m_workspace.EnsureReference();
    // Row 1 is highlighted when any lobe is open, and 0 when none is.
    m_workspace.SetHighlighted(m_workspace.Count() > 0 ? 1 : 0);
    // The project as it now stands open (also when no file could be read at start-up, and with
    // the reference rule applied) is what "changed" is measured against.
    m_savedProjectImage = ProjectImage();
}

bool AppSession::QueryExit() {
    const std::vector<int> dirty = m_workspace.DirtyRows();
    // With no changed lobes, exit proceeds without asking.
    if (dirty.empty()) return true;
    std::string text = "Save changes to these lobes?";
    for (int row : dirty) text += "\r   " + m_workspace.Row(row).DisplayName;
    switch (m_ui->Ask(text, "", MsgIcon::Warning, true)) {
        case Answer::No: return true;
        case Answer::Yes: break;
        default: return false;
    }
    // Lobes are saved in DirtyRows order; the first failure stops the exit, and later lobes stay
    // unsaved.
    for (int row : dirty) {
        CamLobe& lobe = m_workspace.Lobe(row);
        if (lobe.IsCsvLobe()) {
            // A Spintron lobe has no lobe data file to update: it is saved as a new one.
            if (!SaveCsvLobeAs(row)) return false;
            continue;
        }
        // Other lobes update their own lobe data file in place, passing their dirty flags.
        if (C2UpdateFileW(lobe, lobe.Dirty) != kLbfOk) {
            m_ui->Message("An error occurred while writing to file\r" + lobe.PathFile, "Warning", MsgIcon::Warning);
            return false;
        }
    }
    return true;
}

bool AppSession::SaveCsvLobeAs(int row) {
    // Without a chooser a CSV lobe cannot be saved, so QueryExit refuses the exit.
    if (!m_saveAsChooser) return false;
    CamLobe& lobe = m_workspace.Lobe(row);
    const std::optional<std::string> proposed = SaveLobeAsProposal(m_workspace, row, m_folders.Lbf, *m_ui);
    if (!proposed) return false;
    const std::optional<std::string> path = m_saveAsChooser(*proposed);
    // A cancelled or blank choice counts as not saved.
    if (!path || QPTrim(*path).empty()) return false;
    std::string message;
    if (DoSaveAsCsvLobe(lobe, *path, message) != kLbfOk) {
        if (!message.empty()) m_ui->Message(message, "Warning", MsgIcon::Warning);
        return false;
    }
    // After the save, the row's display name follows the lobe's new name.
    m_workspace.Row(row).DisplayName = lobe.DisplayName();
    return true;
}

void AppSession::Unload(const std::optional<MainWindowPlacement>& placement, bool restrictedMode, bool writeProject) {
    if (placement) WriteMainWindowPlacement(m_store, *placement);
    WriteRegistryLong(m_store, kSettingsKey, "Mode", restrictedMode ? 1 : 0);
    WriteRegistryText(m_store, kSettingsKey, "ProjectFile", m_projectFile);
    // The store values are written first, whether or not the project file is written.
    if (writeProject) ProjectFileRw(false, false);
}

}  // namespace ridgeline

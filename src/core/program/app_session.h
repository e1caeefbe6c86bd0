#pragma once
// The program's state between start and exit, and the steps of start-up and exit that are not
// drawing: reading the settings store, the project defaults and the project file with its lobes,
// moving off the factory-reset project, the exit question over changed lobes, and writing the
// settings and the project back. The windows show this state; they never keep their own copy.

#include <functional>
#include <optional>
#include <string>

#include "setup/measurement_setup.h"
#include "setup/setup_file.h"
#include "storage/project_file.h"
#include "storage/project_settings.h"
#include "util/data_folders.h"
#include "util/recent_files.h"
#include "util/settings_store.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {


class AppSession {
public:
    // `programFolder` and `dataRoot` end in "/".
    AppSession(SettingsStore& store, UserInterface& ui, std::string programFolder, std::string dataRoot);

    SettingsStore& Store() { return m_store; }
    UserInterface& Ui() { return *m_ui; }
    void SetUi(UserInterface& ui) { m_ui = &ui; }

    const std::string& ProgramFolder() const { return m_programFolder; }
    const DataFolders& Folders() const { return m_folders; }
    ProjectFileOptions ProjectOptions() const;

    ProjectSettings& Settings() { return m_settings; }
    Workspace& Lobes() { return m_workspace; }
    EncoderSettings& Encoders() { return m_encoders; }
    // The measurement setup in use and its valve train, read from the file the project names.
    MeasurementSetup& Setup() { return m_setup; }
    ValveTrainPair& SetupValveTrain() { return m_setupValveTrain; }

    const std::string& ProjectFile() const { return m_projectFile; }
    // The File menu's recent lists. A project enters its list when it is read or saved under a new
    // name; lobe data files when lobes of them are opened.
    RecentFiles& RecentProjects() { return m_recentProjects; }
    RecentFiles& RecentLobeFiles() { return m_recentLobeFiles; }
    // Opens every lobe of the lobe data file at `path` and puts the file at the head of the recent
    // lobe files; a file that cannot be read is said so. The number of lobes opened, -1 when the
    // file could not be read.
    int OpenLobeFile(const std::string& path);
    const std::string& HelpFile() const { return m_helpFile; }
    // "RdglEN.hlp" or "RdglES.hlp": kept and stored in "HelpFile" at once.
    void SetHelpFile(const std::string& name);
    int AdvanceExtent() const { return m_advanceExtent; }
    // The mode the settings store asked for at start-up ("Mode" = 1).
    bool StartInRestrictedMode() const { return m_startRestricted; }

    // The main window's load, after its placement was read: help file, encoder options, advance
    // extent, project defaults, data folders, the project file (its texts shown as progress), the
    // factory-reset protection and the data side of activating the project.
    void Load();
    // Reads (or, reading false, writes) the project file in use.
    bool ProjectFileRw(bool reading, bool atStartUp);

    // True when writing the project now would store something other than what was last read or
    // written (settings, open lobes, tags, mates, reference). The windows record what they keep
    // only in themselves (list widths) into the settings before asking.
    bool ProjectChanged();
    // Before another project opens: when the project in use changed, asks "Save changes to " +
    // its path (Yes, No, Cancel); Yes writes it. False when the user cancelled or the write failed
    // (the failure is reported), so the caller stops. `beforeSave` runs just before a Yes writes
    // (the windows record what they keep only in themselves, such as list widths, which alone do
    // not make the project changed).
    bool OfferToSaveProject(const std::function<void()>& beforeSave = {});
    // Reads the project at `path`. Only a project that was read becomes the project in use; a
    // failed read leaves the settings, the open lobes and the project path as they were, so exit
    // never writes the old workspace over the chosen file. The factory-reset project is read and
    // then left for a new name, as at start-up. The caller activates the project on true.
    bool OpenProject(const std::string& path);
    // Writes the project in use to its path; a failure is reported.
    bool SaveProject();
    // Save Project As: `path` becomes the project in use once it was written. The factory-reset
    // project is refused as a target (it is only ever read); a failed write keeps the old path.
    bool SaveProjectAs(const std::string& path);
    bool IsFactoryResetProject(const std::string& path) const;
    // Moves off PRJ/FactoryReset.PRJ to PRJ/LBF.PRJ or the first free PRJ/LBF0000n.PRJ, writing the
    // current project there, so the factory-reset project is only ever read.
    void ProtectFactoryResetProjectFile();
    // The data steps after a project was read: the measurement setup the project names (when it
    // cannot be read, the one in use stays; at start-up the default setup is installed instead),
    // lists back to row 1 and the reference rule. What then stands open is the project unchanged.
    void ActivateNewProjectFileData(bool onStartUp = false);

    // Asks for the file a lobe read from a Spintron CSV file is saved as (Save Lobe As); the
    // argument is the proposed name. Empty when the user cancelled. The desktop program sets it.
    void SetSaveAsChooser(FileNameAsker chooser) { m_saveAsChooser = std::move(chooser); }

    // The exit question over changed lobes. True when the program may end; false when the user
    // cancelled or a lobe could not be written.
    bool QueryExit();
    // Writes the placement (when given: the window was neither minimised nor maximised), "Mode",
    // "ProjectFile" and, unless `writeProject` is false, the project file.
    void Unload(const std::optional<MainWindowPlacement>& placement, bool restrictedMode, bool writeProject);

private:
    std::string DefaultProjectFile() const;
    bool ReadOrWriteProject(const std::string& path, bool reading, bool atStartUp);
    // The project file text this state writes; kept after each read and write to tell changes.
    std::string ProjectImage();
    bool SaveCsvLobeAs(int row);
    // The analysis settings and display units of the project settings, for lobes opened from now.
    void ApplyAnalysisSettings();

    SettingsStore& m_store;
    UserInterface* m_ui;
    std::string m_programFolder;
    DataFolders m_folders;
    ProjectSettings m_settings;
    Workspace m_workspace;
    EncoderSettings m_encoders;
    MeasurementSetup m_setup;
    ValveTrainPair m_setupValveTrain{};
    std::string m_projectFile;
    std::string m_savedProjectImage;
    std::string m_helpFile = "RdglEN.hlp";
    int m_advanceExtent = 3;
    bool m_startRestricted = false;
    FileNameAsker m_saveAsChooser;
    RecentFiles m_recentProjects{m_store, "RecentProjects"};
    RecentFiles m_recentLobeFiles{m_store, "RecentLobeFiles"};
};

}  // namespace ridgeline

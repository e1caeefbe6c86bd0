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
    void SetProjectFile(const std::string& path) { m_projectFile = path; }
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
    // Moves off PRJ/FactoryReset.PRJ to PRJ/LBF.PRJ or the first free PRJ/LBF0000n.PRJ, writing the
    // current project there, so the factory-reset project is only ever read.
    void ProtectFactoryResetProjectFile();
    // The data steps after a project was read: the measurement setup the project names (when it
    // cannot be read, the one in use stays; at start-up the default setup is installed instead),
    // lists back to row 1 and the reference rule.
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
    std::string m_helpFile = "RdglEN.hlp";
    int m_advanceExtent = 3;
    bool m_startRestricted = false;
    FileNameAsker m_saveAsChooser;
};

}  // namespace ridgeline

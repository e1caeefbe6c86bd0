/*
 * Carries out the two steps of changing the project in use: offering to save the current project,
 * then reading the new path.
 */
#include "workspace/project_switch.h"

#include "util/user_interface.h"
#include "program/app_session.h"

namespace ridgeline {

bool OfferProjectSave(AppSession& session) {
    // Yes goes on to the write, No lets the switch proceed unsaved, and Cancel or any other answer
    // stops it.
    switch (session.Ui().Ask("Save changes to " + session.ProjectFile(), "", MsgIcon::Question, true)) {
        case Answer::Yes:
            break;
        case Answer::No:
            return true;
        default:
            return false;
    }
    if (session.ProjectFileRw(false, false)) return true;
    session.Ui().Message("An error occurred while writing to file\r" + session.ProjectFile(), "Warning",
                         MsgIcon::Warning);
    return false;
}

bool OpenProjectFile(AppSession& session, const std::string& path) {
    // The path is set before the read. The factory-reset protection runs whether or not the read
    // succeeded.
    session.SetProjectFile(path);
    const bool ok = session.ProjectFileRw(true, false);
    session.ProtectFactoryResetProjectFile();
    return ok;
}

}  // namespace ridgeline

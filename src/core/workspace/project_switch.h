#pragma once
// Another project becoming the one in use ("&Open Project", a project given on the command line or
// dropped on the main window), without its drawing.

#include <string>

namespace ridgeline {

class AppSession;

// The question first: "Save changes to " + the path of the project in use, Yes/No/Cancel. Yes writes
// that project (a failed write is reported and stops, as Cancel does). False when the switch is not
// to go ahead.
bool OfferProjectSave(AppSession& session);

// Reads `path` as the project in use, then protects the factory-reset project. The windows activate
// the project afterwards. False when it could not be read.
bool OpenProjectFile(AppSession& session, const std::string& path);

}  // namespace ridgeline

/*
 * Reads each workspace lobe stored in `path` again and keeps its session-only values. Deviations
 * are recalculated once at the end, and only if some lobe was replaced.
 */
#include "workspace/file_lobes_reload.h"

#include <utility>

#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "workspace/workspace.h"

namespace ridgeline {

int ReloadFileLobes(Workspace& lobes, const std::string& path) {
    int reloaded = 0;
    for (CamLobe& lobe : lobes.Lobes()) {
        if (lobe.PathFile != path) continue;
        CamLobe fresh;
        // If a read fails, the lobe is skipped and keeps its current data.
        if (C2DataRead(fresh, path, lobe.ShaftNumber, lobe.LobeNumber, lobes.Settings()) != kLbfOk) continue;
        // What the file does not hold belongs to the session.
        fresh.Mate = lobe.Mate;
        fresh.Rpm = lobe.Rpm;
        // A file colour of -1 keeps the session's colour.
        if (fresh.PlotColor == -1) fresh.PlotColor = lobe.PlotColor;
        lobe = std::move(fresh);
        ++reloaded;
    }
    // This runs once after the loop rather than for each lobe.
    if (reloaded > 0) lobes.RecalcDeviations(-2);
    return reloaded;
}

}  // namespace ridgeline

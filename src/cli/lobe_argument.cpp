/*
 * Turns command-line lobe names of the form FILE.LBF:SHAFT:LOBE into loaded lobes. A bare file
 * name can also be expanded into one such name for each lobe the file describes. Both functions
 * report problems through UsageError or FileError and return that exit code, kExitOk on success.
 */
#include "cli/lobe_argument.h"

#include <string>

#include "lobe/deviation.h"
#include "storage/lobe_data_file.h"

namespace ridgeline::cli {

int LoadLobeArgument(CliContext& ctx, std::string_view name, CamLobe& lobe) {
    LobeRef ref;
    // A name that does not parse is a usage error quoting it.
    if (!ParseLobeRef(name, ref))
        return UsageError(ctx, "a lobe is named FILE.LBF:SHAFT:LOBE (for example cam.LBF:1:-203), not \"" +
                                   std::string(name) + "\"");
    // Any flag other than kLbfOk ends the load, reported with LbfErrorText and the name as given.
    if (int flag = C2DataRead(lobe, ref.File, ref.Shaft, ref.Lobe, ctx.Settings); flag != kLbfOk)
        return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + std::string(name));
    // Opened alone, a lobe is its own reference: its deviation is taken against itself, as the
    // program does when the first lobe opens.
    const CamLobe reference = lobe;
    DeviCalc(lobe, &reference);
    return kExitOk;
}

int CollectLobeNames(CliContext& ctx, const std::string& arg, std::vector<std::string>& names) {
    LobeRef ref;
    // An argument that parses as a lobe reference is kept unchanged and no file is read.
    if (ParseLobeRef(arg, ref)) {
        names.push_back(arg);
        return kExitOk;
    }
    std::vector<LobeDescription> lobes;
    if (int flag = C2DataDescriptionRead(arg, lobes, true); flag != kLbfOk)
        return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + arg);
    for (const LobeDescription& d : lobes)
        names.push_back(arg + ":" + std::to_string(d.ShaftNumber) + ":" + std::to_string(d.LobeNumber));
    return kExitOk;
}

}  // namespace ridgeline::cli

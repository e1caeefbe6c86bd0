#pragma once
// JSON forms of the core records, shared by the commands that print them. Field names are the
// record's field names in lower snake_case, arrays in the record's order.

#include "cli/json_writer.h"
#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"
#include "lobe/lbf_header.h"

namespace ridgeline::cli {

void WriteSetupJson(JsonWriter& json, const MeasurementSetup& setup);
void WriteValveTrainJson(JsonWriter& json, const ValveTrainAdj& vt);
void WriteContentsEntryJson(JsonWriter& json, const ContentsEntry& entry);

}  // namespace ridgeline::cli

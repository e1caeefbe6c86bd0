#pragma once
// Result sets and audit lines as the results commands print them.

#include <vector>

#include "cli/json_writer.h"
#include "results/result_set.h"

namespace ridgeline::cli {

// `id`, `version`, `time`, `station`, `operator`, `part_id`, `batch`, `gauge`, `setup`, `master`,
// `exhaust_master`, `tolerance`, `previous_id`, `reason`, `lobes` (each `file`, `shaft`, `lobe`,
// `id`, `verdict`, `failed`, and per figure its value or null; lengths in display units).
void WriteResultSetJson(JsonWriter& json, const ResultSet& set);
void WriteAuditJson(JsonWriter& json, const std::vector<AuditEntry>& audit);

}  // namespace ridgeline::cli

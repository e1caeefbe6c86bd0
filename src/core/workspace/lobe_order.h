#pragma once
// The order a user builds in the reorder picker: for each row (1-based, index row - 1) the position
// its lobe had when the picker opened. Moving a row carries its entry to the new row; the entries
// between shift by one towards the old place. Workspace::Reorder applies the result.

#include <vector>

namespace ridgeline {

// 1, 2, ..., n.
std::vector<int> IdentityOrder(int n);

// Moves the entry at row `from` to row `to` (both 1-based); rows outside the order change nothing.
void MoveOrderEntry(std::vector<int>& order, int from, int to);

}  // namespace ridgeline

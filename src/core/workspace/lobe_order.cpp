/*
 * Builds and edits 1-based reorder lists with std::rotate, so a moved entry carries over and those
 * between shift by one.
 */
#include "workspace/lobe_order.h"

#include <algorithm>
#include <numeric>

namespace ridgeline {

std::vector<int> IdentityOrder(int n) {
    // A negative n gives an empty order.
    std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 1);
    return order;
}

void MoveOrderEntry(std::vector<int>& order, int from, int to) {
    const int n = static_cast<int>(order.size());
    if (from < 1 || from > n || to < 1 || to > n || from == to) return;
    const auto first = order.begin();
    if (from > to) {
        // {1,2,3,4} moved from 4 to 2 gives {1,4,2,3}; moved from 1 to 3 gives {2,3,1,4}.
        std::rotate(first + (to - 1), first + (from - 1), first + from);
    } else {
        std::rotate(first + (from - 1), first + from, first + to);
    }
}

}  // namespace ridgeline

/*
 * Hands out consecutive numbers from zero through one process-wide atomic counter.
 */
#include "platform/engine/TypeSlot.h"

#include <atomic>

namespace tiltaro::detail {

std::size_t nextTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace tiltaro::detail

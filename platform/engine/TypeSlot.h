// A small number per C++ type, the same in every context of the process, handed out on first use:
// per-context tables index by it instead of hashing the type's name at every look-up.
#pragma once

#include <cstddef>

namespace tiltaro {

namespace detail {
std::size_t nextTypeSlot();
}

template <class T>
std::size_t typeSlot() {
    static const std::size_t slot = detail::nextTypeSlot();
    return slot;
}

}  // namespace tiltaro

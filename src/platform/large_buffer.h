#pragma once

#include <cstddef>

namespace Kyv {

/// Tells the system that fresh memory is about to be filled from end to end. A buffer the size of
/// a module then comes in huge pages: faulting it in by small ones costs more than decrypting it.
void PrepareToFill(void* memory, std::size_t size);

}  // namespace Kyv

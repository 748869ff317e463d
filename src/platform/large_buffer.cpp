#include "platform/large_buffer.h"

#include <memory>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Kyv {

void PrepareToFill([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
  constexpr std::size_t HugePage = std::size_t{2} << 20;
  if (std::align(HugePage, HugePage, memory, size)) {
    madvise(memory, size - size % HugePage, MADV_HUGEPAGE);
  }
#endif
}

}  // namespace Kyv

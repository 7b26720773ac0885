/*
 * Passes the kernel a huge-page hint for the 2 MiB blocks that lie whole inside a buffer.
 */
#include "platform/HugePages.h"

#include <sys/mman.h>

namespace tavrolin {

void adviseHugePages(const void *data, qsizetype size)
{
#if defined(MADV_HUGEPAGE)
    constexpr quintptr huge = quintptr(2) << 20;
    // Start rounds up, end rounds down: 1 to 5 MiB gives 2 to 4.
    const quintptr first = (quintptr(data) + huge - 1) & ~(huge - 1);
    const quintptr last = (quintptr(data) + quintptr(size)) & ~(huge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), size_t(last - first), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace tavrolin

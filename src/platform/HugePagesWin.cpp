#include "platform/HugePages.h"

namespace tavrolin {

// Nothing to ask for on Windows: it has no hint like madvise(MADV_HUGEPAGE)
// for memory that is already allocated. Large pages come only from
// VirtualAlloc(MEM_LARGE_PAGES), committed and locked at once, which needs
// the "Lock pages in memory" privilege that ordinary users lack, and the
// buffers here come from the heap of Qt's containers. The buffer is filled
// with the usual 4 KiB pages.
void adviseHugePages(const void *data, qsizetype size)
{
    Q_UNUSED(data);
    Q_UNUSED(size);
}

} // namespace tavrolin

#pragma once

#include <QtGlobal>

namespace tavrolin {

// Asks the kernel for huge pages under the whole huge pages that lie in
// [data, data + size): memory that is about to be filled whole then takes a
// few hundred page faults rather than one per 4 KiB. Only a hint: nothing
// happens where transparent huge pages are not enabled on request, nor on
// Windows, which has no such hint. Its
// signature fits ChunkedArray::Builder's advice.
void adviseHugePages(const void *data, qsizetype size);

} // namespace tavrolin

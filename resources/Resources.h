#pragma once

namespace tavrolin {

// Makes the compiled-in files (":/icons/tavrolin.png") available. The
// resources live in a static library, so whoever reads them calls this
// first; calling it again is harmless.
void ensureResources();

} // namespace tavrolin

/*
 * Registers the compiled-in resource files with Qt, once per process.
 */
#include "Resources.h"

#include <QtGlobal>

// Outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initTavrolinResources()
{
    Q_INIT_RESOURCE(tavrolin);
}

namespace tavrolin {

void ensureResources()
{
    static const bool done = (initTavrolinResources(), true);
    Q_UNUSED(done);
}

} // namespace tavrolin

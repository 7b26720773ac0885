#include "app/IdleProbe.h"

#include <QtGlobal>

namespace tavrolin {

// The benchmark measures the Linux program (its moments are CLOCK_MONOTONIC
// and /proc figures): the Windows program carries no probe.
void armIdleProbe(QWidget *window)
{
    Q_UNUSED(window);
}

} // namespace tavrolin

#include "app/SessionEndSignals.h"

namespace tavrolin {

// Windows has no SIGTERM or SIGHUP for a window program: the end of the
// session reaches it as WM_QUERYENDSESSION, which Qt hands to the window as
// the session manager's commitDataRequest, and a program told to close
// (taskkill without /F) gets WM_CLOSE like any other close. So nothing
// arrives here.
SessionEndSignals::SessionEndSignals(QObject *parent)
    : QObject(parent)
{ }

SessionEndSignals::~SessionEndSignals() = default;

void SessionEndSignals::readPipe()
{ }

} // namespace tavrolin

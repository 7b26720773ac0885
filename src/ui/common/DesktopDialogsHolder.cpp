#include "ui/common/DesktopDialogsHolder.h"

#include "ui/common/MessageBoxes.h"
#include "ui/common/QtDesktopDialogs.h"

#include <QWidget>

namespace tavrolin {
namespace {

// While a window's base classes are being built or torn down, the cast does
// not see it as a holder: what it holds is not reached before it exists or
// after it is gone.
const DesktopDialogsHolder *nearestHolder(const QObject *object)
{
    for (; object; object = object->parent()) {
        if (const auto *holder = dynamic_cast<const DesktopDialogsHolder *>(object))
            return holder;
    }
    return nullptr;
}

} // namespace

DesktopDialogs &desktopDialogsFor(const QObject *object)
{
    if (const DesktopDialogsHolder *holder = nearestHolder(object))
        return holder->desktopDialogs();
    if (const DesktopDialogsHolder *holder = nearestHolder(mainWindow()))
        return holder->desktopDialogs();
    static QtDesktopDialogs unowned(nullptr);
    return unowned;
}

} // namespace tavrolin

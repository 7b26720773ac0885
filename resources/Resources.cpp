/*
 * Registers the compiled-in icon files once per process and maps an icon size to its resource
 * path.
 */
#include "Resources.h"

#include <QtGlobal>

// Stays outside the namespace: Q_INIT_RESOURCE declares a function where it is used, and inside
// tavrolin that name would not link.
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

const QList<int> &iconSizes()
{
    // The sizes scripts/render-icons.py renders and tavrolin.qrc holds.
    static const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QString iconFile(int size)
{
    if (size == 32)
        return QStringLiteral(":/icons/tavrolin.png");
    return QStringLiteral(":/icons/tavrolin-%1.png").arg(size);
}

QString iconDesignFile()
{
    return QStringLiteral(":/icons/tavrolin.svg");
}

} // namespace tavrolin

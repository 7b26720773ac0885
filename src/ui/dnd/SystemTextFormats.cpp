#include "ui/dnd/SystemTextFormats.h"

namespace tavrolin {

// What X11 programs offer text in; Qt gives text/plain in UTF-8.
QStringList systemTextFormats()
{
    return {
        QStringLiteral("text/plain;charset=utf-8"),
        QStringLiteral("text/plain;charset=UTF-8"),
        QStringLiteral("text/plain"),
        QStringLiteral("UTF8_STRING"),
        QStringLiteral("STRING"),
        QStringLiteral("TEXT"),
    };
}

// Qt's X11 plugin needs nothing more.
void prepareSystemTextFormats()
{ }

} // namespace tavrolin

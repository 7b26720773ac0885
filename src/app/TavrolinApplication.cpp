#include "app/TavrolinApplication.h"

#include "Resources.h"
#include "platform/Translations.h"
#include "ui/common/Guarded.h"

#include <QIcon>
#include <QLocale>

namespace tavrolin {

TavrolinApplication::TavrolinApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    ensureResources();
    setOrganizationName(QStringLiteral("Morvane"));
    // The application title. The display name follows it; setting that on
    // its own would have the platform append it to every window title.
    setApplicationName(QStringLiteral("Tavrolin"));
    // Every rendering, so that the window manager, the task bar and a
    // scaled screen each take a sharp one rather than a scaled 32 pixels.
    QIcon icon;
    for (const int size : iconSizes())
        icon.addFile(iconFile(size), QSize(size, size));
    setWindowIcon(icon);
    // The program's texts and Qt's own in the user's language.
    installTranslations(QLocale::system());
}

QByteArray TavrolinApplication::preferredPlatform(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    // Either variable is enough to mark a Wayland session; an empty WAYLAND_DISPLAY counts as
    // unset.
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland";
    if (wayland && !environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

bool TavrolinApplication::notify(QObject *receiver, QEvent *event)
{
    // Stays false when a handler throws, so the event counts as not handled.
    bool result = false;
    guarded(receiver, [&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace tavrolin

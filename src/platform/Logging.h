#pragma once

#include <QLoggingCategory>

// The program's logging categories. Only warnings are shown unless
// QT_LOGGING_RULES asks for more ("tavrolin.*.debug=true" shows
// everything). A warning says what failed, on which file (as
// fileNameForDisplay shows it), and what the program does instead: it is
// written where an error is deliberately not passed on.
namespace tavrolin {

// The settings file and the store behind it.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
// The lists: reading, saving, keeping unsaved items.
Q_DECLARE_LOGGING_CATEGORY(lcFile)
// The window and its widgets, and the end of the desktop session.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace tavrolin

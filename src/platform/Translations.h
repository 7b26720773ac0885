#pragma once

#include <QLocale>
#include <QString>

namespace tavrolin {

// Installs the program's translation for `locale` and Qt's own (its dialogs,
// its standard buttons, the text fields' context menu) for the same
// language, both compiled into the program (":/translations"). The first of
// the locale's languages (QLocale::uiLanguages, in order) that the program
// has a translation for wins; with none, both are English. Calling it again
// replaces what the last call installed. A text the translation leaves out
// or leaves empty shows in English.
//
// Returns the language installed ("de", "ja"), or empty for English. Needs
// an application object (QCoreApplication or above).
QString installTranslations(const QLocale &locale);

// The language the last installTranslations installed ("de", "ja"), or
// empty for English.
QString installedLanguage();

// The languages the program is translated into, besides English.
QStringList translatedLanguages();

} // namespace tavrolin

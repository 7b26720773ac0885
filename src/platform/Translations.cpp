#include "platform/Translations.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

// The translations live in this static library's resources.
static void initTavrolinTranslations()
{
    Q_INIT_RESOURCE(tavrolin_translations);
}

namespace tavrolin {
namespace {

const QString folder = QStringLiteral(":/translations");

struct Installed
{
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
    QString language;
};

Installed &installed()
{
    static Installed translators;
    return translators;
}

void remove(std::unique_ptr<QTranslator> &translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

} // namespace

QString installedLanguage()
{
    return installed().language;
}

QStringList translatedLanguages()
{
    // The build's list (cmake/TavrolinTranslations.cmake).
    return QString::fromLatin1(TAVROLIN_LANGUAGES).split(u' ', Qt::SkipEmptyParts);
}

QString installTranslations(const QLocale &locale)
{
    static const bool ready = (initTavrolinTranslations(), true);
    Q_UNUSED(ready);
    Installed &current = installed();
    remove(current.program);
    remove(current.qt);
    current.language.clear();

    auto program = std::make_unique<QTranslator>();
    // Tries each of the locale's languages in turn, then each without its
    // country ("de-AT", then "de").
    if (!program->load(locale, QStringLiteral("tavrolin"), QStringLiteral("_"), folder))
        return QString();
    // ":/translations/tavrolin_de.qm": "de".
    const QString file = program->filePath().section(u'/', -1);
    const QString language = file.mid(9, file.size() - 9 - 3);

    // Qt's first: the translator installed last is asked first, so the
    // program's own translation of a text of Qt's wins.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_") + language, folder)) {
        QCoreApplication::installTranslator(qt.get());
        current.qt = std::move(qt);
    } else {
        qCWarning(lcUi, "Qt's own texts have no %s translation here", qUtf8Printable(language));
    }
    QCoreApplication::installTranslator(program.get());
    current.program = std::move(program);
    current.language = language;
    return language;
}

} // namespace tavrolin

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tavrolin {

// The program's command line, as its first argument decides:
//   - a verb (--add TEXT, --copy N, --insert N, --next, --toggle, --print N,
//     --list, each optionally followed by --file FILE) acts on the Tavrolin
//     window used last, or on a list where no window runs; --help lists
//     them. No window is made for any of them.
//   - anything else starts the window as ever: argument 1 is the list to
//     open, whatever it looks like (an unknown "--something" included),
//     except "--", after which the next argument is the list.
// Items count from 1. The TEXT of --add is the argument right after the
// verb, and N too, whatever they look like; --file may follow them.
class CommandLine
{
public:
    enum class Verb { Window, Help, Add, Copy, Insert, Next, Toggle, Print, List };

    // `arguments` as the program received them, its own path first
    // (TavrolinApplication::programArguments).
    static CommandLine parse(const QStringList &arguments);

    Verb verb() const { return m_verb; }
    // True for a verb or --help: the program runs without a window.
    bool runsWithoutWindow() const { return m_verb != Verb::Window; }
    // What is wrong with the verb's arguments, or empty when nothing is:
    // one line, such as "--copy needs an item number", in the language of
    // the translation installed when it is asked for (the line is read
    // before the program's translation is installed).
    QString usageError() const;
    // The verb's usage line: "usage: tavrolin --copy N [--file FILE]".
    QString usageLine() const;

    // --add: the item's text, as programArguments carries it (each byte
    // that is not UTF-8 as an escape, see platform/FileName.h).
    const QString &text() const { return m_text; }
    // The item's bytes: on Linux the argument's bytes exactly, on Windows
    // the wide argument in UTF-8.
    QByteArray textBytes() const;
    // --copy, --insert, --print: the item, counted from 1.
    quint32 item() const { return m_item; }
    // --file, or empty when it was not given.
    const QString &file() const { return m_file; }

    // For Verb::Window: the arguments the window takes (TForm1), the
    // program's path first and argument 1 the list to open, if any.
    const QStringList &windowArguments() const { return m_windowArguments; }

    // The verb as the user writes it ("--add").
    static QString verbName(Verb verb);
    // What --help prints, lines ending in "\n".
    static QString helpText();

private:
    void setUsageError(const char *text, const QString &argument = QString());

    Verb m_verb = Verb::Window;
    // The usage error, English and marked for translation, and the
    // argument it names (%1).
    const char *m_usageError = nullptr;
    QString m_usageErrorArgument;
    QString m_text;
    quint32 m_item = 0;
    QString m_file;
    QStringList m_windowArguments;
};

} // namespace tavrolin

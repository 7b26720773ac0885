/*
 * Turns the argument list into a CommandLine value and produces the usage, error and help texts
 * that go with it. One table ties a verb to its spelling and operand: parse() looks up argument 1
 * there, reads the operand, then --file, and stops at the first mistake. A mistake is kept as an
 * untranslated text plus the argument it names, and usageError() translates it when asked. The
 * verb is set before the rest is checked, so usageLine() can show the syntax of the verb that
 * failed.
 */
#include "app/CommandLine.h"

#include "platform/FileName.h"

#include <QCoreApplication>

#include <limits>
#include <optional>

namespace tavrolin {
namespace {

struct VerbEntry
{
    CommandLine::Verb verb;
    const char16_t *name;
    // What follows the verb before --file: nothing, an item number or a text.
    enum Operand { None, Item, Text } operand;
};

// Verb::Window has no row, so entryFor() gives nullptr for it and verbName() an empty string. A
// verb without a row is not recognised by parse().
constexpr VerbEntry verbs[] = {
    {CommandLine::Verb::Add, u"--add", VerbEntry::Text},
    {CommandLine::Verb::Copy, u"--copy", VerbEntry::Item},
    {CommandLine::Verb::Insert, u"--insert", VerbEntry::Item},
    {CommandLine::Verb::Next, u"--next", VerbEntry::None},
    {CommandLine::Verb::Toggle, u"--toggle", VerbEntry::None},
    {CommandLine::Verb::Print, u"--print", VerbEntry::Item},
    {CommandLine::Verb::List, u"--list", VerbEntry::None},
    {CommandLine::Verb::Help, u"--help", VerbEntry::None},
};

const VerbEntry *entryFor(CommandLine::Verb verb)
{
    for (const VerbEntry &entry : verbs) {
        if (entry.verb == verb)
            return &entry;
    }
    return nullptr;
}

// The match is exact and case-sensitive: "--Add" or "--add=x" finds no row, and parse() then
// leaves it to the window as the list to open.
const VerbEntry *entryNamed(const QString &argument)
{
    for (const VerbEntry &entry : verbs) {
        if (argument == QStringView(entry.name))
            return &entry;
    }
    return nullptr;
}

// An item number: decimal digits only, from 1 to the largest the window
// takes (a D-Bus uint32).
std::optional<quint32> itemNumber(const QString &argument)
{
    if (argument.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : argument) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + quint64(c.unicode() - u'0');
        // Tested after each digit, so value is at most 4294967295 before the next multiplication
        // and 64 bits cannot overflow, however long the argument is. "4294967296" is refused at
        // its tenth digit.
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
    }
    // Refuses "0" and "000"; leading zeros are otherwise accepted, so "007" gives 7.
    if (value == 0)
        return std::nullopt;
    return quint32(value);
}

// An argument as a message quotes it.
QString quotedArgument(const QString &argument)
{
    return u'\'' + fileNameForDisplay(argument) + u'\'';
}

// A usage line: "usage: " and the syntax, which stays as it is.
QString usage(const QString &syntax)
{
    return QCoreApplication::translate("CommandLine", "usage: %1").arg(syntax);
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    line.m_windowArguments = arguments;
    if (arguments.size() < 2)
        return line;
    const QString &first = arguments.at(1);
    // Dropping the "--" puts the list back at argument 1: path, "--", "--add" becomes path,
    // "--add". With nothing after "--" only the path is left.
    if (first == u"--") {
        // The list after "--" is opened whatever it looks like.
        line.m_windowArguments.removeAt(1);
        return line;
    }
    const VerbEntry *entry = entryNamed(first);
    if (!entry)
        return line;
    line.m_verb = entry->verb;
    line.m_windowArguments.clear();
    // Whatever follows --help is ignored and gives no usage error.
    if (line.m_verb == Verb::Help)
        return line;

    const QString name = QString::fromUtf16(entry->name);
    // Index of the next unread argument; 0 is the program's path and 1 the verb.
    qsizetype at = 2;
    if (entry->operand == VerbEntry::Text) {
        if (at >= arguments.size()) {
            line.setUsageError(
                QT_TRANSLATE_NOOP("CommandLine", "%1 needs the text of the item"), name);
            return line;
        }
        // Taken without looking at it: in "--add --file x" the text is "--file", and "x" is then
        // reported as unexpected. An empty text is accepted.
        line.m_text = arguments.at(at++);
        // The list file holds one item a line: a line break would make two.
        if (line.m_text.contains(u'\n') || line.m_text.contains(u'\r')) {
            line.setUsageError(QT_TRANSLATE_NOOP("CommandLine", "the text of an item is one line"));
            return line;
        }
    } else if (entry->operand == VerbEntry::Item) {
        if (at >= arguments.size()) {
            line.setUsageError(QT_TRANSLATE_NOOP("CommandLine", "%1 needs an item number"), name);
            return line;
        }
        const QString &number = arguments.at(at++);
        const std::optional<quint32> item = itemNumber(number);
        if (!item) {
            line.setUsageError(
                QT_TRANSLATE_NOOP("CommandLine", "bad item number %1: items count from 1"),
                quotedArgument(number));
            return line;
        }
        line.m_item = *item;
    }

    bool fileGiven = false;
    // Options come in pairs. For "--copy 3 --file a.tvl" the loop starts at index 3, takes the
    // name at 4 and ends at 5, the size of the list.
    while (at < arguments.size()) {
        const QString &argument = arguments.at(at);
        if (argument != u"--file") {
            line.setUsageError(QT_TRANSLATE_NOOP("CommandLine", "unexpected argument %1"),
                quotedArgument(argument));
            return line;
        }
        if (fileGiven) {
            line.setUsageError(QT_TRANSLATE_NOOP("CommandLine", "--file is given twice"));
            return line;
        }
        // An empty name is refused too, so an empty m_file can only mean that --file was not
        // given.
        if (at + 1 >= arguments.size() || arguments.at(at + 1).isEmpty()) {
            line.setUsageError(QT_TRANSLATE_NOOP("CommandLine", "--file needs the name of a list"));
            return line;
        }
        line.m_file = arguments.at(at + 1);
        fileGiven = true;
        at += 2;
    }
    return line;
}

QByteArray CommandLine::textBytes() const
{
    // The arguments carry each byte that is not UTF-8 as fileNameFromBytes
    // does (programArguments): this gives them back.
    return fileNameToBytes(m_text);
}

QString CommandLine::usageLine() const
{
    const VerbEntry *entry = entryFor(m_verb);
    if (!entry || m_verb == Verb::Help)
        return usage(QStringLiteral("tavrolin [FILE] | tavrolin --help"));
    QString line = QStringLiteral("tavrolin ") + QString::fromUtf16(entry->name);
    if (entry->operand == VerbEntry::Text)
        line += QStringLiteral(" TEXT");
    else if (entry->operand == VerbEntry::Item)
        line += QStringLiteral(" N");
    return usage(line + QStringLiteral(" [--file FILE]"));
}

QString CommandLine::usageError() const
{
    if (!m_usageError)
        return QString();
    const QString text = QCoreApplication::translate("CommandLine", m_usageError);
    // A null argument marks a message without %1, on which arg() would only print a warning.
    return m_usageErrorArgument.isNull() ? text : text.arg(m_usageErrorArgument);
}

// Keeps the pointer, not a copy, so text must outlive this object; the callers pass string
// literals.
void CommandLine::setUsageError(const char *text, const QString &argument)
{
    m_usageError = text;
    m_usageErrorArgument = argument;
}

QString CommandLine::verbName(Verb verb)
{
    const VerbEntry *entry = entryFor(verb);
    return entry ? QString::fromUtf16(entry->name) : QString();
}

QString CommandLine::helpText()
{
    // Translated as one text and written apart from the verbs table, so a change to a verb or its
    // operand has to be made here as well.
    return QCoreApplication::translate("CommandLine",
        "usage: tavrolin [FILE]\n"
        "       tavrolin -- FILE\n"
        "       tavrolin VERB [--file FILE]\n"
        "\n"
        "Without a verb the window starts and opens the list FILE; after \"--\"\n"
        "FILE may look like an option.\n"
        "\n"
        "A verb acts on the Tavrolin window used last. Where no window runs,\n"
        "--add, --print and --list work on the list itself (FILE, else the list\n"
        "kept from the last session), and the other verbs start the window\n"
        "first, with FILE when given.\n"
        "\n"
        "  --add TEXT     add TEXT as the last item (the window's list then has\n"
        "                 unsaved changes)\n"
        "  --copy N       put item N on the clipboard\n"
        "  --insert N     insert item N where you are typing\n"
        "  --next         insert the next item where you are typing, and move on\n"
        "  --toggle       show the window, or hide it\n"
        "  --print N      print item N\n"
        "  --list         print every item, one a line\n"
        "  --file FILE    the list to work on when no window runs\n"
        "  --help         print this help\n"
        "\n"
        "Items count from 1.\n");
}

} // namespace tavrolin

/*
 * Checks how CommandLine::parse() sorts arguments into a window start, a verb with its operand and
 * file, or a usage error. Three of the tests are driven by tables: a function ending in _data
 * fills the rows, and Qt Test runs the function of the same name once for each row, fetching the
 * columns by name. Two further tests cover the bytes of an added text and the completeness of the
 * help. The command lines under test are built by parsed(), and nothing is opened or printed.
 */
#include "app/CommandLine.h"

#include "platform/FileName.h"

#include <QTest>

using namespace tavrolin;
using Verb = CommandLine::Verb;

namespace {

// The command line `tavrolin ARGUMENTS...`.
CommandLine parsed(const QStringList &arguments)
{
    // The program's path goes first, as in argv. The window test expects it back at the head of
    // windowArguments(), so both places must use the same path.
    return CommandLine::parse(QStringList{QStringLiteral("/usr/bin/tavrolin")} + arguments);
}

} // namespace

// What the first argument makes of the command line: the window with its
// list, or a verb with its operand and --file, or a usage error.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // The column names and types here must match the QFETCH lines of the test below. The second
    // column leaves out the program's path, which the test adds itself.
    void window_opensArgumentOneWhateverItLooksLike_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("window");
        const QString list = QStringLiteral("--list");
        QTest::addRow("nothing") << QStringList{} << QStringList{};
        QTest::addRow("a list") << QStringList{QStringLiteral("a.tvl")}
                                << QStringList{QStringLiteral("a.tvl")};
        // The "--" itself is dropped, and what follows is an ordinary argument even when it spells
        // a verb.
        QTest::addRow("after --, a verb's name")
            << QStringList{QStringLiteral("--"), list} << QStringList{list};
        QTest::addRow("-- alone") << QStringList{QStringLiteral("--")} << QStringList{};
        QTest::addRow("a path that starts with the verb")
            << QStringList{QStringLiteral("./--list")} << QStringList{QStringLiteral("./--list")};
        // A verb must match as a whole word, so "--lists" is neither taken for --list nor reported
        // as an error; it goes to the window like a file name.
        QTest::addRow("an unknown option")
            << QStringList{QStringLiteral("--lists")} << QStringList{QStringLiteral("--lists")};
        QTest::addRow("a one-dash option")
            << QStringList{QStringLiteral("-h")} << QStringList{QStringLiteral("-h")};
        // Once the first argument is no verb, a later "--list" is passed on unchanged along with
        // it.
        QTest::addRow("a verb only counts first") << QStringList{QStringLiteral("a.tvl"), list}
                                                  << QStringList{QStringLiteral("a.tvl"), list};
        QTest::addRow("a verb in another case")
            << QStringList{QStringLiteral("--LIST")} << QStringList{QStringLiteral("--LIST")};
    }

    void window_opensArgumentOneWhateverItLooksLike()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, window);
        const CommandLine line = parsed(arguments);
        QCOMPARE(line.verb(), Verb::Window);
        // A window start is defined by all of these together: the Window verb, a window to run in,
        // the arguments handed on and no usage error.
        QVERIFY(!line.runsWithoutWindow());
        QCOMPARE(line.windowArguments(), QStringList{QStringLiteral("/usr/bin/tavrolin")} + window);
        QVERIFY(line.usageError().isEmpty());
    }

    // Each row gives the expected value of every accessor, including those the verb does not use:
    // 0 for the item and `none` for the text or file.
    void verb_takesItsOperandAndFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Verb>("verb");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("item");
        QTest::addColumn<QString>("file");
        const QString none;
        QTest::addRow("--add") << QStringList{QStringLiteral("--add"), QStringLiteral("Ana Silva")}
                               << Verb::Add << QStringLiteral("Ana Silva") << 0u << none;
        // The argument right after --add is its text whatever it looks like, so this "--file" does
        // not start the option and no file name is missing.
        QTest::addRow("--add, a text like an option")
            << QStringList{QStringLiteral("--add"), QStringLiteral("--file")} << Verb::Add
            << QStringLiteral("--file") << 0u << none;
        // An empty text is an operand that was given, not a missing one, and the --file after it
        // is still read.
        QTest::addRow("--add, an empty text")
            << QStringList{QStringLiteral("--add"), QString(), QStringLiteral("--file"),
                   QStringLiteral("x.tvl")}
            << Verb::Add << QString() << 0u << QStringLiteral("x.tvl");
        QTest::addRow("--copy") << QStringList{QStringLiteral("--copy"), QStringLiteral("3")}
                                << Verb::Copy << none << 3u << none;
        // The number is read as decimal despite the zeros: "0012" is 12, where an octal reading
        // would give 10.
        QTest::addRow("--insert, leading zeros")
            << QStringList{QStringLiteral("--insert"), QStringLiteral("0012")} << Verb::Insert
            << none << 12u << none;
        // 4294967295 is 2^32 - 1, the most a quint32 holds. The row also shows that the word after
        // --file is a name even when it spells a verb.
        QTest::addRow("--print, the largest number")
            << QStringList{QStringLiteral("--print"), QStringLiteral("4294967295"),
                   QStringLiteral("--file"), QStringLiteral("--list")}
            << Verb::Print << none << 4294967295u << QStringLiteral("--list");
        QTest::addRow("--next") << QStringList{QStringLiteral("--next")} << Verb::Next << none << 0u
                                << none;
        QTest::addRow("--toggle, --file")
            << QStringList{QStringLiteral("--toggle"), QStringLiteral("--file"),
                   QStringLiteral("a b.tvl")}
            << Verb::Toggle << none << 0u << QStringLiteral("a b.tvl");
        QTest::addRow("--list") << QStringList{QStringLiteral("--list")} << Verb::List << none << 0u
                                << none;
        // --help ignores the rest: a --copy without its number would be an error if it were parsed
        // here.
        QTest::addRow("--help, whatever follows")
            << QStringList{QStringLiteral("--help"), QStringLiteral("--copy")} << Verb::Help << none
            << 0u << none;
    }

    void verb_takesItsOperandAndFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Verb, verb);
        QFETCH(QString, text);
        QFETCH(quint32, item);
        QFETCH(QString, file);
        const CommandLine line = parsed(arguments);
        // Compared first, so that a row refused by mistake fails with the parser's own message
        // instead of a wrong verb or item.
        QCOMPARE(line.usageError(), QString());
        QCOMPARE(line.verb(), verb);
        QVERIFY(line.runsWithoutWindow());
        QCOMPARE(line.text(), text);
        QCOMPARE(line.item(), item);
        QCOMPARE(line.file(), file);
        // A verb leaves nothing for the window, not even the program's path.
        QVERIFY(line.windowArguments().isEmpty());
    }

    // The usage column holds the line of the verb that was given, so an error must not fall back
    // to a general usage text.
    void verb_wrongArguments_sayWhatAndHow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("usage");
        const QString copyUsage = QStringLiteral("usage: tavrolin --copy N [--file FILE]");
        const auto copy = [](const char *n) {
            return QStringList{QStringLiteral("--copy"), QString::fromUtf8(n)};
        };
        // The explicit return type makes the result a QString even where QT_USE_STRINGBUILDER
        // turns + into a lazy expression over temporaries.
        const auto badNumber = [](const char *n) -> QString {
            return QStringLiteral("bad item number '") + QString::fromUtf8(n)
                + QStringLiteral("': items count from 1");
        };
        QTest::addRow("no N") << QStringList{QStringLiteral("--copy")}
                              << QStringLiteral("--copy needs an item number") << copyUsage;
        // Zero is refused because items count from 1, and signs, a fraction and a leading space
        // are refused too. The empty argument is a bad number, unlike the absent one above.
        // 4294967296 is 2^32, one more than a quint32 holds; cut to 32 bits it would become 0.
        for (const char *n : {"0", "-1", "+1", "1.5", " 1", "x", "", "4294967296"})
            QTest::addRow("N = '%s'", n) << copy(n) << badNumber(n) << copyUsage;
        QTest::addRow("no TEXT") << QStringList{QStringLiteral("--add")}
                                 << QStringLiteral("--add needs the text of the item")
                                 << QStringLiteral("usage: tavrolin --add TEXT [--file FILE]");
        QTest::addRow("TEXT of two lines")
            << QStringList{QStringLiteral("--add"), QStringLiteral("one\ntwo")}
            << QStringLiteral("the text of an item is one line")
            << QStringLiteral("usage: tavrolin --add TEXT [--file FILE]");
        // A carriage return counts as a line break by itself, even at the very end of the text.
        QTest::addRow("TEXT with a CR")
            << QStringList{QStringLiteral("--add"), QStringLiteral("one\r")}
            << QStringLiteral("the text of an item is one line")
            << QStringLiteral("usage: tavrolin --add TEXT [--file FILE]");
        QTest::addRow("a second N")
            << QStringList{QStringLiteral("--print"), QStringLiteral("1"), QStringLiteral("2")}
            << QStringLiteral("unexpected argument '2'")
            << QStringLiteral("usage: tavrolin --print N [--file FILE]");
        // A verb takes its list through --file only; a bare path, which would open in the window
        // without the verb, is an error here.
        QTest::addRow("an operand for --list")
            << QStringList{QStringLiteral("--list"), QStringLiteral("a.tvl")}
            << QStringLiteral("unexpected argument 'a.tvl'")
            << QStringLiteral("usage: tavrolin --list [--file FILE]");
        QTest::addRow("--file without FILE")
            << QStringList{QStringLiteral("--next"), QStringLiteral("--file")}
            << QStringLiteral("--file needs the name of a list")
            << QStringLiteral("usage: tavrolin --next [--file FILE]");
        // Unlike the text of --add, a file name may not be empty, and the message is the same as
        // for a missing one.
        QTest::addRow("--file with an empty FILE")
            << QStringList{QStringLiteral("--list"), QStringLiteral("--file"), QString()}
            << QStringLiteral("--file needs the name of a list")
            << QStringLiteral("usage: tavrolin --list [--file FILE]");
        QTest::addRow("--file twice") << QStringList{QStringLiteral("--toggle"),
            QStringLiteral("--file"), QStringLiteral("a"), QStringLiteral("--file"),
            QStringLiteral("b")} << QStringLiteral("--file is given twice")
                                      << QStringLiteral("usage: tavrolin --toggle [--file FILE]");
        // A name that is not UTF-8 is quoted as it shows.
        QTest::addRow("an argument that is not UTF-8")
            << QStringList{QStringLiteral("--list"), fileNameFromBytes("x\xe9")}
            << QStringLiteral("unexpected argument 'x\uFFFD'")
            << QStringLiteral("usage: tavrolin --list [--file FILE]");
    }

    void verb_wrongArguments_sayWhatAndHow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(QString, usage);
        const CommandLine line = parsed(arguments);
        // A faulty verb line must still run without a window, so that the mistake is reported and
        // not answered by opening one.
        QVERIFY(line.runsWithoutWindow());
        QCOMPARE(line.usageError(), error);
        QCOMPARE(line.usageLine(), usage);
    }

    void add_textKeepsTheArgumentsBytes()
    {
        // programArguments carries argv's bytes; --add gives them back as
        // they were, UTF-8 or not.
        const QByteArray bytes("caf\xe9 \xc3\xa9 \xff");
        // The text mixes a lone E9 and an FF, which are not valid UTF-8, with C3 A9, which is. A
        // plain decoding would turn E9 into U+FFFD, which encodes back as EF BF BD, and the
        // comparison would fail.
        const CommandLine line = parsed({QStringLiteral("--add"), fileNameFromBytes(bytes)});
        QCOMPARE(line.textBytes(), bytes);
    }

    void help_namesEveryVerb()
    {
        const QString help = CommandLine::helpText();
        // This list is kept by hand: a new verb is checked only once it is added here. Window is
        // left out, as no argument names it.
        for (const Verb verb : {Verb::Add, Verb::Copy, Verb::Insert, Verb::Next, Verb::Toggle,
                 Verb::Print, Verb::List, Verb::Help}) {
            const QString name = CommandLine::verbName(verb);
            // Without this check an empty name would reduce the search below to three spaces,
            // which the help's layout might well contain.
            QVERIFY(!name.isEmpty());
            // The spaces around the name tie the match to an indented entry and a whole word, so a
            // longer option that merely begins with the name does not count.
            QVERIFY2(help.contains(QStringLiteral("  ") + name + u' '), qPrintable(name));
        }
        QVERIFY(help.endsWith(u'\n'));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"

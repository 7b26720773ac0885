/*
 * Checks that a file name held as a QString still stands for the exact bytes it was made from,
 * even where those bytes are not UTF-8. The conversion tests work in memory: bytes go through
 * fileNameFromBytes and then back through fileNameToBytes or on to fileNameForDisplay. The tests
 * that use the disk are built for systems other than Windows. They create files with plain system
 * calls on raw bytes and hand the helpers the converted name, so a name that lost a byte would not
 * be found. Each of them works in its own temporary folder.
 */
#include "platform/FileName.h"

#include "RemoveTree.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tavrolin;

class FileNameTest : public QObject
{
    Q_OBJECT

private slots:
    // Every byte string comes back unchanged; valid UTF-8 reads as itself.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("validUtf8");
        QTest::addRow("ASCII") << QByteArray("/home/a/list.tvl") << true;
        QTest::addRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.tvl")
                               << true;
        // A lone E9 would begin a three-byte sequence, but an ASCII dot follows it.
        QTest::addRow("Latin-1 byte") << QByteArray("/tmp/caf\xe9.tvl") << false;
        QTest::addRow("0xFF and 0x80") << QByteArray("\xff\x80") << false;
        QTest::addRow("truncated sequence at the end") << QByteArray("a\xe2\x82") << false;
        // C0 AF would decode to 2F, a slash, in two bytes where one is enough, so it must not read
        // as one. The literal is split because "\xaf" followed directly by b would be taken as one
        // longer hex escape.
        QTest::addRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                      "b")
                                        << false;
        // ED A0 80 works out to U+D800, a surrogate, which UTF-8 may not encode.
        QTest::addRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        // F4 90 80 80 works out to U+110000, one past the last code point.
        QTest::addRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        // Valid characters and stray bytes alternate, so one bad byte must not change how its
        // neighbours are read.
        QTest::addRow("mixed") << QByteArray("\xc3\xa9\xe9\xc3\xa9\xff") << false;
        QTest::addRow("empty") << QByteArray() << true;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, validUtf8);
        const QString name = fileNameFromBytes(bytes);
        QCOMPARE(fileNameToBytes(name), bytes);
        // For invalid bytes fromUtf8 puts in U+FFFD, which no longer tells which byte was there. A
        // name equal to that text could not have kept the bytes, so it has to differ.
        if (validUtf8)
            QCOMPARE(name, QString::fromUtf8(bytes));
        else
            QVERIFY(name != QString::fromUtf8(bytes));
    }

    // A real character whose low surrogate lies in the escape range stays a
    // character (U+10380 is D800 DF80; U+1F0A0 is D83C DCA0).
    void surrogatePairInEscapeRange_staysACharacter()
    {
        // These bytes are U+1F0A0, stored as D83C DCA0. Going back, DCA0 must be read together
        // with the D83C before it; taken alone it would look like an escaped byte and the
        // character would break apart.
        const QByteArray bytes("\xf0\x9f\x82\xa0");
        const QString name = fileNameFromBytes(bytes);
        QCOMPARE(name, QString::fromUtf8(bytes));
        QCOMPARE(fileNameToBytes(name), bytes);
    }

#ifndef Q_OS_WIN
    // Names as bytes reach the system on POSIX systems only; the Windows
    // forms of these are in FileNameWinTest.
    void isExistingNonFolder_findsNonUtf8Names()
    {
        QTemporaryDir dir;
        // Declared after dir, so it runs before the destructor of dir, and also when a failed
        // check returns early. It takes the path as bytes, as the tree holds a name that is not
        // UTF-8.
        const auto removal = qScopeGuard([&] { test::removeTree(QFile::encodeName(dir.path())); });
        const QByteArray file = QFile::encodeName(dir.path()) + "/caf\xe9.tvl";
        // The system call takes the name byte for byte, so the file on disk really has E9 in its
        // name, whatever Qt would make of it.
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(isExistingNonFolder(fileNameFromBytes(file)));
        // A folder, a name with nothing behind it and an empty name all have to give false.
        QVERIFY(!isExistingNonFolder(dir.path()));
        QVERIFY(!isExistingNonFolder(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!isExistingNonFolder(QString()));
    }

#endif

    // Shown to the user: a byte that is not UTF-8 as U+FFFD; real
    // characters, those outside the BMP included, as they are.
    void forDisplay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addRow("Latin-1 byte")
            << QByteArray("liste-\xe9.tvl") << QString::fromUtf8("liste-\xef\xbf\xbd.tvl");
        // Each stray byte gets its own U+FFFD: two bytes in, two marks out.
        QTest::addRow("two stray bytes")
            << QByteArray("\xff\xfe") << QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd");
        QTest::addRow("pair in the escape range")
            << QByteArray("\xf0\x9f\x82\xa0") << QString::fromUtf8("\xf0\x9f\x82\xa0");
        QTest::addRow("UTF-8") << QByteArray("caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9");
    }

    void forDisplay()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(fileNameForDisplay(fileNameFromBytes(bytes)), shown);
    }

#ifndef Q_OS_WIN
    // A relative name (from the command line) in a current folder whose
    // name is not UTF-8 keeps the folder's bytes.
    void absoluteFileName_keepsTheCurrentFoldersBytes()
    {
        QTemporaryDir dir;
        const auto removal = qScopeGuard([&] { test::removeTree(QFile::encodeName(dir.path())); });
        const QByteArray folder = QFile::encodeName(dir.path()) + "/d\xe9j\xe0";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // The current folder belongs to the whole process. It is put back before the results are
        // compared, so a failed comparison does not leave later tests in a folder that is about to
        // be removed.
        QByteArray before(4096, '\0');
        QVERIFY(::getcwd(before.data(), size_t(before.size())));
        QCOMPARE(::chdir(folder.constData()), 0);
        // No folder x exists here, so "x/.." has to be taken out of the text, not looked up on
        // disk.
        const QString absolute = absoluteFileName(fileNameFromBytes("x/../liste-\xe9.tvl"));
        QCOMPARE(::chdir(before.constData()), 0);
        QCOMPARE(fileNameToBytes(absolute), folder + "/liste-\xe9.tvl");
        QCOMPARE(absoluteFileName(QStringLiteral("/a/./b/../c")), QStringLiteral("/a/c"));
    }

    void fileUrl_namesTheBytes()
    {
        // The byte E9 must appear as %E9. Encoding it as a character would give %C3%A9, which
        // names another file.
        QCOMPARE(fileUrl(fileNameFromBytes("/opt/my apps/t\xe9/tavrolin.htm")).toEncoded(),
            QByteArray("file:///opt/my%20apps/t%E9/tavrolin.htm"));
        // The # is part of the name; read as the start of a fragment, it would cut the path off
        // after the folder.
        const QUrl plain = fileUrl(QStringLiteral("/opt/caf\u00e9/#1.htm"));
        QCOMPARE(plain.toLocalFile(), QStringLiteral("/opt/caf\u00e9/#1.htm"));
    }

    // Only a regular file is read whole: no FIFO (it would block), no file
    // larger than asked, and no link when links are not to be followed.
    void readSmallFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("followLinks");
        QTest::addColumn<bool>("read");
        QTest::addRow("regular file") << QStringLiteral("file") << false << true;
        QTest::addRow("link, followed") << QStringLiteral("link") << true << true;
        QTest::addRow("link, not followed") << QStringLiteral("link") << false << false;
        // Nothing opens the other end of this FIFO, so a plain blocking open for reading would
        // hang the test.
        QTest::addRow("FIFO") << QStringLiteral("fifo") << true << false;
        QTest::addRow("too large") << QStringLiteral("large") << true << false;
        QTest::addRow("missing") << QStringLiteral("missing") << true << false;
    }

    void readSmallFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, followLinks);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const auto removal = qScopeGuard([&] { test::removeTree(QFile::encodeName(dir.path())); });
        const QByteArray folder = QFile::encodeName(dir.path()) + "/\xe9";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QByteArray file = folder + "/f\xe9";
        // One byte over the limit of 100 passed below.
        const QByteArray contents = kind == u"large" ? QByteArray(101, 'x') : QByteArray("abc");
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
        ::close(fd);
        // The regular file exists in every row; the other kinds only change the name that is asked
        // for, and the link points to this file.
        QByteArray name = file;
        if (kind == u"link") {
            name = folder + "/link";
            QCOMPARE(::symlink(file.constData(), name.constData()), 0);
        } else if (kind == u"fifo") {
            name = folder + "/fifo";
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"missing") {
            name = folder + "/missing";
        }
        // The namespace is needed: inside this class, readSmallFile alone finds the test function,
        // which takes no arguments.
        const std::optional<QByteArray> got
            = tavrolin::readSmallFile(fileNameFromBytes(name), 100, followLinks);
        // This returns on a mismatch, so the value is there when it is dereferenced below.
        QCOMPARE(got.has_value(), read);
        if (read)
            QCOMPARE(*got, contents);
    }
#endif
};

QTEST_GUILESS_MAIN(FileNameTest)
#include "FileNameTest.moc"

/*
 * Checks on Windows how FileIdentity::of tells one version of a file from the next. The main test
 * takes an identity, makes one kind of change to the same path, takes a second identity and
 * compares the two. Its data rows say whether the file itself and its version should still count
 * as the same. The other tests cover paths that lead to no regular file and a file that another
 * handle holds without sharing. Each test works in its own temporary folder.
 */
#include "document/FileIdentity.h"

#include "../platform/WinFiles.h"
#include "FileBytes.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Which version of a file the document read, on Windows: the volume and
// the file's index say which file, the last write when its contents
// changed.
class FileIdentityWinTest : public QObject
{
    Q_OBJECT

private slots:
    void of_tellsVersionsApart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sameFile");
        QTest::addColumn<bool>("sameVersion");
        QTest::addRow("nothing") << s("none") << true << true;
        QTest::addRow("attributes") << s("attributes") << true << true;
        QTest::addRow("written in place, same size") << s("inPlace") << true << false;
        QTest::addRow("replaced") << s("replace") << false << false;
    }

    void of_tellsVersionsApart()
    {
        QFETCH(QString, change);
        QFETCH(bool, sameFile);
        QFETCH(bool, sameVersion);
        QTemporaryDir dir;
        // The name holds an accented letter and a character beyond U+FFFF, so the path has to
        // survive as full UTF-16 down to the Windows calls.
        const QString file = dir.filePath(s("caf\u00e9 \U0001F600.tvl"));
        QVERIFY(writeBytes(file, "A\r\n"));
        const std::optional<FileIdentity> before = FileIdentity::of(file);
        QVERIFY(before);
        QVERIFY(before->regular);
        QVERIFY(!before->link);
        QCOMPARE(before->size, qint64(3));
        // Nanoseconds since 1970, as elsewhere.
        const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
        // The clock gives milliseconds, hence the factor of 1000000 above. A minute of slack
        // either way still catches a wrong epoch or a wrong unit.
        QVERIFY2(qAbs(before->modifiedNs - nowNs) < qint64(60) * 1000000000,
            qPrintable(QString::number(before->modifiedNs)));

        // The in-place write keeps the file and its size of three bytes, so only a later write
        // time can tell the versions apart. Without the pause both writes could carry the same
        // time.
        QTest::qSleep(30);
        if (change == u"attributes") {
            QVERIFY(::SetFileAttributesW(wide(file), FILE_ATTRIBUTE_HIDDEN));
        } else if (change == u"inPlace") {
            QVERIFY(writeBytes(file, "B\r\n"));
        } else if (change == u"replace") {
            // The replacement has the same bytes and size as the old file, so the difference has
            // to come from the file's own identity.
            const QString other = dir.filePath(s("other"));
            QVERIFY(writeBytes(other, "A\r\n"));
            QVERIFY(::MoveFileExW(wide(other), wide(file), MOVEFILE_REPLACE_EXISTING));
        }
        const std::optional<FileIdentity> after = FileIdentity::of(file);
        QVERIFY(after);
        QCOMPARE(after->device == before->device && after->inode == before->inode, sameFile);
        QCOMPARE(*after == *before, sameVersion);
    }

    void of_whatIsNoFile()
    {
        QTemporaryDir dir;
        QCOMPARE(FileIdentity::of(dir.filePath(s("missing"))), std::nullopt);
        QCOMPARE(FileIdentity::of(QString()), std::nullopt);
        const std::optional<FileIdentity> folder = FileIdentity::of(dir.path());
        QVERIFY(folder);
        QVERIFY(!folder->regular);
    }

    // Another program may hold the file open without sharing it: the
    // identity is still read (no access to the data is asked for).
    void of_fileHeldOpenByAnother()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(file, "A\r\n"));
        // The last argument, a share mode of 0, refuses other openings for reading or writing
        // while this handle lives, so it must stay in scope until the identity is read.
        const OtherHandle other(file, GENERIC_READ | GENERIC_WRITE, 0);
        QVERIFY(other.isOpen());
        const std::optional<FileIdentity> id = FileIdentity::of(file);
        QVERIFY(id);
        QCOMPARE(id->size, qint64(3));
    }
};

QTEST_GUILESS_MAIN(FileIdentityWinTest)
#include "FileIdentityWinTest.moc"

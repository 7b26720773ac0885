#include "document/PathWatch.h"

#include "../platform/WinFiles.h"
#include "FileBytes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// How long a change takes to be reported at most, and how long the test
// waits to be sure that none is.
constexpr int reportMs = 5000;
constexpr int quietMs = 600;

} // namespace

// The watch on the open file's path on Windows (ReadDirectoryChangesW on
// the folders of the path): what it reports, and what it keeps quiet about.
class PathWatchWinTest : public QObject
{
    Q_OBJECT

private slots:
    void noticed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("noticed");
        QTest::addRow("written in place") << s("inPlace") << true;
        QTest::addRow("replaced") << s("replace") << true;
        QTest::addRow("deleted") << s("delete") << true;
        QTest::addRow("renamed away") << s("rename") << true;
        QTest::addRow("another file of the folder") << s("neighbour") << false;
        QTest::addRow("its folder renamed") << s("folder") << true;
    }

    void noticed()
    {
        QFETCH(QString, change);
        QFETCH(bool, noticed);
        QTemporaryDir dir;
        const QString folder = QDir::toNativeSeparators(dir.filePath(s("caf\u00e9 \U0001F600")));
        QVERIFY(::CreateDirectoryW(wide(folder), nullptr));
        const QString file = folder + s("\\work.tvl");
        QVERIFY(writeBytes(file, "A\r\n"));

        PathWatch watch(file);
        QSignalSpy spy(&watch, &PathWatch::noticed);
        if (change == u"inPlace") {
            QVERIFY(writeBytes(file, "B\r\n"));
        } else if (change == u"replace") {
            QVERIFY(writeBytes(folder + s("\\new"), "C\r\n"));
            QVERIFY(
                ::MoveFileExW(wide(folder + s("\\new")), wide(file), MOVEFILE_REPLACE_EXISTING));
        } else if (change == u"delete") {
            QVERIFY(::DeleteFileW(wide(file)));
        } else if (change == u"rename") {
            QVERIFY(::MoveFileExW(wide(file), wide(folder + s("\\old.tvl")), 0));
        } else if (change == u"neighbour") {
            QVERIFY(writeBytes(folder + s("\\other.tvl"), "x"));
            QVERIFY(writeBytes(folder + s("\\other.tvl"), "xy"));
        } else if (change == u"folder") {
            QVERIFY(::MoveFileExW(wide(folder), wide(dir.filePath(s("moved"))), 0));
        }
        if (noticed) {
            QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0, reportMs);
        } else {
            QTest::qWait(quietMs);
            QCOMPARE(spy.count(), 0);
        }
    }

    // While a folder of the path is missing the nearest one is watched,
    // and the watch comes back down as the folders reappear.
    void missingFolders_watchComesBackDown()
    {
        QTemporaryDir dir;
        const QString top = QDir::toNativeSeparators(dir.path());
        const QString file = top + s("\\a\\\u0416\\work.tvl");
        PathWatch watch(file);
        QSignalSpy spy(&watch, &PathWatch::noticed);

        // Each folder that comes is seen by the watch on the one above it.
        QVERIFY(::CreateDirectoryW(wide(top + s("\\a")), nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0, reportMs);
        QVERIFY(::CreateDirectoryW(wide(top + s("\\a\\\u0416")), nullptr));
        QTest::qWait(quietMs);
        spy.clear();
        QVERIFY(writeBytes(file, "A\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0, reportMs);

        // Down at the file now: a write to it is seen, one to another file
        // of its folder is not.
        QTest::qWait(quietMs);
        spy.clear();
        QVERIFY(writeBytes(top + s("\\a\\\u0416\\other.tvl"), "x"));
        QTest::qWait(quietMs);
        QCOMPARE(spy.count(), 0);
        QVERIFY(writeBytes(file, "B\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0, reportMs);
    }

    // rearm() starts from the path again and passes on what came before.
    void rearm_keepsWhatWasReported()
    {
        QTemporaryDir dir;
        const QString file = QDir::toNativeSeparators(dir.filePath(s("work.tvl")));
        QVERIFY(writeBytes(file, "A\r\n"));
        PathWatch watch(file);
        QSignalSpy spy(&watch, &PathWatch::noticed);
        QVERIFY(writeBytes(file, "B\r\n"));
        // The system has reported it, but no event loop ran yet.
        QTest::qSleep(300);
        watch.rearm();
        QVERIFY(spy.count() > 0);
        spy.clear();
        QVERIFY(writeBytes(file, "C\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0, reportMs);
    }
};

QTEST_GUILESS_MAIN(PathWatchWinTest)
#include "PathWatchWinTest.moc"

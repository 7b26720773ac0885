#include "platform/Errors.h"
#include "platform/OwnFile.h"

#include "FileBytes.h"
#include "WinFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Whether the DACL in `sddl` lets only `user` (and the system) in: no
// entry for everyone, the users, the authenticated users or the guests.
bool isPrivate(const QString &sddl, const QString &user)
{
    const qsizetype dacl = sddl.indexOf(s("D:"));
    if (dacl < 0 || !sddl.mid(dacl).contains(s(";") + user + s(")")))
        return false;
    for (const char *other : {";;;WD)", ";;;BU)", ";;;AU)", ";;;BG)", ";;;IU)"}) {
        if (sddl.mid(dacl).contains(s(other)))
            return false;
    }
    return true;
}

} // namespace

// The program's own files on Windows: for the user alone, never reached
// through a link or another name.
class OwnFileWinTest : public QObject
{
    Q_OBJECT

private slots:
    void newFileAndFolder_forTheUserAlone()
    {
        QTemporaryDir dir;
        const QString user = currentUserSid();
        QVERIFY(!user.isEmpty());
        // What an ordinary new file gets here, for comparison: a folder
        // that gives others nothing would prove nothing.
        const QString plain = dir.filePath(s("plain"));
        QVERIFY(writeBytes(plain, "x"));
        QVERIFY2(!isPrivate(securityOf(plain), user), qPrintable(securityOf(plain)));

        const QString folder = dir.filePath(s("data/Morvane/Tavrolin"));
        QVERIFY(makeOwnFolder(folder));
        QVERIFY2(isPrivate(securityOf(folder), user), qPrintable(securityOf(folder)));
        const QString kept
            = writeNewFile(dir.path(), "list.tvl.unsaved-", [done = false]() mutable {
                  return std::exchange(done, true) ? QByteArrayView() : QByteArrayView("A\r\n");
              });
        QVERIFY2(kept.startsWith(dir.path() + s("/list.tvl.unsaved-")), qPrintable(kept));
        QCOMPARE(kept.size(), dir.path().size() + 1 + 17 + 6);
        QCOMPARE(readBytes(kept), QByteArray("A\r\n"));
        QVERIFY2(isPrivate(securityOf(kept), user), qPrintable(securityOf(kept)));

        const QString notes = folder + s("/notes");
        QVERIFY(appendToOwnFile(notes, "one\n"));
        QVERIFY(appendToOwnFile(notes, "two\n"));
        QCOMPARE(readOwnFile(notes, 100), std::optional<QByteArray>("one\ntwo\n"));
        QVERIFY2(isPrivate(securityOf(notes), user), qPrintable(securityOf(notes)));
        removeOwnFile(notes);
        QVERIFY(!QFileInfo::exists(notes));
    }

    void writeNewFile_missingFolder_cannotCreate()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(s("none"));
        try {
            writeNewFile(folder, "x-", [] { return QByteArrayView(); });
            QFAIL("no error raised");
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), s("Cannot create file ") + folder);
        }
    }

    // A file with a second name, or a link, at an own file's name is
    // neither written, read nor removed.
    void otherNames_leftAlone_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addRow("hard link") << false;
        QTest::addRow("symbolic link") << true;
    }

    void otherNames_leftAlone()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString users = QDir::toNativeSeparators(dir.filePath(s("users-file")));
        const QString own = dir.filePath(s("own"));
        QVERIFY(writeBytes(users, "mine"));
        if (link) {
            if (!makeSymbolicLink(own, users))
                QSKIP("no symbolic link can be made here");
        } else {
            QVERIFY(::CreateHardLinkW(wide(own), wide(users), nullptr));
        }
        QVERIFY(!appendToOwnFile(own, "record"));
        QCOMPARE(readOwnFile(own, 100), std::nullopt);
        removeOwnFile(own);
        QCOMPARE(readBytes(users), QByteArray("mine"));
        QVERIFY(informationOf(own).has_value());
    }
};

QTEST_GUILESS_MAIN(OwnFileWinTest)
#include "OwnFileWinTest.moc"

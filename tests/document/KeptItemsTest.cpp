#include "document/KeptItems.h"
#include "document/Document.h"
#include "platform/Errors.h"
#include "platform/FileName.h"

#include "FakeDocumentView.h"
#include "FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace tavrolin;
using namespace tavrolin::test;

// Unsaved items kept aside when the session ends, and the notes that tell
// the next start where they went: files of the program's own, never
// written over or through anything that was there.
class KeptItemsTest : public QObject
{
    Q_OBJECT

private:
    // Replacing the pointer in init() deletes the previous test's folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString dataFolder() const { return path(QStringLiteral("data/Morvane/Tavrolin")); }

    // Whether only the user may use the file or folder at `path`: mode 0600
    // or 0700 (on Windows: a DACL of the user's alone, which
    // OwnFileWinTest checks).
    static void verifyPrivate(const QString &path, int mode)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(path);
        Q_UNUSED(mode);
#else
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(mode));
#endif
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void notes_roundTrip_untilForgotten()
    {
        // Names with a line end and with a byte that is not UTF-8.
        const KeptItemsNote first{path(QStringLiteral("two\nlines.tvl")),
            path(QStringLiteral("two\nlines.tvl.unsaved-abcdef"))};
        const KeptItemsNote second{QStringLiteral("(untitled)"),
            fileNameFromBytes(QFile::encodeName(dataFolder()) + "/caf\xe9.tvl.unsaved-ABCDEF")};
        QVERIFY(noteKeptItems(dataFolder(), first));
        QVERIFY(noteKeptItems(dataFolder(), second));
        verifyPrivate(dataFolder(), 0700);

        const QList<KeptItemsNote> notes = keptItemsNotes(dataFolder());
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).listName, first.listName);
        QCOMPARE(notes.at(0).keptPath, first.keptPath);
        QCOMPARE(fileNameToBytes(notes.at(1).keptPath), fileNameToBytes(second.keptPath));
        QCOMPARE(keptItemsNotes(dataFolder()).size(), 2);
        forgetKeptItemsNotes(dataFolder());
        QVERIFY(keptItemsNotes(dataFolder()).isEmpty());
    }

    void notes_cutShort_keepsWholeRecords()
    {
        QVERIFY(QDir().mkpath(dataFolder()));
        // A record is two fields, each ended by a NUL. The fourth field, "/b.tv", has no NUL, so
        // the second record is incomplete and only the first comes back.
        QVERIFY(writeBytes(dataFolder() + QStringLiteral("/unsaved-items-kept"),
            QByteArrayLiteral("/a.tvl\0/a.tvl.unsaved-x\0/b.tvl\0/b.tv")));
        const QList<KeptItemsNote> notes = keptItemsNotes(dataFolder());
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().keptPath, QStringLiteral("/a.tvl.unsaved-x"));
    }

    // A link at the notes' name is neither written through nor read.
    void notes_linkAtTheName_isLeftAlone()
    {
        QVERIFY(QDir().mkpath(dataFolder()));
        const QString target = path(QStringLiteral("users-file"));
        QVERIFY(writeBytes(target, QByteArray("mine\0/x\0", 8)));
        const QString notes = dataFolder() + QStringLiteral("/unsaved-items-kept");
        std::error_code error;
        std::filesystem::create_symlink(target.toStdWString(), notes.toStdWString(), error);
#ifdef Q_OS_WIN
        // Making a symbolic link takes a privilege on Windows.
        if (error)
            QSKIP(("no symbolic link can be made here: " + error.message()).c_str());
#endif
        QVERIFY2(!error, error.message().c_str());

        QVERIFY(!noteKeptItems(dataFolder(), {QStringLiteral("/l.tvl"), QStringLiteral("/k")}));
        QVERIFY(keptItemsNotes(dataFolder()).isEmpty());
        forgetKeptItemsNotes(dataFolder());
        QCOMPARE(readBytes(target), QByteArray("mine\0/x\0", 8));
        QVERIFY(QFileInfo(notes).isSymLink());
    }

    // A name at the file system's limit still gets a kept file beside it.
    void keepUnsavedItems_longName_keptBesideTheList()
    {
        FakeDocumentView view;
        Document doc(view);
        const QString list = path(QString(251, u'n') + QStringLiteral(".tvl"));
        QVERIFY(writeBytes(list, QByteArrayLiteral("a\r\n")));
        doc.setCurrentFileName(list);
        doc.OpenDocument();
        doc.InsertDroppedText(0, QByteArrayLiteral("b"));

        const std::optional<QString> kept = doc.keepUnsavedItems(dataFolder());
        QVERIFY(kept);
        QCOMPARE(QFileInfo(*kept).absolutePath(), m_dir->path());
        QCOMPARE(readBytes(*kept), QByteArrayLiteral("b\r\na\r\n"));
        verifyPrivate(*kept, 0600);
        QCOMPARE(readBytes(list), QByteArrayLiteral("a\r\n"));
        QVERIFY(doc.Modified());
    }

    // No place takes the items: the error says so, and nothing is noted.
    void keepUnsavedItems_noPlace_throws()
    {
        FakeDocumentView view;
        Document doc(view);
        doc.New1Click();
        doc.InsertDroppedText(-1, QByteArrayLiteral("x"));
        // A plain file used as the parent folder makes creating anything below it fail, even for
        // root.
        const QString blocked = path(QStringLiteral("file"));
        QVERIFY(writeBytes(blocked, QByteArrayLiteral("not a folder")));
        QVERIFY_THROWS_EXCEPTION(
            EFCreateError, doc.keepUnsavedItems(blocked + QStringLiteral("/Tavrolin")));
        QCOMPARE(readBytes(blocked), QByteArrayLiteral("not a folder"));
    }
};

QTEST_GUILESS_MAIN(KeptItemsTest)
#include "KeptItemsTest.moc"

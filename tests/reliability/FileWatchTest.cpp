// Other programs at work on the open list's file and its folders: the
// window follows the path whatever they do, catches up with a writer that
// never stops, and reads a new version without holding up the window or
// going over what the user does meanwhile.
#include "document/Document.h"
#include "platform/FileName.h"

#include "FakeDocumentView.h"
#include "ItemListContents.h"
#include "RemoveTree.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

// The tests work with names as bytes: some are not UTF-8.
bool writeFile(const QByteArray &path, const QByteArray &bytes, int flags = O_TRUNC)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    return ::close(fd) == 0 && ok;
}

// As another program saves safely: a new file renamed over the old one.
bool saveSafely(const QByteArray &path, const QByteArray &bytes)
{
    const QByteArray other = path + ".new";
    return writeFile(other, bytes) && std::rename(other.constData(), path.constData()) == 0;
}

bool makeFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0755) == 0;
}

} // namespace

class FileWatchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDocumentView> m_view;
    std::unique_ptr<Document> m_doc;

    QByteArray base() const { return fileNameToBytes(m_dir->path()); }

    void open(const QByteArray &file)
    {
        m_doc->setCurrentFileName(fileNameFromBytes(file));
        m_doc->OpenDocument();
        m_view->calls.clear();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_view = std::make_unique<FakeDocumentView>();
        m_doc = std::make_unique<Document>(*m_view);
        m_doc->New1Click();
    }

    void cleanup()
    {
        m_doc.reset();
        m_view.reset();
        m_dir.reset();
    }

    // The list is opened, its folders are done something to, and another
    // program writes a new version: the window shows it.
    void newVersion_afterFoldersChanged_isShown_data()
    {
        QTest::addColumn<QByteArray>("file"); // under the test's folder
        QTest::addColumn<QByteArrayList>("steps");

        QTest::addRow("name not UTF-8") << QByteArray("liste-\xe9.tvl") << QByteArrayList{};
        QTest::addRow("folder not UTF-8") << QByteArray("d\xe9j\xe0/list.tvl") << QByteArrayList{};
        QTest::addRow("folder deleted and made again")
            << QByteArray("lists/list.tvl") << QByteArrayList{"rm lists", "mkdir lists"};
        QTest::addRow("folder moved away and made again")
            << QByteArray("lists/list.tvl") << QByteArrayList{"mv lists old", "mkdir lists"};
        QTest::addRow("outer folder moved away, both made again")
            << QByteArray("a/b/list.tvl") << QByteArrayList{"mv a old", "mkdir a", "mkdir a/b"};
        QTest::addRow("folder moved away, an old copy moved back") << QByteArray(
            "lists/list.tvl") << QByteArrayList{"mv lists old", "mkdir other", "mv other lists"};
        QTest::addRow("not UTF-8, folder deleted and made again") << QByteArray(
            "d\xe9j\xe0/liste-\xe9.tvl") << QByteArrayList{"rm d\xe9j\xe0", "mkdir d\xe9j\xe0"};
    }

    void newVersion_afterFoldersChanged_isShown()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArrayList, steps);
        const QByteArray path = base() + '/' + file;
        // The folders on the way, as the file's name has them.
        const QByteArrayList parts = file.split('/');
        QByteArray folder = base();
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            folder += '/' + parts.at(i);
            QVERIFY(makeFolder(folder));
        }
        QVERIFY(writeFile(path, "A\r\n"));
        open(path);
        QCOMPARE(contents(m_doc->items()), QByteArrayList{"A"});

        for (const QByteArray &step : steps) {
            const QByteArrayList words = step.split(' ');
            const QByteArray first = base() + '/' + words.at(1);
            const QByteArray second = base() + '/' + words.value(2);
            if (words.at(0) == "rm")
                QVERIFY(removeTree(first));
            else if (words.at(0) == "mv")
                QCOMPARE(std::rename(first.constData(), second.constData()), 0);
            else
                QVERIFY(makeFolder(first));
            // Each step seen on its own, as when a person does them.
            QTest::qWait(50);
        }
        QVERIFY(saveSafely(path, "theirs\r\nnew\r\n"));
        QTRY_COMPARE(contents(m_doc->items()), (QByteArrayList{"theirs", "new"}));

        // ... and the watch holds on: the next version is shown too.
        QVERIFY(writeFile(path, "third\r\n"));
        QTRY_COMPARE(contents(m_doc->items()), QByteArrayList{"third"});
    }

    // File > Open of the same path sets the watch up again, from the path.
    void openSamePathAgain_afterFolderReplaced_watches()
    {
        QVERIFY(makeFolder(base() + "/lists"));
        const QByteArray path = base() + "/lists/list.tvl";
        QVERIFY(writeFile(path, "A\r\n"));
        open(path);
        QVERIFY(removeTree(base() + "/lists"));
        QVERIFY(makeFolder(base() + "/lists"));
        // The window had a look meanwhile and found nothing there.
        QTest::qWait(400);
        QVERIFY(writeFile(path, "B\r\n"));
        m_view->openDialogAnswers = {fileNameFromBytes(path)};
        m_doc->Open1Click();
        QCOMPARE(contents(m_doc->items()), QByteArrayList{"B"});

        QVERIFY(saveSafely(path, "C\r\n"));
        QTRY_COMPARE(contents(m_doc->items()), QByteArrayList{"C"});
    }

    // A writer that adds a line every 10 ms for two seconds: the window
    // shows its progress while it writes, not only once it stops.
    void busyWriter_isShownWhileItWrites()
    {
        const QByteArray path = base() + "/log.tvl";
        QVERIFY(writeFile(path, "line 0\r\n"));
        open(path);

        int written = 1;
        int shownWhileWriting = 0;
        int lastCount = 1;
        QTimer writer;
        writer.setInterval(10);
        connect(&writer, &QTimer::timeout, this, [&] {
            const int count = m_doc->items().Count();
            if (count != lastCount) {
                ++shownWhileWriting;
                lastCount = count;
            }
            if (written == 200) {
                writer.stop();
                return;
            }
            QVERIFY(writeFile(path, "line " + QByteArray::number(written) + "\r\n", O_APPEND));
            ++written;
        });
        writer.start();
        QTRY_VERIFY_WITH_TIMEOUT(!writer.isActive(), 30000);
        // Two seconds of writing at a few times a second: more than a
        // couple of versions shown, however busy the machine.
        QVERIFY2(shownWhileWriting >= 2, qPrintable(QString::number(shownWhileWriting)));
        QTRY_COMPARE(m_doc->items().Count(), 200);
    }

    // The new version is read on another thread: the call returns before
    // the items change, and what the user does before the result is back
    // comes first.
    void quietReload_userActsMeanwhile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArrayList>("whenRead"); // once the read is back
        QTest::addColumn<QByteArrayList>("atRest"); // once the watch has looked again

        const QByteArrayList ours{"A", "B"};
        const QByteArrayList edited{"A", "B", "mine"};
        const QByteArrayList theirs{"theirs"};
        QTest::addRow("nothing") << s("none") << theirs << theirs;
        QTest::addRow("an edit") << s("edit") << edited << edited;
        QTest::addRow("editor opened and closed") << s("editor") << ours << theirs;
        QTest::addRow("mode switch") << s("mode") << ours << theirs;
        QTest::addRow("New") << s("new") << QByteArrayList{} << QByteArrayList{};
    }

    void quietReload_userActsMeanwhile()
    {
        QFETCH(QString, action);
        QFETCH(QByteArrayList, whenRead);
        QFETCH(QByteArrayList, atRest);
        const QByteArray path = base() + "/list.tvl";
        QVERIFY(writeFile(path, "A\r\nB\r\n"));
        open(path);
        QVERIFY(saveSafely(path, "theirs\r\n"));

        // Straight away, before the watch has a turn.
        QVERIFY(m_doc->reloadIfChangedOnDisk());
        QVERIFY(m_doc->isReloading());
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B"}));
        if (action == u"edit") {
            m_doc->InsertDroppedText(-1, "mine");
        } else if (action == u"editor") {
            m_view->editing = true;
        } else if (action == u"mode") {
            m_doc->SetEditMode(true);
        } else if (action == u"new") {
            m_doc->New1Click();
        }

        QTRY_VERIFY(!m_doc->isReloading());
        QCOMPARE(contents(m_doc->items()), whenRead);
        m_view->editing = false;
        QTest::qWait(800);
        QTRY_VERIFY(!m_doc->isReloading());
        QCOMPARE(contents(m_doc->items()), atRest);
        QCOMPARE(m_doc->Modified(), action == u"edit");
    }

    // The document goes while a read of its file is running.
    void destroyedWhileReading_stopsTheRead()
    {
        const QByteArray path = base() + "/list.tvl";
        QVERIFY(writeFile(path, "A\r\n"));
        open(path);
        QVERIFY(saveSafely(path, QByteArray(64 << 20, 'x')));
        QVERIFY(m_doc->reloadIfChangedOnDisk());
        m_doc.reset();
        QCoreApplication::processEvents();
    }

private:
    static QString s(const char *text) { return QString::fromUtf8(text); }
};

QTEST_GUILESS_MAIN(FileWatchTest)
#include "FileWatchTest.moc"

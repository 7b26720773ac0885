// The built program under a real X server: items dragged out into another
// program, text dragged in from it, a reorder drag, the clipboard and Stay
// on Top, all with real X events. tavrolin_dnd_peer plays the other
// program; xdotool moves the mouse in small paced steps (one quick sweep
// never makes XDND drop) and presses the keys; xclip reads the clipboard.
// What the program holds is checked through the file it saves (Ctrl+S) or
// through whether it ends without asking to save.
#include "DragPeer.h"
#include "FileBytes.h"
#include "XdoDrag.h"
#include "ui/list/ItemListView.h"
#include "ui/main/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;
using namespace tavrolin::test;

class ProgramDragDropTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dragOut_useMode_arrivesInPeerAsItemText_data();
    void dragOut_useMode_arrivesInPeerAsItemText();
    void dropFromPeer_editMode_insertsAtPointer_data();
    void dropFromPeer_editMode_insertsAtPointer();
    void dropFromPeer_useMode_isRefused();
    void reorderDrag_editMode_movesTheItem();
    void copyKey_clipboardReadsExactBytes_data();
    void copyKey_clipboardReadsExactBytes();
    void stayOnTopSwitchedTwice_dropStillLands();

private:
    bool startProgram(const QByteArray &fileBytes);
    bool startPeer(const QByteArray &dragBytes);
    bool key(const QString &keys);
    bool waitForTitle(const QString &title);
    QPoint rowCenter(int row) const;
    QPoint belowItems() const;
    bool saveAndExit();
    bool waitForExit(int timeoutMs);

    QTemporaryDir m_work;
    QString m_program;
    QString m_peerProgram;
    QString m_list;
    // Where the list's first row and the empty part lie, relative to the
    // window, measured on a window of the same code and font in this process.
    QPoint m_viewportOffset;
    int m_rowHeight = 0;
    int m_viewportHeight = 0;
    QPoint m_windowPos;
    QString m_windowId;
    std::unique_ptr<QProcess> m_tavrolin;
    std::unique_ptr<DragPeer> m_peer;
};

void ProgramDragDropTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X11 display (run under tests/support/with-xvfb.sh)");
    QVERIFY(m_work.isValid());
    for (const char *dir : {"home", "config", "data", "runtime"})
        QVERIFY(QDir().mkpath(m_work.filePath(QString::fromLatin1(dir))));
    QFile::setPermissions(m_work.filePath(QStringLiteral("runtime")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", m_work.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_work.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_work.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_work.filePath(QStringLiteral("runtime")).toLocal8Bit());
    // The program reads text that is not UTF-8 in the locale's code page:
    // a locale that names none, so Windows-1252.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    m_program = qEnvironmentVariable("TAVROLIN_PROGRAM");
    m_peerProgram = qEnvironmentVariable("TAVROLIN_DND_PEER");
    QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
    QVERIFY2(QFile::exists(m_peerProgram), qPrintable(m_peerProgram));
    for (const char *tool : {"xdotool", "xclip"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);

    // The same window as the program's, with the same default settings.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrolin"));
    TForm1 probe(QStringList{QCoreApplication::applicationFilePath()});
    probe.document().items().Add("probe");
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    ItemListView *view = probe.listView();
    m_viewportOffset = view->viewport()->mapTo(&probe, QPoint(0, 0));
    m_rowHeight = view->visualRect(view->model()->index(0, 0)).height();
    m_viewportHeight = view->viewport()->height();
    QVERIFY(m_rowHeight > 4);
    probe.hide();
    probe.FormDestroy();
    // The probe stored settings; the program starts from none.
    QDir(m_work.filePath(QStringLiteral("config"))).removeRecursively();
    QVERIFY(QDir().mkpath(m_work.filePath(QStringLiteral("config"))));
}

void ProgramDragDropTest::init()
{
    m_list = m_work.filePath(QStringLiteral("list.tvl"));
    QDir(m_work.filePath(QStringLiteral("config"))).removeRecursively();
}

void ProgramDragDropTest::cleanup()
{
    if (m_tavrolin) {
        m_tavrolin->kill();
        m_tavrolin->waitForFinished(5000);
        m_tavrolin.reset();
    }
    m_peer.reset();
}

bool ProgramDragDropTest::key(const QString &keys)
{
    return runXdoScript(QStringLiteral("timeout 5 xdotool windowfocus --sync %1 && sleep 0.2 && "
                                       "timeout 5 xdotool key --clearmodifiers %2 && sleep 0.3")
                            .arg(m_windowId, keys));
}

// Waits up to 15 s for a window named exactly `title` and takes its id and
// position (the window is re-created when Stay on Top is switched).
bool ProgramDragDropTest::waitForTitle(const QString &title)
{
    return QTest::qWaitFor(
        [&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"),
                    u'^' + QRegularExpression::escape(title) + u'$'});
            if (!search.waitForFinished(5000))
                return false;
            const QString id = QString::fromLatin1(search.readAllStandardOutput())
                                   .split(u'\n')
                                   .value(0)
                                   .trimmed();
            if (id.isEmpty())
                return false;
            QProcess geometry;
            geometry.start(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
            if (!geometry.waitForFinished(5000))
                return false;
            const QString out = QString::fromLatin1(geometry.readAllStandardOutput());
            const QRegularExpressionMatch x
                = QRegularExpression(QStringLiteral("X=(\\d+)")).match(out);
            const QRegularExpressionMatch y
                = QRegularExpression(QStringLiteral("Y=(\\d+)")).match(out);
            if (!x.hasMatch() || !y.hasMatch())
                return false;
            m_windowId = id;
            m_windowPos = QPoint(x.captured(1).toInt(), y.captured(1).toInt());
            return true;
        },
        15000);
}

bool ProgramDragDropTest::startProgram(const QByteArray &fileBytes)
{
    if (!writeBytes(m_list, fileBytes))
        return false;
    m_tavrolin = std::make_unique<QProcess>();
    m_tavrolin->setProcessChannelMode(QProcess::ForwardedChannels);
    m_tavrolin->start(m_program, {m_list});
    if (!m_tavrolin->waitForStarted(10000))
        return false;
    if (!waitForTitle(QStringLiteral("Tavrolin - list.tvl")))
        return false;
    QTest::qWait(300);
    return true;
}

bool ProgramDragDropTest::startPeer(const QByteArray &dragBytes)
{
    m_peer = std::make_unique<DragPeer>(m_peerProgram);
    return m_peer->start(dragBytes);
}

// A point on the item text of `row`: the column is only as wide as the
// widest text, and a one-letter item is a few pixels wide.
QPoint ProgramDragDropTest::rowCenter(int row) const
{
    return m_windowPos + m_viewportOffset + QPoint(4, row * m_rowHeight + m_rowHeight / 2);
}

QPoint ProgramDragDropTest::belowItems() const
{
    return m_windowPos + m_viewportOffset + QPoint(20, m_viewportHeight - 20);
}

bool ProgramDragDropTest::waitForExit(int timeoutMs)
{
    const bool ended = QTest::qWaitFor(
        [this] { return m_tavrolin->state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended)
        return false;
    const bool clean
        = m_tavrolin->exitStatus() == QProcess::NormalExit && m_tavrolin->exitCode() == 0;
    m_tavrolin.reset();
    return clean;
}

// Ctrl+S, then Alt+X: a document that is saved ends without a question.
bool ProgramDragDropTest::saveAndExit()
{
    return key(QStringLiteral("ctrl+s")) && key(QStringLiteral("alt+x")) && waitForExit(10000);
}

void ProgramDragDropTest::dragOut_useMode_arrivesInPeerAsItemText_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("arrives"); // text/plain in the peer
    QTest::addRow("utf-8") << QByteArray(" gr\xc3\xbc\xc3\x9f\tx ")
                           << QByteArray(" gr\xc3\xbc\xc3\x9f\tx ");
    // A list written on Windows: the peer gets "café € “x”" in UTF-8.
    QTest::addRow("windows-1252") << QByteArray("caf\xe9 \x80 \x93x\x94")
                                  << QByteArray(
                                         "caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d");
}

void ProgramDragDropTest::dragOut_useMode_arrivesInPeerAsItemText()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, arrives);
    QVERIFY(startPeer("unused"));
    QVERIFY(startProgram(QByteArray("first\r\n").append(item).append("\r\nlast\r\n")));
    QVERIFY(runXdoDrag(rowCenter(1), DragPeer::dropField));
    const QByteArray line = m_peer->waitForLine("DROPPED ");
    QVERIFY2(line.startsWith(QByteArray("DROPPED ").append(arrives.toHex()).append(" FORMATS ")),
        line.constData());
    QVERIFY(line.contains("application/x-tavrolin-item"));
    // A copy: the item stays and the document is unchanged, so Alt+X ends
    // the program without a question.
    QVERIFY(key(QStringLiteral("alt+x")));
    QVERIFY(waitForExit(10000));
    QCOMPARE(readBytes(m_list), QByteArray("first\r\n").append(item).append("\r\nlast\r\n"));
}

void ProgramDragDropTest::dropFromPeer_editMode_insertsAtPointer_data()
{
    QTest::addColumn<int>("onRow"); // -1: below the last item
    QTest::addColumn<QByteArray>("saved");
    QTest::addRow("on the first item") << 0 << QByteArray("x\ty z \r\nA\r\nB\r\n");
    QTest::addRow("below the last item") << -1 << QByteArray("A\r\nB\r\nx\ty z \r\n");
}

void ProgramDragDropTest::dropFromPeer_editMode_insertsAtPointer()
{
    QFETCH(int, onRow);
    QFETCH(QByteArray, saved);
    QVERIFY(startPeer("x\ty z "));
    QVERIFY(startProgram("A\r\nB\r\n"));
    QVERIFY(key(QStringLiteral("ctrl+e")));
    QVERIFY(waitForTitle(QStringLiteral("Tavrolin - Editing list.tvl")));
    QVERIFY(runXdoDrag(DragPeer::dragArea, onRow >= 0 ? rowCenter(onRow) : belowItems()));
    QCOMPARE(m_peer->waitForLine("DRAGRESULT "), QByteArray("DRAGRESULT 1"));
    QVERIFY(saveAndExit());
    QCOMPARE(readBytes(m_list), saved);
}

void ProgramDragDropTest::dropFromPeer_useMode_isRefused()
{
    QVERIFY(startPeer("refused"));
    QVERIFY(startProgram("A\r\nB\r\n"));
    QVERIFY(runXdoDrag(DragPeer::dragArea, rowCenter(0)));
    QCOMPARE(m_peer->waitForLine("DRAGRESULT "), QByteArray("DRAGRESULT 0"));
    // Nothing changed: Alt+X ends the program without a question.
    QVERIFY(key(QStringLiteral("alt+x")));
    QVERIFY(waitForExit(10000));
    QCOMPARE(readBytes(m_list), QByteArray("A\r\nB\r\n"));
}

void ProgramDragDropTest::reorderDrag_editMode_movesTheItem()
{
    QVERIFY(startPeer("unused"));
    QVERIFY(startProgram("A\r\nB\r\nC\r\nD\r\n"));
    QVERIFY(key(QStringLiteral("ctrl+e")));
    QVERIFY(waitForTitle(QStringLiteral("Tavrolin - Editing list.tvl")));
    // Out of the window and back is still the list's own drag: the peer
    // never sees it.
    QVERIFY(runXdoDrag(rowCenter(3), DragPeer::dropField));
    QVERIFY(!m_peer->output().contains("DROPPED"));
    QVERIFY(runXdoDrag(rowCenter(0), rowCenter(2)));
    QVERIFY(saveAndExit());
    QCOMPARE(readBytes(m_list), QByteArray("B\r\nC\r\nA\r\nD\r\n"));
}

void ProgramDragDropTest::copyKey_clipboardReadsExactBytes_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("target"); // xclip -t, empty for its default
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("utf-8, default target") << QByteArray(" a\tb gr\xc3\xbc\xc3\x9f ") << QString()
                                           << QByteArray(" a\tb gr\xc3\xbc\xc3\x9f ");
    // Windows-1252: other programs read "café", Tavrolin's own type the bytes.
    QTest::addRow("windows-1252, default target")
        << QByteArray("caf\xe9") << QString() << QByteArray("caf\xc3\xa9");
    QTest::addRow("windows-1252, text/plain")
        << QByteArray("caf\xe9") << QStringLiteral("text/plain") << QByteArray("caf\xc3\xa9");
    QTest::addRow("windows-1252, private type")
        << QByteArray("caf\xe9") << QStringLiteral("application/x-tavrolin-item")
        << QByteArray("caf\xe9");
}

void ProgramDragDropTest::copyKey_clipboardReadsExactBytes()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, target);
    QFETCH(QByteArray, expected);
    QVERIFY(startProgram(QByteArray("first\r\n").append(item).append("\r\n")));
    const QPoint at = rowCenter(1);
    QVERIFY(runXdoScript(
        QStringLiteral("xdotool mousemove %1 %2 && sleep 0.2 && xdotool click 1 && sleep 0.3")
            .arg(at.x())
            .arg(at.y())));
    QVERIFY(key(QStringLiteral("ctrl+c")));
    QProcess xclip;
    QStringList args{
        QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!target.isEmpty())
        args << QStringLiteral("-t") << target;
    xclip.start(QStringLiteral("timeout"),
        QStringList{QStringLiteral("10"), QStringLiteral("xclip")} + args);
    QVERIFY(xclip.waitForFinished(15000));
    QCOMPARE(xclip.exitCode(), 0);
    QCOMPARE(xclip.readAllStandardOutput(), expected);
}

void ProgramDragDropTest::stayOnTopSwitchedTwice_dropStillLands()
{
    QVERIFY(startPeer("again"));
    QVERIFY(startProgram("A\r\n"));
    QVERIFY(key(QStringLiteral("ctrl+e")));
    QVERIFY(waitForTitle(QStringLiteral("Tavrolin - Editing list.tvl")));
    QVERIFY(key(QStringLiteral("ctrl+t")));
    QVERIFY(waitForTitle(QStringLiteral("Tavrolin - Editing list.tvl")));
    QVERIFY(key(QStringLiteral("ctrl+t")));
    QTest::qWait(300);
    QVERIFY(waitForTitle(QStringLiteral("Tavrolin - Editing list.tvl")));
    QVERIFY(runXdoDrag(DragPeer::dragArea, belowItems()));
    QCOMPARE(m_peer->waitForLine("DRAGRESULT "), QByteArray("DRAGRESULT 1"));
    QVERIFY(saveAndExit());
    QCOMPARE(readBytes(m_list), QByteArray("A\r\nagain\r\n"));
}

QTEST_MAIN(ProgramDragDropTest)
#include "ProgramDragDropTest.moc"

// Drag and drop and the clipboard between real X11 clients: the test host
// (standing in for the main window) and tavrolin_dnd_peer, driven by
// xdotool on a private Xvfb display. The mouse moves in small paced steps:
// one quick sweep never makes XDND drop.
#include "DndTestHost.h"
#include "DragPeer.h"
#include "XdoDrag.h"

#include "document/ItemText.h"
#include "ui/dnd/DropTypes.h"

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;
using tavrolin::test::DragPeer;
using tavrolin::test::runXdoDrag;

namespace {

// Empty when the variable is not set; initTestCase then fails on the missing file before a test
// tries to start the peer.
QString peerProgram()
{
    return qEnvironmentVariable("TAVROLIN_DND_PEER");
}

} // namespace

// Qt Test calls init and cleanup around each test and each table row, so every run gets a fresh
// host. The peer is started only by the tests that need a second program.
class DropComponentsX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dragOut_useMode_arrivesInPeerAsItemText_data();
    void dragOut_useMode_arrivesInPeerAsItemText();
    void dragOut_backOverOwnWindow_isRefused();
    void dropFromPeer_editMode_insertsAtPointer_data();
    void dropFromPeer_editMode_insertsAtPointer();
    void dropFromPeer_useMode_isRefused();
    void dropFromPeer_afterStayOnTopSwitched_stillLands();
    void copy_clipboardReadsExactBytes_data();
    void copy_clipboardReadsExactBytes();

private:
    bool startPeer(const QByteArray &dragBytes);
    QPoint itemCenter(int row) const;
    QPoint belowLastItem() const;

    QTemporaryDir m_home;
    std::unique_ptr<DndTestHost> m_host;
    std::unique_ptr<DragPeer> m_peer;
};

void DropComponentsX11Test::initTestCase()
{
    // Skipping here skips all the tests. Without the xcb platform there are no X11 windows for
    // xdotool to drag between.
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X11 display (run under tests/support/with-xvfb.sh)");
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    QVERIFY2(QFile::exists(peerProgram()), qPrintable(peerProgram()));
}

// xdotool works in screen coordinates, so the window gets a fixed place and must be visible before
// a test asks for positions. FormShow comes last and makes the host take drops.
void DropComponentsX11Test::init()
{
    m_host = std::make_unique<DndTestHost>();
    m_host->setWindowTitle(QStringLiteral("tavrolin-dnd-host"));
    m_host->setGeometry(50, 100, 300, 300);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_host->FormShow();
}

// The peer goes first, then the target is unregistered while the host widget still exists.
void DropComponentsX11Test::cleanup()
{
    m_peer.reset();
    if (m_host)
        m_host->FormDestroy();
    m_host.reset();
}

// Replaces any earlier peer. The bytes are what the peer offers when a drag starts in its own
// window.
bool DropComponentsX11Test::startPeer(const QByteArray &dragBytes)
{
    m_peer = std::make_unique<DragPeer>(peerProgram());
    return m_peer->start(dragBytes);
}

// Screen position of the item, valid only for the current list and window place. Call it after
// setItems and after the window has been moved.
QPoint DropComponentsX11Test::itemCenter(int row) const
{
    QListWidget *list = m_host->ListView1;
    return list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
}

// 20 pixels above the lower edge of the viewport. It is free space only while the list is short,
// as it is in these tests.
QPoint DropComponentsX11Test::belowLastItem() const
{
    QWidget *viewport = m_host->ListView1->viewport();
    return viewport->mapToGlobal(QPoint(30, viewport->height() - 20));
}

void DropComponentsX11Test::dragOut_useMode_arrivesInPeerAsItemText_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("arrives");
    QTest::addRow("blanks and tab") << QByteArray(" one\ttwo  ") << QByteArray(" one\ttwo  ");
    QTest::addRow("utf-8") << QByteArray("gr\xc3\xbc\xc3\x9f") << QByteArray("gr\xc3\xbc\xc3\x9f");
    QTest::addRow("not utf-8") << QByteArray("caf\xe9") << decodeItemText("caf\xe9").toUtf8();
}

void DropComponentsX11Test::dragOut_useMode_arrivesInPeerAsItemText()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, arrives);
    // The peer only receives here, so the bytes it could drag itself do not matter.
    QVERIFY(startPeer("unused"));
    // With EditMode on, ListView1StartDrag returns at once and no drag would begin.
    m_host->EditMode = false;
    m_host->setItems({"first", item, "last"});
    QVERIFY(runXdoDrag(itemCenter(1), DragPeer::dropField));
    const QByteArray line = m_peer->waitForLine("DROPPED ");
    // Hex keeps blanks and tabs intact in a line of output: " one\ttwo  " arrives as
    // 206f6e650974776f2020. The word after it closes the number, so a longer text cannot pass as a
    // match of the beginning.
    const QByteArray expected = QByteArray("DROPPED ").append(arrives.toHex()).append(" FORMATS ");
    QVERIFY2(line.startsWith(expected), line.constData());
    QVERIFY(line.contains("application/x-tavrolin-item"));
    QCOMPARE(m_host->dragOutCount, 1);
    QCOMPARE(m_host->lastDragResult, TDropTextSource::DragResult::Copied);
    // A copy: the item stays, nothing else changed.
    QCOMPARE(m_host->items(), (QByteArrayList{"first", item, "last"}));
    QVERIFY(!m_host->Modified);
}

// Drags an item and lets go in the same window, so source and target are both the host. With
// EditMode off the target refuses, and the source must see a cancelled drag.
void DropComponentsX11Test::dragOut_backOverOwnWindow_isRefused()
{
    m_host->EditMode = false;
    m_host->setItems({"A", "B"});
    QVERIFY(runXdoDrag(itemCenter(0), belowLastItem()));
    // Shows that a drag really began; without it an unchanged list would prove nothing.
    QCOMPARE(m_host->dragOutCount, 1);
    QCOMPARE(m_host->lastDragResult, TDropTextSource::DragResult::Cancelled);
    QCOMPARE(m_host->items(), (QByteArrayList{"A", "B"}));
    QCOMPARE(m_host->dropTargetRow(), -1);
    QVERIFY(!m_host->Modified);
}

void DropComponentsX11Test::dropFromPeer_editMode_insertsAtPointer_data()
{
    QTest::addColumn<int>("overRow"); // -1: below the last item
    QTest::addColumn<QByteArrayList>("expected");
    const QByteArray text("x\ty z ");
    QTest::addRow("on first item") << 0 << QByteArrayList{text, "A", "B", "C"};
    // Row 2 is C, and the text goes before it.
    QTest::addRow("on last item") << 2 << QByteArrayList{"A", "B", text, "C"};
    QTest::addRow("below the last") << -1 << QByteArrayList{"A", "B", "C", text};
}

void DropComponentsX11Test::dropFromPeer_editMode_insertsAtPointer()
{
    QFETCH(int, overRow);
    QFETCH(QByteArrayList, expected);
    QVERIFY(startPeer("x\ty z "));
    m_host->setItems({"A", "B", "C"});
    // Worked out after setItems, since the items must exist to have a position.
    const QPoint target = overRow >= 0 ? itemCenter(overRow) : belowLastItem();
    QVERIFY(runXdoDrag(DragPeer::dragArea, target));
    // Waiting for the peer's report lets the drop finish before the list is compared. A drop that
    // is taken reports 1, a refused one 0.
    QCOMPARE(m_peer->waitForLine("DRAGRESULT "), QByteArray("DRAGRESULT 1"));
    QCOMPARE(m_host->items(), expected);
    QVERIFY(m_host->Modified);
    QCOMPARE(m_host->dropTargetRow(), -1);
    QVERIFY(m_host->ListView1->selectedItems().isEmpty());
    QCOMPARE(m_host->dialogs.errors, QStringList());
}

void DropComponentsX11Test::dropFromPeer_useMode_isRefused()
{
    QVERIFY(startPeer("refused"));
    m_host->EditMode = false;
    m_host->setItems({"A", "B"});
    QVERIFY(runXdoDrag(DragPeer::dragArea, itemCenter(0)));
    // The 0 shows that the source learns of the refusal, not only that the list stayed the same.
    QCOMPARE(m_peer->waitForLine("DRAGRESULT "), QByteArray("DRAGRESULT 0"));
    QCOMPARE(m_host->items(), (QByteArrayList{"A", "B"}));
    QCOMPARE(m_host->dropTargetRow(), -1);
    QVERIFY(!m_host->Modified);
}

// The flag is changed both ways after init has registered the host, and FormShow is not called
// again. The drop lands only if the registration outlives the native window.
void DropComponentsX11Test::dropFromPeer_afterStayOnTopSwitched_stillLands()
{
    QVERIFY(startPeer("again"));
    m_host->setItems({"A"});
    // Switching the flag may give the widget a new native window.
    m_host->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    m_host->show();
    m_host->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_host->show();
    // A new window may be placed elsewhere, so the position is set again before screen coordinates
    // are taken from it.
    m_host->setGeometry(50, 100, 300, 300);
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // A short pause lets the X server and the window settle before the mouse moves.
    QTest::qWait(300);
    QVERIFY(runXdoDrag(DragPeer::dragArea, belowLastItem()));
    QCOMPARE(m_peer->waitForLine("DRAGRESULT "), QByteArray("DRAGRESULT 1"));
    QCOMPARE(m_host->items(), (QByteArrayList{"A", "again"}));
}

void DropComponentsX11Test::copy_clipboardReadsExactBytes_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("target"); // xclip -t, empty for its default
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("text, default target")
        << QByteArray("a\tb\r\n c ") << QString() << QByteArray("a\tb\r\n c ");
    QTest::addRow("utf-8, default target")
        << QByteArray("gr\xc3\xbc\xc3\x9f") << QString() << QByteArray("gr\xc3\xbc\xc3\x9f");
    // Not UTF-8: other programs read the text the list shows, in UTF-8;
    // Tavrolin's own type still has the exact bytes.
    const QByteArray legacy("caf\xe9 \x80");
    QTest::addRow("not utf-8, default target")
        << legacy << QString() << decodeItemText(legacy).toUtf8();
    QTest::addRow("not utf-8, text/plain")
        << legacy << QStringLiteral("text/plain") << decodeItemText(legacy).toUtf8();
    // Asking for the private type by name returns the stored bytes without conversion.
    QTest::addRow("not utf-8, private type") << legacy << tavrolinItemMimeType() << legacy;
}

void DropComponentsX11Test::copy_clipboardReadsExactBytes()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, target);
    QFETCH(QByteArray, expected);
    m_host->setItems({"first", item});
    m_host->ListView1->setCurrentRow(1);
    m_host->Copy1Click();
    QCOMPARE(m_host->dialogs.errors, QStringList());

    // A separate program has to fetch the data through the X server. Reading the clipboard inside
    // this process would not show what other clients receive.
    QProcess xclip;
    QStringList args{
        QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")};
    // Without -t xclip picks its default target, which is what the rows with an empty target test.
    if (!target.isEmpty())
        args << QStringLiteral("-t") << target;
    xclip.start(QStringLiteral("xclip"), args);
    QVERIFY(xclip.waitForStarted(5000));
    // This process owns the clipboard and must answer while xclip waits.
    QVERIFY(QTest::qWaitFor([&xclip] { return xclip.state() == QProcess::NotRunning; }, 10000));
    // Checked before the output, so a failed read is reported as such and not as wrong text.
    QCOMPARE(xclip.exitCode(), 0);
    QCOMPARE(xclip.readAllStandardOutput(), expected);
}

QTEST_MAIN(DropComponentsX11Test)
#include "DropComponentsX11Test.moc"

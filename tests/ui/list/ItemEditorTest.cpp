#include "ui/list/ItemEditor.h"
#include "document/Document.h"
#include "document/ItemText.h"
#include "ui/undo/UndoStackHistory.h"

#include "FakeDocumentView.h"
#include "FileBytes.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

constexpr qsizetype window = ItemEditor::windowLength;

// A text of `length` characters (at least 15000), different at every
// place, with spaces to move by words. Places 10000 to 15000 are characters
// outside the BMP (surrogate pairs), where the window moves in the middle of
// the rows below, so that its edges meet pairs; the rest are one unit each,
// so that the rows can count cursor steps as units.
QString longText(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; text.size() < length; ++i) {
        if (text.size() >= 10000 && text.size() < 15000)
            text += QString::fromUcs4(U"\U0001F600", 1);
        else
            text += i % 11 == 10 ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
    }
    text.truncate(length);
    return text;
}

// Keys as a user types them: "End", "Shift+Home", "Left*9000", "type:abc".
void press(QWidget *editor, const QString &script)
{
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(u"type:")) {
            QTest::keyClicks(editor, step.mid(5));
            continue;
        }
        const QStringList counted = step.split(u'*');
        const int times = counted.size() > 1 ? counted.at(1).toInt() : 1;
        const QKeySequence sequence(counted.at(0));
        QVERIFY2(!sequence.isEmpty(), qPrintable(step));
        const QKeyCombination key = sequence[0];
        for (int i = 0; i < times; ++i)
            QTest::keyClick(editor, key.key(), key.keyboardModifiers());
    }
}

} // namespace

// The in-place editor with texts longer than its window: whatever the keys
// do, the whole text comes back with the parts the user did not touch
// exactly as they were, and the line edit never holds the whole long text.
class ItemEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void longText_keysEditTheWholeText_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const QString t = longText(3 * window + 123);
        const qsizetype n = t.size();
        const QString pasted(2 * window, u'p');

        QTest::addRow("unchanged") << QString() << t;
        QTest::addRow("typed over the whole text") << "type:abc"
                                                   << "abc";
        QTest::addRow("whole text deleted") << "Delete" << QString();
        QTest::addRow("typed at the end") << "End type:x" << t + u'x';
        QTest::addRow("typed at the start") << "Home type:x" << u'x' + t;
        QTest::addRow("Right goes on from the end") << "Right Backspace" << t.first(n - 1);
        QTest::addRow("Left goes on from the end")
            << "Left Left Delete" << t.first(n - 2) + t.last(1);
        QTest::addRow("cursor moved back past the window")
            << "End Left*9000 type:z" << t.first(n - 9000) + u'z' + t.last(9000);
        QTest::addRow("cursor moved on past the window")
            << "Home Right*9000 Backspace" << t.first(8999) + t.sliced(9000);
        QTest::addRow("Shift+End from near the start")
            << "Home Right*3 Shift+End type:y" << t.first(3) + u'y';
        QTest::addRow("Shift+Home from near the end")
            << "End Left*2 Shift+Home Backspace" << t.last(2);
        QTest::addRow("Ctrl+A after moving") << "End Ctrl+A type:q"
                                             << "q";
        QTest::addRow("long text pasted at the end") << "End Ctrl+V" << t + pasted;
        QTest::addRow("long text pasted over the whole text") << "Ctrl+V" << pasted;
        QTest::addRow("whole text cut") << "Ctrl+X" << QString();
    }

    void longText_keysEditTheWholeText()
    {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        const QString t = longText(3 * window + 123);
        QGuiApplication::clipboard()->setText(QString(2 * window, u'p'));

        ItemEditor editor;
        editor.resize(300, 24);
        editor.show();
        editor.setItemText(t);
        QVERIFY(editor.text().size() <= window);
        press(&editor, keys);
        QCOMPARE(editor.itemText(), expected);
        QVERIFY2(editor.text().size() <= 2 * window,
            qPrintable(
                QStringLiteral("the line edit holds %1 characters").arg(editor.text().size())));
        if (keys == u"Ctrl+X")
            QCOMPARE(QGuiApplication::clipboard()->text(), t);
    }

    void longText_copyTakesTheWholeSelection()
    {
        const QString t = longText(2 * window + 5);
        ItemEditor editor;
        editor.show();
        editor.setItemText(t);
        press(&editor, QStringLiteral("Ctrl+C"));
        QCOMPARE(QGuiApplication::clipboard()->text(), t);
        press(&editor, QStringLiteral("End Left*4 Shift+Home Ctrl+C"));
        QCOMPARE(QGuiApplication::clipboard()->text(), t.first(t.size() - 4));
        QCOMPARE(editor.itemText(), t);
    }

    // The context menu's commands act on the editor's text, each enabled
    // only where it can do something; Select All takes a long text whole.
    // `script` runs before the menu opens; `selection` is start and length
    // in the shown text (-1: none).
    void contextMenu_commandsActOnTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QPoint>("selection");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("typed"); // after the command
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("clipboard");
        const QString t = u"hello world"_qs;
        QTest::addRow("cut") << t << QString() << QPoint(0, 6) << u"Cu&t"_qs << true << QString()
                             << u"world"_qs << u"hello "_qs;
        QTest::addRow("copy") << t << QString() << QPoint(6, 5) << u"&Copy"_qs << true << QString()
                              << t << u"world"_qs;
        QTest::addRow("paste") << t << QString() << QPoint(0, 5) << u"&Paste"_qs << true
                               << QString() << u"CLIP world"_qs << u"CLIP"_qs;
        QTest::addRow("delete") << t << QString() << QPoint(5, 6) << u"Delete"_qs << true
                                << QString() << u"hello"_qs << u"CLIP"_qs;
        QTest::addRow("undo") << t << u"End type:!"_qs << QPoint(-1, 0) << u"&Undo"_qs << true
                              << QString() << t << u"CLIP"_qs;
        QTest::addRow("redo") << t << u"End type:! Ctrl+Z"_qs << QPoint(-1, 0) << u"&Redo"_qs
                              << true << QString() << t + u'!' << u"CLIP"_qs;
        QTest::addRow("select all, typed over")
            << t << QString() << QPoint(-1, 0) << u"Select All"_qs << true << u"new"_qs << u"new"_qs
            << u"CLIP"_qs;
        const QString longOne = longText(3 * window);
        QTest::addRow("select all of a long text")
            << longOne << u"End"_qs << QPoint(-1, 0) << u"Select All"_qs << true << u"new"_qs
            << u"new"_qs << u"CLIP"_qs;
        QTest::addRow("nothing to undo") << t << QString() << QPoint(-1, 0) << u"&Undo"_qs << false
                                         << QString() << t << u"CLIP"_qs;
        QTest::addRow("nothing to cut") << t << QString() << QPoint(-1, 0) << u"Cu&t"_qs << false
                                        << QString() << t << u"CLIP"_qs;
        QTest::addRow("nothing to copy") << t << QString() << QPoint(-1, 0) << u"&Copy"_qs << false
                                         << QString() << t << u"CLIP"_qs;
        QTest::addRow("nothing to delete") << t << QString() << QPoint(-1, 0) << u"Delete"_qs
                                           << false << QString() << t << u"CLIP"_qs;
        QTest::addRow("all selected") << t << QString() << QPoint(0, 11) << u"Select All"_qs
                                      << false << QString() << t << u"CLIP"_qs;
    }

    void contextMenu_commandsActOnTheText()
    {
        QFETCH(QString, text);
        QFETCH(QString, script);
        QFETCH(QPoint, selection);
        QFETCH(QString, command);
        QFETCH(bool, enabled);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, clipboard);
        QGuiApplication::clipboard()->setText(u"CLIP"_qs);
        ItemEditor editor;
        editor.show();
        editor.setItemText(text);
        press(&editor, script);
        if (selection.x() >= 0)
            editor.setSelection(selection.x(), selection.y());
        else if (script.isEmpty())
            editor.setCursorPosition(0);

        const std::unique_ptr<QMenu> menu(editor.createItemContextMenu());
        QStringList commands;
        QAction *found = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString caption = action->text().section(u'\t', 0, 0);
            commands << caption;
            if (caption == command)
                found = action;
        }
        QCOMPARE(commands,
            (QStringList{u"&Undo"_qs, u"&Redo"_qs, u"Cu&t"_qs, u"&Copy"_qs, u"&Paste"_qs,
                u"Delete"_qs, u"Select All"_qs}));
        QVERIFY(found);
        QCOMPARE(found->isEnabled(), enabled);
        if (enabled)
            found->trigger();
        QTest::keyClicks(&editor, typed);
        QCOMPARE(editor.itemText(), expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // An item of 10 MB through the editor and the document: confirmed
    // unchanged it keeps its exact bytes, changed at its start, middle or
    // end it keeps every other byte, and Undo and Redo bring back the exact
    // bytes. The legacy item is
    // not UTF-8, so any re-encoding of the untouched part would show.
    void tenMegabyteItem_confirmAndUndo_keepBytes_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("expected");
        // 10 MB of 50-byte runs, each with one accented letter.
        const QByteArray run = QByteArray("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv");
        const QByteArray utf8 = QByteArray("\xc3\xa9" + run).repeated(200'000);
        const QByteArray legacy = QByteArray("\xe9" + run + 'w').repeated(200'000);
        // Character 9000 of the UTF-8 item (49 characters in 50 bytes, the
        // first of them two bytes long) starts at this byte.
        const qsizetype utf8At9000 = 9000 / 49 * 50 + 9000 % 49 + 1;
        QTest::addRow("UTF-8, unchanged") << utf8 << QString() << utf8;
        QTest::addRow("UTF-8, typed at the end") << utf8 << "End type:x" << utf8 + 'x';
        QTest::addRow("UTF-8, typed at the start") << utf8 << "Home type:x" << 'x' + utf8;
        QTest::addRow("UTF-8, typed in the middle")
            << utf8 << "Home Right*9000 type:xy"
            << utf8.first(utf8At9000) + "xy" + utf8.sliced(utf8At9000);
        QTest::addRow("legacy, unchanged") << legacy << QString() << legacy;
        QTest::addRow("legacy, typed at the end") << legacy << "End type:x" << legacy + 'x';
        QTest::addRow("legacy, deleted at the start")
            << legacy << "Home Delete" << legacy.sliced(1);
        QTest::addRow("legacy, deleted in the middle")
            << legacy << "Home Right*9000 Delete" << legacy.first(9000) + legacy.sliced(9001);
        QTest::addRow("legacy, replaced") << legacy << "type:new" << QByteArray("new");
    }

    void tenMegabyteItem_confirmAndUndo_keepBytes()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, keys);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.tvl"));
        QVERIFY(writeBytes(path, "first\r\n" + item + "\r\nlast\r\n"));
        FakeDocumentView view;
        Document doc(view);
        UndoStackHistory history(doc);
        doc.setHistory(&history);
        doc.setCurrentFileName(path);
        doc.OpenDocument();
        doc.SetEditMode(true);

        ItemEditor editor;
        editor.show();
        editor.setItemText(decodeItemText(doc.items().view(1)));
        press(&editor, keys);
        doc.ListView1Edited(1, editor.itemText());
        QVERIFY(doc.items().view(1) == expected);
        doc.Undo1Click();
        QVERIFY(doc.items().view(1) == item);
        QCOMPARE(doc.items().Count(), 3);
        doc.Redo1Click();
        QVERIFY(doc.items().view(1) == expected);
        doc.Undo1Click();
        QVERIFY(doc.items().view(1) == item);
    }
};

QTEST_MAIN(ItemEditorTest)
#include "ItemEditorTest.moc"

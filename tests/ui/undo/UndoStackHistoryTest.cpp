/*
 * Drives a real Document over a fake view and compares the list, the modified flag, the names of
 * the undo and redo steps and the selection. Tests write a change as a short text step, which
 * `run` turns into the matching Document call, so edits, undo, redo and saves all take the same
 * path. The outcome is then read from the document, the history's stack and the view's recorded
 * state. Fixtures are rebuilt for every test row, and a test opens its list with `openABC` before
 * running steps.
 */
#include "ui/undo/UndoStackHistory.h"
#include "document/Document.h"

#include "FakeDocumentView.h"
#include "FileBytes.h"
#include "ItemListContents.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Undo and Redo over the document with the program's history: every kind
// of change, mixtures of them, the saved state that `Modified` follows, and
// what is selected after each step. The window's side is the test double.
class UndoStackHistoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDocumentView> m_view;
    std::unique_ptr<Document> m_doc;
    // Built over `*m_doc`, while the document is handed just a raw pointer back. Ownership stays
    // here, so the link has to be cut before this object goes.
    std::unique_ptr<UndoStackHistory> m_history;

    // The file name matters beyond the disk: the expected captions contain `list.tvl`.
    QString file() const { return m_dir->filePath(s("list.tvl")); }

    // The list A, B, C opened from a file and switched to edit mode.
    void openABC()
    {
        QVERIFY(writeBytes(file(), "A\r\nB\r\nC\r\n"));
        m_doc->New1Click();
        m_doc->setCurrentFileName(file());
        m_doc->OpenDocument();
        m_doc->SetEditMode(true);
        // Forgets the calls made by opening, so that a test sees only what its own steps cause.
        m_view->calls.clear();
    }

    // One step of a sequence: "add", "edit 1 text", "delete 1", "drag 0 2",
    // "up 1", "down 1", "drop 1 text" (-1 appends), "undo", "redo", "save".
    void run(const QString &step)
    {
        // Splitting at each space means a step's text can't contain one: `edit 1 b2` gives row 1
        // and text `b2`, and further words would be ignored.
        const QStringList w = step.split(u' ');
        const QString &c = w.first();
        if (c == u"add") {
            m_doc->AddNewItem();
        } else if (c == u"edit") {
            m_doc->ListView1Edited(w.at(1).toInt(), w.at(2));
        } else if (c == u"delete") {
            // The click handler takes no row, so the selection has to be set first. Assigning
            // `answers` also drops any reply left over from an earlier step.
            m_view->selected = w.at(1).toInt();
            m_view->answers = {true};
            m_doc->Delete1Click();
        } else if (c == u"drag") {
            m_doc->MoveItem(w.at(1).toInt(), w.at(2).toInt());
        } else if (c == u"up" || c == u"down") {
            m_view->selected = w.at(1).toInt();
            if (c == u"up")
                m_doc->MoveUp1Click();
            else
                m_doc->MoveDown1Click();
        } else if (c == u"drop") {
            // A backslash followed by n in the step stands for a line break, so `x\ny` is dropped
            // as x, CR LF, y.
            m_doc->InsertDroppedText(w.at(1).toInt(), w.at(2).toUtf8().replace("\\n", "\r\n"));
        } else if (c == u"undo") {
            m_doc->Undo1Click();
        } else if (c == u"redo") {
            m_doc->Redo1Click();
        } else if (c == u"save") {
            QVERIFY(m_doc->SaveDocument());
        } else {
            QFAIL(qPrintable(s("unknown step ") + step));
        }
    }

    // Read-only on purpose of use: tests look at the stack here, but move it through the document.
    // The reference is good until `cleanup` destroys the history.
    const QUndoStack &stack() const { return m_history->stack(); }

private slots:
    // Qt Test calls this before every test function and again for each data row, so no row sees
    // another's list, file or history.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_view = std::make_unique<FakeDocumentView>();
        m_doc = std::make_unique<Document>(*m_view);
        m_history = std::make_unique<UndoStackHistory>(*m_doc);
        m_doc->setHistory(m_history.get());
    }

    void cleanup()
    {
        // Teardown runs against the order of construction. The document lets go of the history
        // first, then each object is destroyed before the one it was built on, and the directory
        // goes last.
        m_doc->setHistory(nullptr);
        m_history.reset();
        m_doc.reset();
        m_view.reset();
        m_dir.reset();
    }

    void eachCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArrayList>("after");
        QTest::addColumn<QString>("text");
        // Undo selects the row where the item stands again, redo the row where it lands, and -1
        // means that the item is gone. For `drag 0 2` that is 0 after undo and 2 after redo; for
        // `delete 1` it is 1 and then -1.
        QTest::addColumn<int>("selectedAfterUndo");
        QTest::addColumn<int>("selectedAfterRedo");

        QTest::addRow("new item") << s("add") << QByteArrayList{"A", "B", "C", "(edit)"}
                                  << s("New Item") << -1 << 3;
        QTest::addRow("edit in place")
            << s("edit 1 b2") << QByteArrayList{"A", "b2", "C"} << s("Edit \"b2\"") << 1 << 1;
        // Entering the same text still counts as a change: the list looks as before, yet there is
        // a step to undo and the document is modified. Dragging a row onto itself below is treated
        // alike.
        QTest::addRow("edit, text unchanged")
            << s("edit 1 B") << QByteArrayList{"A", "B", "C"} << s("Edit \"B\"") << 1 << 1;
        QTest::addRow("delete") << s("delete 1") << QByteArrayList{"A", "C"} << s("Delete \"B\"")
                                << 1 << -1;
        QTest::addRow("drag down")
            << s("drag 0 2") << QByteArrayList{"B", "C", "A"} << s("Move \"A\"") << 0 << 2;
        QTest::addRow("drag onto itself")
            << s("drag 1 1") << QByteArrayList{"A", "B", "C"} << s("Move \"B\"") << 1 << 1;
        QTest::addRow("move up") << s("up 2") << QByteArrayList{"A", "C", "B"} << s("Move \"C\"")
                                 << 2 << 1;
        QTest::addRow("move down")
            << s("down 0") << QByteArrayList{"B", "A", "C"} << s("Move \"A\"") << 0 << 1;
        // Two dropped lines stay one item with CR LF inside, and the step's name shows that pair
        // as a single arrow sign.
        QTest::addRow("drop before") << s("drop 1 x\\ny") << QByteArrayList{"A", "x\r\ny", "B", "C"}
                                     << s("Drop \"x\u21b5y\"") << -1 << 1;
        QTest::addRow("drop at end")
            << s("drop -1 z") << QByteArrayList{"A", "B", "C", "z"} << s("Drop \"z\"") << -1 << 3;
    }

    // Each change undone gives back the opened list unmodified; redone, the
    // change and the flag come back. The title stays as it was.
    void eachCommand()
    {
        QFETCH(QString, command);
        QFETCH(QByteArrayList, after);
        QFETCH(QString, text);
        QFETCH(int, selectedAfterUndo);
        QFETCH(int, selectedAfterRedo);
        openABC();
        const QByteArrayList opened{"A", "B", "C"};
        const QString caption = s("Tavrolin - Editing list.tvl");
        QVERIFY(!stack().canUndo());

        run(command);
        QCOMPARE(contents(m_doc->items()), after);
        QVERIFY(m_doc->Modified());
        QCOMPARE(stack().undoText(), text);
        QVERIFY(!stack().canRedo());

        run(s("undo"));
        QCOMPARE(contents(m_doc->items()), opened);
        QVERIFY(!m_doc->Modified());
        QCOMPARE(m_view->selected, selectedAfterUndo);
        QVERIFY(!stack().canUndo());
        // The undone step keeps its name when it moves to the redo side.
        QCOMPARE(stack().redoText(), text);

        run(s("redo"));
        QCOMPARE(contents(m_doc->items()), after);
        QVERIFY(m_doc->Modified());
        QCOMPARE(m_view->selected, selectedAfterRedo);
        QCOMPARE(stack().undoText(), text);

        QCOMPARE(m_view->caption, caption);
        QVERIFY(m_doc->EditMode());
        QVERIFY(!m_view->calls.join(u'\n').contains(s("UNEXPECTED")));
    }

    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("undoText");
        QTest::addColumn<QString>("redoText");

        const QByteArrayList abc{"A", "B", "C"};
        // Commas separate steps, so no step may contain one.
        const auto steps = [](const char *text) { return s(text).split(u','); };
        QTest::addRow("all undone")
            << steps("add,edit 3 D,drop 0 x,drag 0 3,up 3,delete 1,undo,undo,undo,undo,undo,undo")
            << abc << false << QString() << s("New Item");
        // The list grows to A, B, C, D, then x goes in front, and `drag 0 3` takes it to index 3:
        // A, B, C, x, D.
        QTest::addRow("all undone and redone")
            << steps("add,edit 3 D,drop 0 x,drag 0 3,undo,undo,undo,undo,redo,redo,redo,redo")
            << QByteArrayList{"A", "B", "C", "x", "D"} << true << s("Move \"x\"") << QString();
        QTest::addRow("nothing to undo or redo")
            << steps("undo,redo,undo") << abc << false << QString() << QString();
        QTest::addRow("a new change ends the redo steps")
            << steps("drop -1 p,drop -1 q,undo,drop 0 r") << QByteArrayList{"r", "A", "B", "C", "p"}
            << true << s("Drop \"r\"") << QString();
        QTest::addRow("undo back to the save")
            << steps("drop -1 p,save,drop -1 q,undo") << QByteArrayList{"A", "B", "C", "p"} << false
            << s("Drop \"p\"") << s("Drop \"q\"");
        // The file holds p but the list no longer does, so going back beyond the save counts as
        // modified.
        QTest::addRow("undo past the save")
            << steps("drop -1 p,save,undo") << abc << true << QString() << s("Drop \"p\"");
        QTest::addRow("redo up to the save")
            << steps("drop -1 p,save,undo,redo") << QByteArrayList{"A", "B", "C", "p"} << false
            << s("Drop \"p\"") << QString();
        // Dropping q discards the redo step that led to the saved list. The last undo gives A, B,
        // C, but the file has p as well, so no position in the history is unmodified any more.
        QTest::addRow("the saved state gone with the redo steps")
            << steps("drop -1 p,save,undo,drop -1 q,undo") << abc << true << QString()
            << s("Drop \"q\"");
        // A goes to index 1, then 2, then back to 1. Three undos restore A, B, C, and the redo
        // repeats only the first move, leaving the same name on both sides.
        QTest::addRow("moves there and back")
            << steps("down 0,down 1,up 2,undo,undo,undo,redo") << QByteArrayList{"B", "A", "C"}
            << true << s("Move \"A\"") << s("Move \"A\"");
        // The name keeps the first 40 characters and puts three dots for the rest, while the item
        // itself keeps all 44.
        QTest::addRow("long text named short")
            << steps("drop 0 0123456789012345678901234567890123456789tail")
            << QByteArrayList{"0123456789012345678901234567890123456789tail", "A", "B", "C"} << true
            << s("Drop \"0123456789012345678901234567890123456789...\"") << QString();
    }

    void sequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArrayList, items);
        QFETCH(bool, modified);
        QFETCH(QString, undoText);
        QFETCH(QString, redoText);
        openABC();
        for (const QString &step : steps)
            run(step);
        QCOMPARE(contents(m_doc->items()), items);
        QCOMPARE(m_doc->Modified(), modified);
        QCOMPARE(stack().undoText(), undoText);
        // An empty expected text stands for no step on that side, which works because every step
        // has a name.
        QCOMPARE(stack().canUndo(), !undoText.isEmpty());
        QCOMPARE(stack().redoText(), redoText);
        QCOMPARE(stack().canRedo(), !redoText.isEmpty());
        QCOMPARE(m_view->caption, s("Tavrolin - Editing list.tvl"));
    }

    // Unmodified again after an undo: closing asks nothing and the file
    // keeps what was saved.
    void undoToSaved_closesWithoutQuestion()
    {
        openABC();
        run(s("delete 0"));
        m_view->calls.clear();
        run(s("undo"));
        m_doc->Exit();
        // The whole record is compared, so a question asked between the undo's selection and the
        // exit would fail here.
        QCOMPARE(m_view->calls, (QStringList{s("select 0"), s("terminate")}));
        QCOMPARE(readBytes(file()), QByteArray("A\r\nB\r\nC\r\n"));
    }

    // New and Open start with an empty history; so does a reload.
    void newOpenAndReload_startEmptyHistory()
    {
        openABC();
        run(s("drop -1 p"));
        m_view->answers = {false};
        m_doc->New1Click();
        QVERIFY(!stack().canUndo());
        QVERIFY(!stack().canRedo());
        run(s("drop -1 p"));
        // Leaves a redo step on the stack, so that finding none after Open proves it was emptied.
        run(s("undo"));
        QVERIFY(stack().canRedo());

        m_view->answers = {false};
        m_view->openDialogAnswers = {file()};
        m_doc->Open1Click();
        QVERIFY(!stack().canUndo());
        QVERIFY(!stack().canRedo());

        run(s("drop -1 p"));
        run(s("undo"));
        QVERIFY(writeBytes(file(), "other\r\n"));
        // The reload arrives through the event loop, so this keeps processing events and comparing
        // until the new content shows or the wait times out.
        QTRY_COMPARE(contents(m_doc->items()), QByteArrayList{"other"});
        QVERIFY(!stack().canRedo());
        QVERIFY(!m_doc->Modified());
    }

    // Under an open editor the history does not move (the editor's own
    // text has the keys then).
    void undoRedo_whileEditing_doNothing()
    {
        openABC();
        run(s("drop -1 p"));
        run(s("drop -1 q"));
        // Leaves p to undo and q to redo, so both commands have a step they could take.
        run(s("undo"));
        m_view->editing = true;
        run(s("undo"));
        run(s("redo"));
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B", "C", "p"}));
        QCOMPARE(stack().undoText(), s("Drop \"p\""));
    }
};

// Runs with a core application only, which needs no display but still provides the event loop that
// the reload test waits on.
QTEST_GUILESS_MAIN(UndoStackHistoryTest)
#include "UndoStackHistoryTest.moc"

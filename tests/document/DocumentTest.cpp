/*
 * Drives a Document through a scripted view and compares what it holds, shows, asks and writes to
 * disk with expected values. Before a test, a fresh folder, view and document are made; the test
 * queues answers for the questions and dialogs it expects, runs commands, and reads back the
 * view's log of calls, the items as bytes and the file's contents. Helpers play another program
 * that changes the file behind the document's back, and two small histories take the place of an
 * undo stack. Many cases are tables: a function whose name ends in _data fills rows, and the test
 * of the same name runs once for each row.
 */
#include "document/Document.h"
#include "document/EditHistory.h"
#include "document/ItemEdit.h"
#include "document/ItemText.h"
#include "platform/Errors.h"
#include "platform/FileName.h"

#include "FakeDocumentView.h"
#include "FileBytes.h"
#include "ItemListContents.h"
#include "RemoveTree.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

// Reads the literal as UTF-8, so the three bytes "\xef\xbf\xbd" in a table arrive as the one
// character U+FFFD.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A file name as the system takes it: its bytes, or on Windows its UTF-16.
std::filesystem::path systemPath(const QString &file)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(file.toStdWString());
#else
    // Goes through the same conversion the tests use to write their files. A name with a byte such
    // as \xe9 that is not UTF-8 therefore leads to the file that was written, not to a re-encoded
    // neighbour.
    return std::filesystem::path(fileNameToBytes(file).toStdString());
#endif
}

// What another program does to the document's file (named byte for byte:
// the name need not be UTF-8).
void changeOnDisk(const QString &file, const QString &how, const QByteArray &bytes)
{
    const std::filesystem::path name = systemPath(file);
    // The file system calls below get this object and report through it instead of throwing; the
    // check at the end covers whichever branch ran.
    std::error_code error;
    if (how == u"replace") {
        // A safe save: a new file renamed over the old one.
        const QString other = file + s(".new");
        // A failing check in a helper is recorded and leaves the helper, not the test that called
        // it.
        QVERIFY(writeBytesNamed(fileNameToBytes(other), bytes));
        // The rename puts a different file under the name in one step. The document's file name
        // thus exists throughout, but what it leads to is new.
        std::filesystem::rename(systemPath(other), name, error);
    } else if (how == u"inPlace") {
        // The same file rewritten. Past the file system's timestamp tick,
        // so that a rewrite of the same size shows in the time.
        QTest::qSleep(30);
        QVERIFY(writeBytesNamed(fileNameToBytes(file), bytes));
    } else if (how == u"truncate") {
        QTest::qSleep(30);
        // Cutting the size to 0 leaves an empty file under the name, which is a change of contents
        // and not a deletion.
        std::filesystem::resize_file(name, 0, error);
    } else if (how == u"chmod") {
        // The file's status only, not its contents.
        QTest::qSleep(30);
        // Sets the permissions to exactly owner read and write, dropping whatever group and others
        // had; size and bytes stay as they were.
        std::filesystem::permissions(
            name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
    } else if (how == u"delete") {
        std::filesystem::remove(name, error);
    } else {
        // Accepts "none" for rows that leave the file alone. A misspelt word fails here instead of
        // passing as a row without a change.
        QVERIFY(how == u"none");
    }
    // Branches that only write bytes leave the error clear, so this one check fits them all.
    QVERIFY2(!error, error.message().c_str());
}

// Makes a symbolic link at `link` to `target`. Windows lets only a
// privileged user (or one in developer mode) make one: a test skips then.
std::error_code makeSymbolicLink(const QString &target, const QString &link)
{
    // The error is handed back rather than checked here, since the caller has to decide between
    // skipping the test and failing it.
    std::error_code error;
    std::filesystem::create_symlink(systemPath(target), systemPath(link), error);
    return error;
}

#ifdef Q_OS_WIN
// A constant instead of a second #ifdef inside the macro: both branches are compiled on every
// system, and only the outcome differs.
constexpr bool linksNeedPrivilege = true;
#else
constexpr bool linksNeedPrivilege = false;
#endif

// A macro and not a function, because QSKIP and QFAIL return from the function they stand in, and
// that has to be the test itself. The do/while makes it one statement that takes a semicolon.
// Without the privilege problem, as on POSIX, a link that cannot be made is a failure.
#define MAKE_SYMBOLIC_LINK(target, link)                                                           \
    do {                                                                                           \
        if (const std::error_code error = makeSymbolicLink(target, link)) {                        \
            if (linksNeedPrivilege)                                                                \
                QSKIP(("no symbolic link can be made here: " + error.message()).c_str());          \
            QFAIL(error.message().c_str());                                                        \
        }                                                                                          \
    } while (false)

// A history that only writes down the names the Undo command would show.
class NamesHistory : public EditHistory
{
public:
    // In the order recorded: after a drop and a delete, index 0 holds the drop's name and index 1
    // the delete's.
    QStringList names;
    // The edit itself is let go, so nothing can be stepped back, which is why canUndo() and
    // canRedo() answer false.
    void record(const ItemEdit &, const QString &text) override { names << text; }
    bool canUndo() const override { return false; }
    bool canRedo() const override { return false; }
    void undo() override { }
    void redo() override { }
    void clear() override { names.clear(); }
    void setClean() override { }
    // Clean here means that nothing was recorded since the last clear(). As setClean() does
    // nothing, a save does not make this history clean.
    bool isClean() const override { return names.isEmpty(); }
};

// A history that steps back and forth as the program's does: each step
// hands its edit, or the inverse, back to the document.
class StepsHistory : public EditHistory
{
public:
    // One edit and the name shown for it. The inverse is not stored; undo() derives it when it is
    // needed.
    struct Step
    {
        ItemEdit edit;
        QString name;
    };
    explicit StepsHistory(Document &document)
        : m_document(document)
    { }
    std::vector<Step> steps;
    // How many steps are in force: those before this index are done, those from it on can be
    // redone. With three steps recorded and one undone it is 2.
    size_t at = 0;
    // The value of `at` when the document last counted as clean. It is empty once that position
    // has been cut away and can no longer be reached by undo or redo.
    std::optional<size_t> cleanAt = 0;

    void record(const ItemEdit &edit, const QString &text) override
    {
        // A new edit after an undo drops the steps that could have been redone. With three steps
        // and `at` at 1, steps 1 and 2 go, the new one becomes step 1 and `at` becomes 2.
        steps.erase(steps.begin() + qsizetype(at), steps.end());
        // The clean position lay among the steps just dropped. If 3 were kept while `at` is 1, two
        // further edits would bring `at` to 3 and a changed document would count as clean. A clean
        // position equal to `at` survives.
        if (cleanAt && *cleanAt > at)
            cleanAt.reset();
        steps.push_back({edit, text});
        at = steps.size();
    }
    bool canUndo() const override { return at > 0; }
    bool canRedo() const override { return at < steps.size(); }
    // The index is lowered before applyEdit() runs, so the document already finds the history in
    // its new position when it asks during the call. Requires canUndo(): at 0 the unsigned index
    // would wrap round.
    void undo() override { m_document.applyEdit(steps[--at].edit.inverted()); }
    // The step is picked with the old index, but `at` has moved on before applyEdit() starts,
    // matching undo(). Requires canRedo(), as there is no step at steps.size().
    void redo() override { m_document.applyEdit(steps[at++].edit); }
    void clear() override
    {
        steps.clear();
        at = 0;
        // An emptied history is clean at 0, also when the clean position had been lost before.
        cleanAt = 0;
    }
    void setClean() override { cleanAt = at; }
    // An empty optional equals no number, so a lost clean position gives false without a case of
    // its own.
    bool isClean() const override { return cleanAt == at; }

private:
    // Not owned. The document must outlive the history, and it must be told to let go of the
    // history before that is destroyed, since each refers to the other.
    Document &m_document;
};

} // namespace

// Qt Test calls init() and cleanup() around each test function, and for a table around each row,
// so a row cannot see files, answers or document state left by another.
class DocumentTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before the document, which works on this view: members are destroyed in reverse
    // order, so the document goes first.
    std::unique_ptr<FakeDocumentView> m_view;
    std::unique_ptr<Document> m_doc;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A document as after start-up with the given file opened.
    void openFile(const QString &file, const QByteArray &bytes)
    {
        // Written by the bytes of its name, which lets a caller pass a name that is not UTF-8.
        QVERIFY(writeBytesNamed(fileNameToBytes(file), bytes));
        // New gives a defined state to start from. The name has to be set before OpenDocument(),
        // which takes no argument and reads the file under the current name. The result is a
        // named, unmodified document in use mode.
        m_doc->New1Click();
        m_doc->setCurrentFileName(file);
        m_doc->OpenDocument();
        // Forgets the calls made while opening, so that a test can compare the whole log with
        // those of its own commands. Queued answers and the selection are not touched.
        m_view->calls.clear();
    }

    // An untitled document with unsaved items.
    void makeUntitledModified()
    {
        m_doc->New1Click();
        // Position -1 means the end of the list. The drop is what sets the modified flag; the name
        // stays "(untitled)" and edit mode stays on.
        m_doc->InsertDroppedText(-1, "one");
        m_view->calls.clear();
    }

    // New, Open or Exit, by name (the rows of the question tables).
    void runCommand(const QString &command)
    {
        // Whatever is neither "new" nor "open" runs Exit; the rows that reach this hold just the
        // three words.
        if (command == u"new")
            m_doc->New1Click();
        else if (command == u"open")
            m_doc->Open1Click();
        else
            m_doc->Exit();
    }

private slots:
    void init()
    {
        // A folder of its own for each run keeps names such as list.tvl from meeting those of the
        // test before.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Anything looked up under HOME during a test is found in the temporary folder, not in
        // that of the user who runs the tests.
        qputenv("HOME", QFile::encodeName(m_dir->path()));
        m_view = std::make_unique<FakeDocumentView>();
        m_doc = std::make_unique<Document>(*m_view);
    }

    void cleanup()
    {
        // The document goes first: it uses the view, and it reacts to changes of its file, which
        // the removal of the folder would bring about.
        m_doc.reset();
        m_view.reset();
        // Some rows leave files whose names are not UTF-8, so the tree is removed by name bytes
        // before the QTemporaryDir object goes.
        removeTree(QFile::encodeName(m_dir->path()));
        m_dir.reset();
    }

    void caption_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("caption");
        QTest::addRow("edit, untitled")
            << true << s("(untitled)") << s("Tavrolin - Editing (untitled)");
        // Use mode leaves out the word "Editing", and the folders are left out in either mode.
        QTest::addRow("use, path")
            << false << s("/home/u/Lists/work.tvl") << s("Tavrolin - work.tvl");
        // The dot belongs to the folder "a.b"; the caption still shows the whole last part,
        // "work".
        QTest::addRow("edit, path") << true << s("/a.b/work") << s("Tavrolin - Editing work");
        QTest::addRow("no folder") << false << s("work.tvl") << s("Tavrolin - work.tvl");
#ifdef Q_OS_WIN
        // On Windows a backslash ends a folder, and in the next row so does the colon after a
        // drive letter.
        QTest::addRow("backslash path")
            << false << s("C:\\Lists\\work.tvl") << s("Tavrolin - work.tvl");
        QTest::addRow("drive and name")
            << true << s("C:work.tvl") << s("Tavrolin - Editing work.tvl");
#else
        // Elsewhere a backslash and a colon are ordinary characters of a name: only "/" separates,
        // so all of "C:\a\b.tvl" is shown.
        QTest::addRow("backslash is no separator")
            << false << s("/x/C:\\a\\b.tvl") << s("Tavrolin - C:\\a\\b.tvl");
#endif
        // An empty name is no error: the fixed part stays, including its trailing space.
        QTest::addRow("empty name") << false << QString() << s("Tavrolin - ");
        // A byte that is not UTF-8 shows as U+FFFD, as file managers show it.
        QTest::addRow("name not UTF-8")
            << false << fileNameFromBytes("/tmp/d\xe9j\xe0/liste-\xe9.tvl")
            << s("Tavrolin - liste-\xef\xbf\xbd.tvl");
        // The valid pair \xc3\xa9 stays one letter and only the stray \xff is replaced. One bad
        // byte does not spoil the rest of the name.
        QTest::addRow("UTF-8 and a stray byte")
            << true << fileNameFromBytes("/tmp/caf\xc3\xa9\xff.tvl")
            << s("Tavrolin - Editing caf\xc3\xa9\xef\xbf\xbd.tvl");
    }

    void caption()
    {
        QFETCH(bool, editMode);
        QFETCH(QString, fileName);
        QFETCH(QString, caption);
        QCOMPARE(Document::captionFor(QStringLiteral("Tavrolin"), editMode, fileName), caption);
        // The same caption again by way of the document. SetEditMode() has to send it to the view
        // even if the mode does not change, as in the rows with false: a document fresh from
        // init() is already in use mode.
        m_doc->setCurrentFileName(fileName);
        m_doc->SetEditMode(editMode);
        QCOMPARE(m_view->caption, caption);
        QCOMPARE(m_view->editModeShown, editMode);
    }

    void chooseSaveName_data()
    {
        // The rule the rows spell out: a chosen name that ends in exactly ".tvl" is kept, any
        // other gets ".tvl" added at its end, with nothing replaced or removed.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addRow(".tvl kept") << s("/l/work.tvl") << s("/l/work.tvl");
        QTest::addRow("none") << s("/l/work") << s("/l/work.tvl");
        // The ending is compared with regard to case, so ".TVL" counts as another ending and the
        // result carries both.
        QTest::addRow("case differs") << s("/l/work.TVL") << s("/l/work.TVL.tvl");
        QTest::addRow(".txt") << s("/l/work.txt") << s("/l/work.txt.tvl");
        // The trailing dot is part of the name and stays, hence two dots.
        QTest::addRow("trailing dot") << s("/l/work.") << s("/l/work..tvl");
        // A dot in a folder's name is no ending of the file.
        QTest::addRow("dot in folder") << s("/a.b/work") << s("/a.b/work.tvl");
        QTest::addRow("relative") << s("work.TVL") << s("work.TVL.tvl");
    }

    void chooseSaveName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        m_doc->New1Click();
        m_view->saveDialogAnswers = {chosen};
        QVERIFY(m_doc->ChooseSaveName());
        QCOMPARE(m_doc->CurrentFileName(), name);

        // No value stands for a cancelled dialog. The call then returns false and the name chosen
        // in the first half stays.
        m_view->saveDialogAnswers = {std::nullopt};
        QVERIFY(!m_doc->ChooseSaveName());
        QCOMPARE(m_doc->CurrentFileName(), name);
    }

    void startUp_isUntitledEditMode()
    {
        // A Document just constructed has an empty name and is in use mode. It becomes the
        // untitled document in edit mode through New1Click(), so code that creates one has to call
        // that first.
        QCOMPARE(m_doc->CurrentFileName(), QString());
        QVERIFY(!m_doc->EditMode());
        m_doc->New1Click();
        QCOMPARE(m_view->caption, s("Tavrolin - Editing (untitled)"));
        QCOMPARE(m_doc->CurrentFileName(), s("(untitled)"));
        QCOMPARE(m_doc->items().Count(), 0);
        QVERIFY(!m_doc->Modified());
        QVERIFY(m_doc->EditMode());
        QVERIFY(m_view->calls.contains(s("rebuilt")));
    }

    // The document's state after each command, from a named, unmodified
    // document in use mode.
    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArrayList>("items");
        // The full log expected from the view, in order. An empty list says that the command must
        // change the document without telling the view.
        QTest::addColumn<QStringList>("calls");

        const QByteArrayList ab{"A", "B"};
        // The order matters here too: the list is rebuilt first, then the mode is shown, then the
        // caption.
        QTest::addRow("new") << s("new") << false << true << s("Tavrolin - Editing (untitled)")
                             << QByteArrayList{}
                             << QStringList{s("rebuilt"), s("mode 1"),
                                    s("caption Tavrolin - Editing (untitled)")};
        // The new item goes to the end with the text "(edit)", and its editor opens at index 2.
        // The modified flag is set at once, before anything is typed.
        QTest::addRow("add") << s("add") << true << false << s("Tavrolin - list.tvl")
                             << QByteArrayList{"A", "B", "(edit)"} << QStringList{s("edit 2")};
        QTest::addRow("edit in place") << s("edited") << true << false << s("Tavrolin - list.tvl")
                                       << QByteArrayList{"A", "caf\xc3\xa9"} << QStringList{};
        // Confirming an empty text keeps an empty item; it does not delete the line.
        QTest::addRow("edit to empty")
            << s("editedEmpty") << true << false << s("Tavrolin - list.tvl")
            << QByteArrayList{"", "B"} << QStringList{};
        // The rebuild follows the question, so the list on screen stays as it is while the user
        // decides.
        QTest::addRow("delete yes")
            << s("deleteYes") << true << false << s("Tavrolin - list.tvl") << QByteArrayList{"A"}
            << QStringList{s("ask Delete \"B\"? | Warning"), s("rebuilt")};
        QTest::addRow("delete no") << s("deleteNo") << false << false << s("Tavrolin - list.tvl")
                                   << ab << QStringList{s("ask Delete \"B\"? | Warning")};
        QTest::addRow("delete none selected")
            << s("deleteNone") << false << false << s("Tavrolin - list.tvl") << ab << QStringList{};
        QTest::addRow("delete while editing") << s("deleteEditing") << false << false
                                              << s("Tavrolin - list.tvl") << ab << QStringList{};
        QTest::addRow("move") << s("move") << true << false << s("Tavrolin - list.tvl")
                              << QByteArrayList{"B", "A"} << QStringList{s("rebuilt")};
        // Moving an item onto its own place leaves the order alone but still counts as a change
        // and rebuilds the list.
        QTest::addRow("move i to i") << s("moveSame") << true << false << s("Tavrolin - list.tvl")
                                     << ab << QStringList{s("rebuilt")};
        // A line break inside dropped text does not split it: the three items are "A", "x\r\ny"
        // and "B", with the bytes kept.
        QTest::addRow("drop before") << s("dropBefore") << true << false << s("Tavrolin - list.tvl")
                                     << QByteArrayList{"A", "x\r\ny", "B"} << QStringList{};
        QTest::addRow("drop at end") << s("dropEnd") << true << false << s("Tavrolin - list.tvl")
                                     << QByteArrayList{"A", "B", "z"} << QStringList{};
        QTest::addRow("edit mode toggled")
            << s("toggle") << false << true << s("Tavrolin - Editing list.tvl") << ab
            << QStringList{s("mode 1"), s("caption Tavrolin - Editing list.tvl")};
        // Without unsaved changes Exit goes straight to "terminate", with no question in between.
        QTest::addRow("exit") << s("exit") << false << false << s("Tavrolin - list.tvl") << ab
                              << QStringList{s("terminate")};
    }

    void commands()
    {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(bool, editMode);
        QFETCH(QString, caption);
        QFETCH(QByteArrayList, items);
        QFETCH(QStringList, calls);

        const QString file = path(s("list.tvl"));
        openFile(file, "A\r\nB\r\n");
        QCOMPARE(m_view->caption, s("Tavrolin - list.tvl"));

        if (command == u"new") {
            m_doc->New1Click();
        } else if (command == u"add") {
            m_doc->AddNewItem();
        } else if (command == u"edited") {
            // The new text holds a letter outside ASCII. The old item "B" gives no hint of a
            // legacy code page, and the row expects the UTF-8 bytes \xc3\xa9.
            m_doc->ListView1Edited(1, s("caf\u00e9"));
        } else if (command == u"editedEmpty") {
            m_doc->ListView1Edited(0, QString());
        } else if (command == u"deleteYes" || command == u"deleteNo") {
            m_view->selected = 1;
            // Answers Yes for deleteYes and No for deleteNo; everything else about the two rows is
            // the same.
            m_view->answers = {command == u"deleteYes"};
            m_doc->Delete1Click();
        } else if (command == u"deleteNone") {
            m_doc->Delete1Click();
        } else if (command == u"deleteEditing") {
            // An item is selected as well, so the open editor is the one thing that can hold
            // Delete back.
            m_view->selected = 1;
            m_view->editing = true;
            m_doc->Delete1Click();
        } else if (command == u"move") {
            m_doc->MoveItem(1, 0);
        } else if (command == u"moveSame") {
            m_doc->MoveItem(1, 1);
        } else if (command == u"dropBefore") {
            m_doc->InsertDroppedText(1, "x\r\ny");
        } else if (command == u"dropEnd") {
            m_doc->InsertDroppedText(-1, "z");
        } else if (command == u"toggle") {
            m_doc->SetEditMode(!m_doc->EditMode());
        } else if (command == u"exit") {
            m_doc->Exit();
        } else {
            QFAIL("unknown command");
        }

        // The lists are compared whole, so an extra call fails the row just as a missing one or
        // another order does.
        QCOMPARE(m_view->calls, calls);
        QCOMPARE(m_doc->Modified(), modified);
        QCOMPARE(m_doc->EditMode(), editMode);
        QCOMPARE(m_view->caption, caption);
        QCOMPARE(contents(m_doc->items()), items);
        QCOMPARE(readBytes(file), QByteArray("A\r\nB\r\n")); // nothing saved on the way
    }

    // Where the keyboard is after a command that takes an item away or adds
    // one: on the item that took the deleted one's place (the last when the
    // last went, none when none is left), or on the new item. The selection
    // is the command's own (the rows of `commands`): never moved here.
    void keyboardPosition_afterDeleteAndAdding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArrayList>("items");
        // The positions handed to the view, in order. An empty list means that none was set, which
        // differs from the single entry -1, meaning that no item is left to stand on.
        QTest::addColumn<QList<int>>("positions");
        const QByteArray abc("A\r\nB\r\nC\r\n");
        // "B" moves up into index 0, so the position keeps the index of the deleted item.
        QTest::addRow("delete first")
            << abc << s("delete") << 0 << QByteArrayList{"B", "C"} << QList<int>{0};
        QTest::addRow("delete middle")
            << abc << s("delete") << 1 << QByteArrayList{"A", "C"} << QList<int>{1};
        // Index 2 no longer exists in a list of two, so the position falls back to the last item,
        // 1.
        QTest::addRow("delete last")
            << abc << s("delete") << 2 << QByteArrayList{"A", "B"} << QList<int>{1};
        QTest::addRow("delete the only item")
            << QByteArray("A\r\n") << s("delete") << 0 << QByteArrayList{} << QList<int>{-1};
        QTest::addRow("delete answered No")
            << abc << s("deleteNo") << 1 << QByteArrayList{"A", "B", "C"} << QList<int>{};
        // The command takes no position, so the -1 in this row is not used; the new item lands at
        // index 3, after the three there were.
        QTest::addRow("new item") << abc << s("add") << -1
                                  << QByteArrayList{"A", "B", "C", "(edit)"} << QList<int>{3};
        QTest::addRow("new item in an empty list")
            << QByteArray() << s("add") << -1 << QByteArrayList{"(edit)"} << QList<int>{0};
        QTest::addRow("drop before")
            << abc << s("drop") << 1 << QByteArrayList{"A", "x", "B", "C"} << QList<int>{1};
        QTest::addRow("drop at the end")
            << abc << s("drop") << -1 << QByteArrayList{"A", "B", "C", "x"} << QList<int>{3};
        QTest::addRow("paste before the first")
            << abc << s("paste") << 0 << QByteArrayList{"x", "A", "B", "C"} << QList<int>{0};
        QTest::addRow("paste at the end")
            << abc << s("paste") << -1 << QByteArrayList{"A", "B", "C", "x"} << QList<int>{3};
    }

    void keyboardPosition_afterDeleteAndAdding()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, command);
        QFETCH(int, at);
        QFETCH(QByteArrayList, items);
        QFETCH(QList<int>, positions);
        openFile(path(s("list.tvl")), file);
        m_doc->SetEditMode(true);
        // SetEditMode() has just logged calls, and openFile() leaves the keyboard positions alone,
        // so both records are emptied here.
        m_view->calls.clear();
        m_view->keyboardPositions.clear();
        if (command.startsWith(u"delete")) {
            m_view->selected = at;
            // Both delete commands come this way; only the exact word "delete" is answered with
            // Yes.
            m_view->answers = {command == u"delete"};
            m_doc->Delete1Click();
        } else if (command == u"add") {
            m_doc->AddNewItem();
        } else if (command == u"drop") {
            m_doc->InsertDroppedText(at, "x");
        } else {
            m_doc->InsertPastedText(at, "x");
        }
        QCOMPARE(contents(m_doc->items()), items);
        QCOMPARE(m_view->keyboardPositions, positions);
        if (!positions.isEmpty())
            QCOMPARE(m_view->current, positions.last()); // not undone by a rebuild
        // Looks for entries that begin with "select " and prints the whole log if one is found.
        // The keyboard position may move, the selection may not.
        QVERIFY2(m_view->calls.filter(QRegularExpression(s("^select "))).isEmpty(),
            qPrintable(m_view->calls.join(u", ")));
        // The editor of a new item opens on the keyboard position.
        if (command == u"add")
            QCOMPARE(m_view->calls.last(), s("edit %1").arg(positions.value(0)));
    }

    // The question before Delete names a long item by its start and its
    // length, on one line: the box stays small however long the item is,
    // and Yes deletes exactly the item asked about.
    void deleteQuestion_namesLongItemByStartAndLength_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("question");
        QTest::addRow("short, as it is") << QByteArray("B") << s("Delete \"B\"?");
        QTest::addRow("short with a tab, as it is") << QByteArray("a\tb") << s("Delete \"a\tb\"?");
        // The pair \r\n shows as the one sign U+21B5, which keeps the question on a single line.
        QTest::addRow("short with a line break")
            << QByteArray("x\r\ny") << s("Delete \"x\u21b5y\"?");
        // Sixty characters are still shown whole. In the next row the sixty-first is cut off, an
        // ellipsis marks the cut and the full length follows.
        QTest::addRow("exactly at the limit")
            << QByteArray(60, 'b') << u"Delete \"" + QString(60, u'b') + u"\"?";
        QTest::addRow("one past the limit") << QByteArray(
            61, 'b') << u"Delete \"" + QString(60, u'b') + u"\u2026\" (61 characters)?";
        // The length is that of the item, not of the part shown, with its digits grouped by
        // commas: 10 x 1024 x 1024 is 10,485,760.
        QTest::addRow("ten megabytes") << QByteArray(10'485'760,
            'b') << u"Delete \"" + QString(60, u'b') + u"\u2026\" (10,485,760 characters)?";
        // The limit of 60 counts characters before line breaks are turned into signs. "line\r\n"
        // has six, so ten lines fit, and they show as only fifty characters. The length is counted
        // the same way: 1,747,627 x 6 is 10,485,762.
        QTest::addRow("ten megabytes of lines")
            << QByteArray("line\r\n").repeated(1'747'627)
            << u"Delete \"" + s("line\u21b5").repeated(10) + u"\u2026\" (10,485,762 characters)?";
    }

    void deleteQuestion_namesLongItemByStartAndLength()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, question);
        openFile(path(s("list.tvl")), "A\r\nC\r\n");
        // Goes between "A" and "C", so index 1 is the long item, and the two neighbours show later
        // that nothing else was deleted.
        m_doc->InsertDroppedText(1, item);
        m_view->calls.clear();
        m_view->selected = 1;
        // No comes first: the item must still be there afterwards, so that the same question can
        // be answered with Yes below.
        m_view->answers = {false};
        m_doc->Delete1Click();
        // value(0) gives an empty string when nothing was logged, so a missing question fails the
        // comparison instead of stopping the program.
        QCOMPARE(m_view->calls.value(0), u"ask " + question + u" | Warning");
        QCOMPARE(m_doc->items().Count(), 3);

        m_view->answers = {true};
        m_doc->Delete1Click();
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "C"}));
    }

    // The Undo command names the item on one line and by whole characters,
    // cut short sooner than the question.
    void undoName_longItem_cutBetweenCharacters_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("name");
        QTest::addRow("short") << QByteArray("B") << s("Delete \"B\"");
        // The name keeps 40 characters and ends in three dots. Unlike the question it gives no
        // length.
        QTest::addRow("ten megabytes")
            << QByteArray(10'485'760, 'b') << u"Delete \"" + QString(40, u'b') + u"...\"";
        // Three bytes a character: the bytes of forty of them end inside one.
        QTest::addRow("three-byte characters") << QByteArray("\xe6\x97\xa5").repeated(1000)
                                               << u"Delete \"" + QString(40, u'\u65e5') + u"...\"";
        // Again the cut is made before line breaks become signs: 40 characters of "a\r\n" are 13
        // whole groups of three, 39 characters, and one more "a". That shows as 13 pairs and a
        // single "a".
        QTest::addRow("lines") << QByteArray("a\r\n").repeated(30)
                               << u"Delete \"" + s("a\u21b5").repeated(13) + u"a...\"";
    }

    void undoName_longItem_cutBetweenCharacters()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, name);
        NamesHistory history;
        // The document works with the address it is given and does not own the history, so it is
        // detached again at the end, before the local object goes.
        m_doc->setHistory(&history);
        openFile(path(s("list.tvl")), "A\r\n");
        m_doc->InsertDroppedText(1, item);
        m_view->selected = 1;
        m_view->answers = {true};
        m_doc->Delete1Click();
        // Index 0 is the name of the drop that put the item there; the delete is the second edit
        // recorded.
        QCOMPARE(history.names.value(1), name);
        m_doc->setHistory(nullptr);
    }

    // Two long items that begin alike differ in the question by their
    // length, and each answer deletes the item it was asked about.
    void deleteQuestion_longItemsAlike_differByLength()
    {
        const QByteArray start(100, 'x');
        // Items of 101 and 102 characters. Both are cut at 60, so the shown starts are equal and
        // only the length tells them apart.
        openFile(path(s("list.tvl")), start + "1\r\n" + start + "22\r\n");
        m_view->answers = {true, true};
        // The later item goes first, so the index of the other one stays 0. The lengths are
        // therefore asked about in the order 102, 101.
        m_view->selected = 1;
        m_doc->Delete1Click();
        m_view->selected = 0;
        m_doc->Delete1Click();
        const QStringList asked = m_view->calls.filter(QRegularExpression(s("^ask ")));
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.at(0).contains(s("(102 characters)")));
        QVERIFY(asked.at(1).contains(s("(101 characters)")));
        QCOMPARE(m_doc->items().Count(), 0);
    }

    void editConfirmedUnchanged_keepsExactBytesAndSetsModified()
    {
        // Bytes that are not valid UTF-8: reading them as text and writing that text back as UTF-8
        // would change them.
        const QByteArray odd("\xe9t\xe9 \xff");
        openFile(path(s("odd.tvl")), odd + "\r\n");
        // Hands back the text the item already shows, as when an editor is confirmed without
        // typing. The stored bytes must not be encoded anew, although the command still sets the
        // modified flag.
        m_doc->ListView1Edited(0, decodeItemText(odd));
        QCOMPARE(m_doc->items().Get(0), odd);
        QVERIFY(m_doc->Modified());
        m_doc->Save();
        QCOMPARE(readBytes(path(s("odd.tvl"))), odd + "\r\n");
    }

    // A line in a legacy code page edited: it stays in that code page
    // while every character has a place there, else it becomes UTF-8.
    void editChanged_legacyItemKeepsItsCodePageWhereItCan_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("added");
        // True where the edited item is expected to stay in its one-byte encoding, false where it
        // is expected as UTF-8.
        QTest::addColumn<bool>("legacy");
        QTest::addRow("letters added") << QByteArray("caf\xe9") << s(" au lait") << true;
        // One Cyrillic, one Greek and one Hebrew letter together. The row expects the entire item
        // as UTF-8, including the \xe9 it began with, because a line in two encodings could not be
        // read back.
        QTest::addRow("letters of three scripts added")
            << QByteArray("caf\xe9") << s(" \u0416\u03a9\u05d0") << false;
        // The item is UTF-8 from the start and has to stay so, even though its letters would fit a
        // legacy code page.
        QTest::addRow("utf-8 item") << QByteArray("caf\xc3\xa9") << s(" au lait") << false;
    }

    void editChanged_legacyItemKeepsItsCodePageWhereItCan()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, added);
        QFETCH(bool, legacy);
        openFile(path(s("edited.tvl")), original + "\r\n");
        const QString text = decodeItemText(original) + added;
        m_doc->ListView1Edited(0, text);
        // In the legacy case the old bytes must come back untouched, followed by the added text.
        // That text is plain ASCII there, so its Latin-1 bytes are right in whatever code page
        // holds the item.
        const QByteArray expected = legacy ? original + added.toLatin1() : text.toUtf8();
        // Compared as hex, so that a failure shows which byte differs even where the bytes are not
        // printable.
        QCOMPARE(m_doc->items().Get(0).toHex(' '), expected.toHex(' '));
        // Whichever encoding was picked, reading the item again has to give the text the user
        // typed.
        QCOMPARE(decodeItemText(m_doc->items().Get(0)), text);
    }

    void addThenCancelledEdit_keepsEditItem()
    {
        m_doc->New1Click();
        // No ListView1Edited() follows, so the document hears nothing more about the editor, and
        // the item keeps the text it was added with.
        m_doc->AddNewItem();
        QCOMPARE(contents(m_doc->items()), QByteArrayList{"(edit)"});
        QVERIFY(m_doc->Modified());
        QCOMPARE(m_view->calls.last(), s("edit 0"));
    }

    // Each command that may give up the document asks first when it is
    // modified, and does nothing more when the save dialog is cancelled.
    void querySave_cancelledSaveDialog_stopsCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addRow("new") << s("new");
        QTest::addRow("open") << s("open");
        QTest::addRow("exit") << s("exit");
    }

    void querySave_cancelledSaveDialog_stopsCommand()
    {
        QFETCH(QString, command);
        makeUntitledModified();
        // Yes to saving, but the document has no name yet, so the save dialog follows and the next
        // line cancels it.
        m_view->answers = {true};
        m_view->saveDialogAnswers = {std::nullopt};
        runCommand(command);
        // The log ends with the dialog: no open dialog, no rebuild and no "terminate" may come
        // after it.
        QCOMPARE(
            m_view->calls, (QStringList{s("ask Save (untitled)? | Warning"), s("save dialog")}));
        QCOMPARE(contents(m_doc->items()), QByteArrayList{"one"});
        QVERIFY(m_doc->Modified());
        QCOMPARE(m_doc->CurrentFileName(), s("(untitled)"));
    }

    void querySave_unmodified_asksNothing_data()
    {
        // The same three commands, so a row added there is tested here as well.
        querySave_cancelledSaveDialog_stopsCommand_data();
    }

    void querySave_unmodified_asksNothing()
    {
        QFETCH(QString, command);
        m_doc->New1Click();
        m_view->calls.clear();
        // Lets the row "open" end at its dialog without a file; the other commands leave this
        // answer unused.
        m_view->openDialogAnswers = {std::nullopt};
        runCommand(command);
        QVERIFY(!m_view->calls.join(u'\n').contains(s("ask")));
    }

    void querySave_no_goesOnWithoutSaving()
    {
        openFile(path(s("list.tvl")), "A\r\n");
        m_doc->AddNewItem();
        m_view->calls.clear();
        m_view->answers = {false};
        m_doc->New1Click();
        // The question gives the full path, while the caption shows just the last part of it.
        QCOMPARE(m_view->calls.first(), s("ask Save ") + path(s("list.tvl")) + s("? | Warning"));
        QCOMPARE(m_doc->CurrentFileName(), s("(untitled)"));
        // The item added after opening is dropped with the old document, and the file keeps what
        // it had.
        QCOMPARE(readBytes(path(s("list.tvl"))), QByteArray("A\r\n"));
    }

    void querySave_yesForNamedDocument_writesWithoutDialog()
    {
        openFile(path(s("list.tvl")), "A\r\n");
        m_doc->InsertDroppedText(-1, "B");
        m_view->calls.clear();
        m_view->answers = {true};
        m_doc->Exit();
        // A document that has a name is saved without a save dialog, and Exit then goes on in the
        // same call.
        QCOMPARE(m_view->calls,
            (QStringList{s("ask Save ") + path(s("list.tvl")) + s("? | Warning"), s("terminate")}));
        QCOMPARE(readBytes(path(s("list.tvl"))), QByteArray("A\r\nB\r\n"));
        QVERIFY(!m_doc->Modified());
    }

    void querySave_yesForUntitled_savesUnderChosenName()
    {
        makeUntitledModified();
        m_view->answers = {true};
        m_view->saveDialogAnswers = {path(s("chosen"))};
        // Open carries on after the save and is cancelled in its own dialog, which leaves the
        // saved document on screen for the checks below.
        m_view->openDialogAnswers = {std::nullopt};
        m_doc->Open1Click();
        QCOMPARE(readBytes(path(s("chosen.tvl"))), QByteArray("one\r\n"));
        QCOMPARE(m_doc->CurrentFileName(), path(s("chosen.tvl")));
        QCOMPARE(m_view->caption, s("Tavrolin - Editing chosen.tvl"));
        QVERIFY(m_view->calls.contains(s("open dialog")));
        QVERIFY(!m_doc->Modified());
    }

    void saveAs_addsTvlKeepsModeAndWritesAlways()
    {
        openFile(path(s("list.tvl")), "A\r\n");
        // The name ends in ".txt" and gets ".tvl" added. The document is unmodified, yet Save As
        // still has to write the file.
        m_view->saveDialogAnswers = {path(s("work.txt"))};
        m_doc->SaveAs1Click();
        QCOMPARE(m_doc->CurrentFileName(), path(s("work.txt.tvl")));
        QCOMPARE(readBytes(path(s("work.txt.tvl"))), QByteArray("A\r\n"));
        QVERIFY(!QFile::exists(path(s("work.txt"))));
        QCOMPARE(m_view->caption, s("Tavrolin - work.txt.tvl"));
        QVERIFY(!m_doc->EditMode());

        // onto an existing file: replaced without a question
        QVERIFY(writeBytes(path(s("other.tvl")), "old old old\r\n"));
        m_view->saveDialogAnswers = {path(s("other.tvl"))};
        m_view->calls.clear();
        m_doc->SaveAs1Click();
        QCOMPARE(readBytes(path(s("other.tvl"))), QByteArray("A\r\n"));
        QVERIFY(!m_view->calls.join(u'\n').contains(s("ask")));
    }

    void saveAs_cancelled_writesNothingRefreshesCaption()
    {
        openFile(path(s("list.tvl")), "A\r\n");
        m_doc->AddNewItem();
        m_view->calls.clear();
        m_view->saveDialogAnswers = {std::nullopt};
        m_doc->SaveAs1Click();
        // A cancelled dialog still sends the mode and the caption again; apart from that nothing
        // happens.
        QCOMPARE(m_view->calls,
            (QStringList{s("save dialog"), s("mode 0"), s("caption Tavrolin - list.tvl")}));
        QCOMPARE(m_doc->CurrentFileName(), path(s("list.tvl")));
        QVERIFY(m_doc->Modified());
        // The folder holds the list and nothing more, so no file was begun under another name.
        QCOMPARE(entriesOf(m_dir->path()), QStringList{s("list.tvl")});
    }

    void save_untitled_asksNameThenShowsIt()
    {
        m_doc->New1Click();
        m_view->saveDialogAnswers = {path(s("new"))};
        // The document is new and unmodified, but saving it still asks for a name. With no items
        // the file written has no bytes, not even a line end.
        QVERIFY(m_doc->SaveDocument());
        QCOMPARE(m_view->caption, s("Tavrolin - Editing new.tvl"));
        QCOMPARE(readBytes(path(s("new.tvl"))), QByteArray());
    }

    void save_namedUnmodified_writesAgain()
    {
        // A bare \n ends a line as well, and the last line needs no end. Saving writes \r\n after
        // each of the two items.
        openFile(path(s("list.txt")), "A\nB");
        // With the file gone, the bytes found below can only come from Save. The ending ".txt"
        // stays, as ".tvl" is added to names chosen for saving and not to one the document was
        // opened under.
        QVERIFY(QFile::remove(path(s("list.txt"))));
        m_doc->Save();
        QCOMPARE(readBytes(path(s("list.txt"))), QByteArray("A\r\nB\r\n"));
        QCOMPARE(m_doc->CurrentFileName(), path(s("list.txt")));
        QVERIFY(!m_view->calls.join(u'\n').contains(s("dialog")));
    }

    void open_switchesToUseModeUnmodified()
    {
        makeUntitledModified();
        QVERIFY(m_doc->EditMode());
        QVERIFY(writeBytes(path(s("list.txt")), "X\r\nY\r\n"));
        // No to saving the untitled items, so that Open moves on to its dialog.
        m_view->answers = {false};
        m_view->openDialogAnswers = {path(s("list.txt"))};
        // Points into the old list. After the load the selection must be gone, though the new list
        // has an item 0 too.
        m_view->selected = 0;
        m_doc->Open1Click();
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"X", "Y"}));
        QCOMPARE(m_doc->CurrentFileName(), path(s("list.txt")));
        QVERIFY(!m_doc->Modified());
        QVERIFY(!m_doc->EditMode());
        QCOMPARE(m_view->caption, s("Tavrolin - list.txt"));
        QCOMPARE(m_view->selected, -1);
    }

    // A failed load changes nothing: the items, the name, the caption, the
    // flag and the mode stay those of the document on screen.
    void failedOpen_keepsShownDocument()
    {
        openFile(path(s("list.tvl")), "A\r\nB\r\n");
        // Edit mode and the extra item make the document differ from what a successful open
        // leaves, which is use mode and no modified flag, so any part of the state that was
        // switched too early would show.
        m_doc->SetEditMode(true);
        m_doc->InsertDroppedText(-1, "C");
        m_view->calls.clear();
        const QString missing = path(s("gone.tvl"));
        m_view->answers = {false};
        m_view->openDialogAnswers = {missing};
        try {
            m_doc->Open1Click();
            // QFAIL returns from the test, so the checks after the catch run only when the error
            // was raised.
            QFAIL("no error raised");
        } catch (const EFOpenError &e) {
            QCOMPARE(e.message(), s("Cannot open file ") + missing);
        }
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B", "C"}));
        QCOMPARE(m_doc->CurrentFileName(), path(s("list.tvl")));
        QVERIFY(m_doc->Modified());
        QVERIFY(m_doc->EditMode());
        QCOMPARE(m_view->caption, s("Tavrolin - Editing list.tvl"));
        QVERIFY(!m_view->calls.contains(s("rebuilt")));

        // a later save writes the shown items under the shown name
        m_doc->Save();
        // Shows that the failed name was not kept inside either: it would turn up here as the
        // place the next save writes to.
        QCOMPARE(readBytes(path(s("list.tvl"))), QByteArray("A\r\nB\r\nC\r\n"));
        QVERIFY(!QFile::exists(missing));
    }

    void startUpWithMissingLastFile_isUntitled()
    {
        m_doc->New1Click();
        m_doc->setCurrentFileName(path(s("last.tvl")));
        // The name was set before the load, so OpenDocument() has to put the previous one back
        // itself when the file cannot be read. Here that is "(untitled)", with its empty list and
        // edit mode.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, m_doc->OpenDocument());
        QCOMPARE(m_doc->CurrentFileName(), s("(untitled)"));
        QCOMPARE(m_view->caption, s("Tavrolin - Editing (untitled)"));
        QVERIFY(m_doc->EditMode());
        QVERIFY(!m_doc->Modified());
        QCOMPARE(m_doc->items().Count(), 0);
    }

    // A save that fails under a name just chosen leaves the document's name
    // as it was: the next Save writes where the document belongs (or asks
    // again when it had no name), never to the name that failed.
    void failedSave_keepsModifiedAndName_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("command");
        QTest::addRow("Save As, named") << true << s("saveAs");
        QTest::addRow("Save As, untitled") << false << s("saveAs");
        QTest::addRow("Save, untitled") << false << s("save");
    }

    void failedSave_keepsModifiedAndName()
    {
        QFETCH(bool, named);
        QFETCH(QString, command);
        const QString file = path(s("list.tvl"));
        if (named) {
            openFile(file, "A\r\n");
            m_doc->InsertDroppedText(-1, "B");
            m_view->calls.clear();
        } else {
            makeUntitledModified();
        }
        const QString before = m_doc->CurrentFileName();
        const QString caption = m_view->caption;
        // The folder does not exist yet, so creating the file fails. The error text carries the
        // ".tvl" that was added to the chosen name.
        const QString chosen = path(s("no-folder/work"));
        m_view->saveDialogAnswers = {chosen};
        try {
            command == u"save" ? m_doc->Save() : m_doc->SaveAs1Click();
            QFAIL("no error raised");
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), s("Cannot create file ") + chosen + s(".tvl"));
        }
        QVERIFY(m_doc->Modified());
        QCOMPARE(m_doc->CurrentFileName(), before);
        QCOMPARE(m_view->caption, caption);
        // After the error neither a mode nor a caption is sent, unlike after a cancelled Save As.
        QCOMPARE(m_view->calls, QStringList{s("save dialog")});

        // a failed load afterwards goes back to that name too
        m_doc->setCurrentFileName(path(s("missing.tvl")));
        // Checks the name kept for going back after a failed load: it must not be the one the
        // failed save tried.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, m_doc->OpenDocument());
        QCOMPARE(m_doc->CurrentFileName(), before);

        // The folder appears (a drive mounted): Save writes the document's
        // own file, not the name that failed.
        QVERIFY(QDir(m_dir->path()).mkdir(s("no-folder")));
        m_view->calls.clear();
        // Used up by the untitled document, which has to ask again. The named one must not get as
        // far as a dialog.
        m_view->saveDialogAnswers = {path(s("asked"))};
        m_doc->Save();
        QVERIFY(!QFile::exists(chosen + s(".tvl")));
        if (named) {
            QCOMPARE(readBytes(file), QByteArray("A\r\nB\r\n"));
            QCOMPARE(m_view->calls, QStringList{});
        } else {
            QCOMPARE(readBytes(path(s("asked.tvl"))), QByteArray("one\r\n"));
            QCOMPARE(m_view->calls.first(), s("save dialog"));
        }
    }

    void failedSaveInQuerySave_endsCommand()
    {
        openFile(path(s("list.tvl")), "A\r\n");
        m_doc->InsertDroppedText(-1, "B");
        QVERIFY(QFile::remove(path(s("list.tvl"))));
        // A folder under the document's name makes the write fail although the name itself has not
        // changed.
        QVERIFY(QDir(m_dir->path()).mkdir(s("list.tvl"))); // now a folder: cannot be written
        m_view->answers = {true};
        // The error leaves New1Click() before the list is emptied, so the unsaved items are still
        // there.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, m_doc->New1Click());
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B"}));
        QVERIFY(m_doc->Modified());
        QCOMPARE(m_doc->CurrentFileName(), path(s("list.tvl")));
        // Exit asks again and needs an answer of its own. The comma expression queues it and runs
        // the command as one macro argument, and the outer parentheses keep the macro from
        // splitting it in two.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, (m_view->answers = {true}, m_doc->Exit()));
        QVERIFY(!m_view->calls.contains(s("terminate")));
    }

    void moveUpDown_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<QStringList>("calls");

        const QByteArrayList abc{"A", "B", "C"};
        QTest::addRow("up") << QStringList{s("up")} << 1 << false << QByteArrayList{"B", "A", "C"}
                            << QStringList{s("select 0")};
        QTest::addRow("down") << QStringList{s("down")} << 1 << false
                              << QByteArrayList{"A", "C", "B"} << QStringList{s("select 2")};
        // The second press works on the selection the first one left: "A" goes from index 0 to 1
        // and then to 2, which turns A B C into B A C and then B C A.
        QTest::addRow("down twice carries it on")
            << QStringList{s("down"), s("down")} << 0 << false << QByteArrayList{"B", "C", "A"}
            << QStringList{s("select 1"), s("select 2")};
        // The first press takes the item to the last place; the second finds no place below and
        // must not even select again.
        QTest::addRow("down past the bottom stops there")
            << QStringList{s("down"), s("down")} << 1 << false << QByteArrayList{"A", "C", "B"}
            << QStringList{s("select 2")};
        QTest::addRow("up at the top")
            << QStringList{s("up")} << 0 << false << abc << QStringList{};
        QTest::addRow("down at the bottom")
            << QStringList{s("down")} << 2 << false << abc << QStringList{};
        QTest::addRow("nothing selected")
            << QStringList{s("up"), s("down")} << -1 << false << abc << QStringList{};
        QTest::addRow("while editing") << QStringList{s("up")} << 1 << true << abc << QStringList{};
    }

    // Move Up and Move Down keep the item selected and shown; at either
    // end, without a selection or under an open editor they do nothing.
    void moveUpDown()
    {
        QFETCH(QStringList, presses);
        QFETCH(int, selected);
        QFETCH(bool, editing);
        QFETCH(QByteArrayList, items);
        QFETCH(QStringList, calls);
        openFile(path(s("list.tvl")), "A\r\nB\r\nC\r\n");
        m_view->selected = selected;
        m_view->editing = editing;
        for (const QString &press : presses) {
            if (press == u"up")
                m_doc->MoveUp1Click();
            else
                m_doc->MoveDown1Click();
        }
        QCOMPARE(contents(m_doc->items()), items);
        // One "select" for each move that took place, and no rebuild: the view is expected to
        // follow a step by itself.
        QCOMPARE(m_view->calls, calls);
        // A press that does nothing must not mark the document as changed either.
        QCOMPARE(m_doc->Modified(), !calls.isEmpty());
    }

    // Save, when another program changed the file since it was read: the
    // question, and what each answer leaves on disk.
    void save_fileChangedOnDisk_asksBeforeOverwriting_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("answer");
        // Whether the overwrite question is expected at all. Where it is false, the queued answer
        // stays unused.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QByteArray>("name");

        const QByteArray ours("A\r\nB\r\n");
        const QByteArray plain("list.tvl");
        QTest::addRow("replaced, No")
            << s("replace") << false << true << QByteArray("other\r\n") << plain;
        QTest::addRow("replaced, Yes") << s("replace") << true << true << ours << plain;
        // "Z\r\n" has as many bytes as the "A\r\n" that was read, so the size tells nothing and
        // the change has to be noticed another way.
        QTest::addRow("rewritten in place, same size, No")
            << s("inPlace") << false << true << QByteArray("Z\r\n") << plain;
        QTest::addRow("truncated, No") << s("truncate") << false << true << QByteArray() << plain;
        // With the file gone there is no other version to lose, so Save writes without asking.
        QTest::addRow("deleted: written again") << s("delete") << false << false << ours << plain;
        QTest::addRow("unchanged") << s("none") << false << false << ours << plain;
        // A change of permissions touches the file's status but not its bytes, and must not count
        // as a change by another program.
        QTest::addRow("permissions changed") << s("chmod") << false << false << ours << plain;
#ifndef Q_OS_WIN
        // The name as another system wrote it: a Latin-1 byte, not UTF-8
        // (names are bytes on POSIX systems only).
        const QByteArray latin1("liste-\xe9.tvl");
        QTest::addRow("name not UTF-8, replaced, No")
            << s("replace") << false << true << QByteArray("other\r\n") << latin1;
        QTest::addRow("name not UTF-8, rewritten in place, No")
            << s("inPlace") << false << true << QByteArray("Z\r\n") << latin1;
        QTest::addRow("name not UTF-8, unchanged") << s("none") << false << false << ours << latin1;
#endif
    }

    void save_fileChangedOnDisk_asksBeforeOverwriting()
    {
        QFETCH(QString, change);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QByteArray, onDisk);
        QFETCH(QByteArray, name);
        // Joined as bytes and converted once, so that a Latin-1 byte in the name survives the way
        // into a QString and back.
        const QString file = fileNameFromBytes(fileNameToBytes(m_dir->path()) + '/' + name);
        openFile(file, "A\r\n");
        m_doc->InsertDroppedText(-1, "B");
        changeOnDisk(
            file, change, change == u"inPlace" ? QByteArray("Z\r\n") : QByteArray("other\r\n"));
        m_view->answers = {answer};

        const bool written = m_doc->SaveDocument();
        // The question uses the form of the name meant for display, in which a byte that is not
        // UTF-8 appears as U+FFFD; the file itself is still reached by its bytes.
        const QString question = s("ask The file ") + fileNameForDisplay(file)
            + s(" was changed by another program. Overwrite it? | Warning");
        QCOMPARE(m_view->calls, asked ? QStringList{question} : QStringList{});
        // Written in all cases but one: asked and answered with No. The modified flag has to stay
        // set exactly then.
        QCOMPARE(written, !asked || answer);
        QCOMPARE(m_doc->Modified(), !written);
        QCOMPARE(readBytesNamed(fileNameToBytes(file)), onDisk);
        if (written) {
            // What was just written is the known version now.
            m_view->calls.clear();
            QVERIFY(!m_doc->fileChangedOnDisk());
            // A second save right after the first. It would ask again if the document still
            // compared the file with the version it once opened.
            QVERIFY(m_doc->SaveDocument());
            QCOMPARE(m_view->calls, QStringList{});
        }
    }

    // No, through the save question of Exit: the program stays, the file
    // keeps the other program's version.
    void querySave_overwriteRefused_endsCommand()
    {
        const QString file = path(s("list.tvl"));
        openFile(file, "A\r\n");
        m_doc->InsertDroppedText(-1, "B");
        changeOnDisk(file, s("replace"), "theirs\r\n");
        // The first answer is Yes to saving, the second No to overwriting. The refusal has to end
        // Exit just as a cancelled save dialog does.
        m_view->answers = {true, false};
        m_doc->Exit();
        QCOMPARE(m_view->calls.size(), 2);
        QVERIFY(!m_view->calls.contains(s("terminate")));
        QVERIFY(m_doc->Modified());
        QCOMPARE(readBytes(file), QByteArray("theirs\r\n"));
    }

    // Save As names the file itself: no question, also for the same file.
    void saveAs_sameChangedFile_replacesWithoutQuestion()
    {
        const QString file = path(s("list.tvl"));
        openFile(file, "A\r\n");
        // Save would ask after this change. Save As to the same name does not, since the user has
        // just picked that file.
        changeOnDisk(file, s("replace"), "theirs\r\n");
        m_view->saveDialogAnswers = {file};
        m_doc->SaveAs1Click();
        QVERIFY(!m_view->calls.join(u'\n').contains(s("ask")));
        QCOMPARE(readBytes(file), QByteArray("A\r\n"));
    }

    // While there are no unsaved changes, a change on disk is read in: the
    // mode stays, and so does the selected item where it still exists.
    void fileChangedOnDisk_unmodified_reloads_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<int>("selected");

        // "B" was selected at index 1. The selection follows the item and not the index: here "B"
        // is found at 0, in the next row at 2, and where it is gone nothing is selected.
        QTest::addRow("replaced") << s("replace") << QByteArray("B\r\nnew\r\n")
                                  << QByteArrayList{"B", "new"} << 0;
        QTest::addRow("rewritten in place")
            << s("inPlace") << QByteArray("x\r\ny\r\nB\r\n") << QByteArrayList{"x", "y", "B"} << 2;
        QTest::addRow("selected item gone")
            << s("replace") << QByteArray("x\r\n") << QByteArrayList{"x"} << -1;
        QTest::addRow("truncated") << s("truncate") << QByteArray() << QByteArrayList{} << -1;
    }

    void fileChangedOnDisk_unmodified_reloads()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, items);
        QFETCH(int, selected);
        const QString file = path(s("list.tvl"));
        openFile(file, "A\r\nB\r\nC\r\n");
        // Opening a file turns to use mode; with edit mode on, a reload that went the same way
        // would be noticed.
        m_doc->SetEditMode(true);
        m_view->selected = 1;
        m_view->calls.clear();

        changeOnDisk(file, change, bytes);
        // The document notices the change by itself a little later. QTRY_COMPARE keeps events
        // running and tries again until the items match or its time is up.
        QTRY_COMPARE(contents(m_doc->items()), items);
        QCOMPARE(m_view->selected, selected);
        // (A slow writer may have been caught halfway and read twice.)
        QVERIFY(!m_view->calls.isEmpty());
        // Selecting must come last: a rebuild after it would lose the selection that was put back.
        QCOMPARE(m_view->calls.last(), s("select %1").arg(selected));
        QVERIFY(m_doc->EditMode());
        QVERIFY(!m_doc->Modified());
        QCOMPARE(m_doc->CurrentFileName(), file);
        // The version read is the known one: Save asks nothing.
        QVERIFY(!m_doc->fileChangedOnDisk());
    }

    // A deleted file: the items stay on screen, the file is not written
    // back behind the user's back; Save writes it again.
    void fileDeletedOnDisk_keepsItemsAndLeavesItGone()
    {
        const QString file = path(s("list.tvl"));
        openFile(file, "A\r\nB\r\n");
        changeOnDisk(file, s("delete"), {});
        // That nothing happens can only be shown by waiting. qWait() keeps events running, so the
        // document has its chance to react to the deletion.
        QTest::qWait(600);
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B"}));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(m_view->calls, QStringList{});
        m_doc->Save();
        QCOMPARE(readBytes(file), QByteArray("A\r\nB\r\n"));

        // ... and a file put there again is read in as before.
        changeOnDisk(file, s("replace"), "back\r\n");
        QTRY_COMPARE(contents(m_doc->items()), QByteArrayList{"back"});
    }

    // Unsaved changes are never read over; the program's own save is no
    // change from outside.
    void fileChangedOnDisk_modifiedOrOwnSave_noReload()
    {
        const QString file = path(s("list.tvl"));
        openFile(file, "A\r\n");
        m_doc->InsertDroppedText(-1, "B");
        changeOnDisk(file, s("replace"), "theirs\r\n");
        QTest::qWait(600);
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B"}));
        QVERIFY(m_doc->Modified());
        // The change is known but not read in, which is what makes the next Save ask.
        QVERIFY(m_doc->fileChangedOnDisk());

        m_view->answers = {true};
        m_doc->Save();
        m_view->calls.clear();
        // Time for the document to take its own write for a foreign one; a reload would show up in
        // the log of calls.
        QTest::qWait(600);
        QCOMPARE(m_view->calls, QStringList{});
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B"}));
        QCOMPARE(readBytes(file), QByteArray("A\r\nB\r\n"));
    }

    // An open editor or question holds the reload back until it closes.
    void fileChangedOnDisk_waitsForEditorAndQuestion()
    {
        const QString file = path(s("list.tvl"));
        openFile(file, "A\r\n");
        m_view->editing = true;
        changeOnDisk(file, s("replace"), "theirs\r\n");
        QTest::qWait(700);
        QCOMPARE(contents(m_doc->items()), QByteArrayList{"A"});
        // Only the flag changes, and no command tells the document. It has to look again on its
        // own to find that the editor is closed.
        m_view->editing = false;
        QTRY_COMPARE(contents(m_doc->items()), QByteArrayList{"theirs"});

        // A change that arrives while the delete question is open waits:
        // the item asked about is the one deleted.
        m_view->selected = 0;
        m_view->answers = {true};
        // Starts as true, so the check below also fails if the question was never asked and the
        // function never ran.
        bool reloadedUnderQuestion = true;
        m_view->duringQuestion = [&] {
            changeOnDisk(file, s("replace"), "x\r\ny\r\n");
            // Asks for the reload directly while the question is open, so the outcome does not
            // depend on when the change would be noticed.
            reloadedUnderQuestion = m_doc->reloadIfChangedOnDisk();
        };
        m_doc->Delete1Click();
        QVERIFY(!reloadedUnderQuestion);
        // "theirs" is deleted as asked. The two lines on disk are not read in afterwards, since
        // the document now has unsaved changes.
        QCOMPARE(contents(m_doc->items()), QByteArrayList{});
        QVERIFY(m_doc->Modified());
    }

    // A symbolic link that takes the place of the open file (another user
    // in a shared folder can do that) may lead to any file of the user's:
    // it is neither written through nor read in quietly, Save says what is
    // there, and Save As still saves the list. A link that was there when
    // the document read it is the user's own and keeps working.
    void linkInPlaceOfFile_data()
    {
        QTest::addColumn<bool>("planted");
        QTest::addColumn<bool>("modified");
        QTest::addRow("planted, with edits") << true << true;
        QTest::addRow("planted, no edits") << true << false;
        QTest::addRow("opened as a link, with edits") << false << true;
        QTest::addRow("opened as a link, no edits") << false << false;
    }

    void linkInPlaceOfFile()
    {
        QFETCH(bool, planted);
        QFETCH(bool, modified);
        const QString file = path(s("list.tvl"));
        QVERIFY(QDir(m_dir->path()).mkdir(s("home")));
        const QString target = path(s("home/.profile"));
        QVERIFY(writeBytes(target, "export A=1\n"));
        if (planted) {
            openFile(file, "A\r\n");
        } else {
            MAKE_SYMBOLIC_LINK(target, file);
            // Writes the list into the target and opens it there under its own name. The two calls
            // after it open the same file through the link, so the link is already in place when
            // the document reads it.
            openFile(target, "A\r\n");
            m_doc->setCurrentFileName(file);
            m_doc->OpenDocument();
        }
        if (modified)
            m_doc->InsertDroppedText(-1, "B");
        m_view->calls.clear();

        if (planted) {
            MAKE_SYMBOLIC_LINK(target, file + s(".new"));
            std::error_code error;
            // Renaming moves the link itself and does not follow it, so the link takes the place
            // of the open file in one step and the target is not touched.
            std::filesystem::rename(systemPath(file + s(".new")), systemPath(file), error);
            QVERIFY2(!error, error.message().c_str());
        } else {
            changeOnDisk(target, s("replace"), "theirs\r\n");
        }
        // Taken after the change and before the document acts, so a later difference can only come
        // from the document.
        const QByteArray targetBefore = readBytes(target);

        // True in one of the four rows: the link was there when the file was opened and there are
        // no edits. Edits hold a reload back, and so does a link that appeared later.
        QCOMPARE(m_doc->reloadIfChangedOnDisk(), !planted && !modified);
        // The read runs on a thread of its own; its result is put in place
        // back on this one.
        QTRY_VERIFY(!m_doc->isReloading());
        const QByteArrayList items = contents(m_doc->items());
        if (!planted && !modified)
            QCOMPARE(items, QByteArrayList{"theirs"});
        else
            QCOMPARE(items, (modified ? QByteArrayList{"A", "B"} : QByteArrayList{"A"}));

        if (planted) {
            try {
                // Raises in both planted rows, with edits and without, as Save writes even an
                // unmodified document.
                m_doc->Save();
                QFAIL("no error raised");
            } catch (const EFCreateError &e) {
                QCOMPARE(e.message(),
                    s("Cannot create file ") + file + s(": it is now a symbolic link to ") + target
                        + s(", which is not followed. Save As saves the list elsewhere"));
            }
            QCOMPARE(readBytes(target), targetBefore);
            QVERIFY(QFileInfo(file).isSymLink());
            QCOMPARE(m_view->calls, QStringList{}); // no question about overwriting
            QCOMPARE(m_doc->Modified(), modified);
            QCOMPARE(contents(m_doc->items()), items);

            m_view->saveDialogAnswers = {path(s("elsewhere.tvl"))};
            m_doc->SaveAs1Click();
            // Each item with \r\n after it: "A\r\n" in the row without edits, "A\r\nB\r\n" in the
            // one with them.
            QCOMPARE(readBytes(path(s("elsewhere.tvl"))), items.join("\r\n") + "\r\n");
            QCOMPARE(readBytes(target), targetBefore);
        } else {
            m_view->answers = {true}; // with edits: the target was changed meanwhile
            QVERIFY(m_doc->SaveDocument());
            QCOMPARE(readBytes(target), items.join("\r\n") + "\r\n");
            // The save went through to the target and left the link a link, instead of putting a
            // plain file in its place.
            QVERIFY(QFileInfo(file).isSymLink());
        }
    }

    void itemCommands_badIndex_raiseAndChangeNothing()
    {
        openFile(path(s("list.tvl")), "A\r\n");
        // The list has one item, so index 1 is out of range for moving and editing. For inserting,
        // 1 would still be the end of the list, and 2 is the first position refused.
        QVERIFY_THROWS_EXCEPTION(EStringListError, m_doc->MoveItem(0, 1));
        QVERIFY_THROWS_EXCEPTION(EStringListError, m_doc->ListView1Edited(1, s("x")));
        QVERIFY_THROWS_EXCEPTION(EStringListError, m_doc->InsertDroppedText(2, "x"));
        QCOMPARE(contents(m_doc->items()), QByteArrayList{"A"});
        // The index has to be checked before the modified flag is set.
        QVERIFY(!m_doc->Modified());
    }

    void addItemsFromConflictCopy_oneUndoStep_data()
    {
        QTest::addColumn<QString>("copyName");
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<QString>("undoName");

        // The empty item in the middle is kept: a blank line in the copy is an item like the
        // others.
        QTest::addRow("copy beside the list")
            << s("list (conflicted copy 2024-05-01).tvl") << QByteArrayList{"C", "", "D"}
            << s("Add items from list (conflicted copy 2024-05-01).tvl");
        // The item's bytes stay as they are, while the name of the undo step shows the stray byte
        // of the file name as U+FFFD.
        QTest::addRow("name not UTF-8")
            << fileNameFromBytes("liste-\xe9.sync-conflict-20240501-101500-ABCDEF7.tvl")
            << QByteArrayList{"caf\xe9"}
            << s("Add items from liste-\uFFFD.sync-conflict-20240501-101500-ABCDEF7.tvl");
    }

    void addItemsFromConflictCopy_oneUndoStep()
    {
        QFETCH(QString, copyName);
        QFETCH(QByteArrayList, items);
        QFETCH(QString, undoName);
        openFile(path(s("list.tvl")), "A\r\nB\r\n");
        StepsHistory history(*m_doc);
        m_doc->setHistory(&history);
        // Detaches on every way out, including the early return of a failed check. Declared after
        // the history, it runs before the history is destroyed.
        const auto detach = qScopeGuard([&] { m_doc->setHistory(nullptr); });
        m_view->selected = 1;

        // The items are handed over ready. No file of that name is made here: the path supplies
        // the name for the undo step.
        m_doc->AddItemsFromConflictCopy(items, path(copyName));
        const QByteArrayList added = QByteArrayList{"A", "B"} + items;
        QCOMPARE(contents(m_doc->items()), added);
        QVERIFY(m_doc->Modified());
        // However many items come in, they form one step, so a single Undo takes them all away.
        QCOMPARE(history.steps.size(), size_t(1));
        QCOMPARE(history.steps[0].name, undoName);
        // As a drop leaves it: the selection untouched, no rebuild.
        QCOMPARE(m_view->calls, QStringList{});
        QCOMPARE(m_view->selected, 1);

        m_doc->Undo1Click();
        QCOMPARE(contents(m_doc->items()), (QByteArrayList{"A", "B"}));
        // The history is back at position 0, where it was clean, so the document counts as
        // unmodified again without a save.
        QVERIFY(!m_doc->Modified());
        QCOMPARE(m_view->selected, -1);

        m_doc->Redo1Click();
        QCOMPARE(contents(m_doc->items()), added);
        QVERIFY(m_doc->Modified());
        // Index 2, after "A" and "B". Redo selects what it brought back, whereas the first
        // insertion left the selection where it was.
        QCOMPARE(m_view->selected, 2); // the first item added
    }

    void addItemsFromConflictCopy_noItems_doesNothing()
    {
        openFile(path(s("list.tvl")), "A\r\n");
        NamesHistory history;
        m_doc->setHistory(&history);
        const auto detach = qScopeGuard([&] { m_doc->setHistory(nullptr); });

        // With nothing to add, no step may be recorded: an Undo command without effect and a
        // needless save question would follow from it.
        m_doc->AddItemsFromConflictCopy({}, path(s("list (conflicted copy 1).tvl")));
        QCOMPARE(contents(m_doc->items()), QByteArrayList{"A"});
        QVERIFY(!m_doc->Modified());
        QCOMPARE(history.names, QStringList{});
        QCOMPARE(m_view->calls, QStringList{});
    }
};

// Runs the tests with a core application: events, timers and waiting work, but no display is
// needed, as the view is a fake.
QTEST_GUILESS_MAIN(DocumentTest)
#include "DocumentTest.moc"

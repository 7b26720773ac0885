/*
 * Opens a real TForm1 on list files written to a temporary home and checks the bar it shows for a
 * conflict copy. The tests write their files before openForm, because the bar is read as soon as
 * the form exists; a later change on disk is noticed through an explicit check(). What happened is
 * then read from the bar, from the document's items and from the raw bytes of the files.
 */
#include "ui/main/ConflictCopyBar.h"
#include "ItemListContents.h"

#include "FakeDesktopDialogs.h"
#include "FileBytes.h"
#include "WindowTestHome.h"
#include "platform/FileName.h"
#include "ui/main/TForm1.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace tavrolin;

// The line that tells of a sync tool's conflict copy beside the open list,
// in the window: what it says, adding the copy's missing items as one
// step, and dismissing it.
class ConflictCopyBarTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    // Lent to the forms by openForm. The forms are locals of the tests, so they are gone before
    // init replaces this object.
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    QString path(const QString &name) const { return m_home->filePath(name); }

    std::unique_ptr<TForm1> openForm(const QString &list)
    {
        // The list follows the program path in the arguments, as when the program is started with
        // a file to open.
        auto form = std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath(), list}, *m_dialogs);
        return form;
    }

    static QList<QByteArray> items(TForm1 &form) { return test::contents(form.document().items()); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    void init()
    {
        m_home = test::makeWindowTestHome();
        QVERIFY(m_home);
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
        // A LastFile value stored by an earlier test must not influence the next form.
        test::deleteStoredValues({QStringLiteral("LastFile")});
    }

    void copyBeside_toldAndItsMissingItemsAddedAsOneStep()
    {
        const QString list = path(u"list.tvl"_qs);
        const QString copy = path(u"list (conflicted copy 2027-01-02).tvl"_qs);
        // Against a list of a and b, only "new \xe9" and "newer" are missing: the order differs
        // and the repeated line counts once, hence 2. The lone \xe9 is not valid UTF-8, so it
        // shows that bytes are kept as they are.
        const QByteArray copyBytes = "b\r\nnew \xe9\r\na\r\nnewer\r\nnew \xe9\r\n";
        QVERIFY(test::writeBytes(list, "a\r\nb\r\n"));
        QVERIFY(test::writeBytes(copy, copyBytes));
        auto form = openForm(list);
        ConflictCopyBar *bar = form->conflictCopyBar();
        QVERIFY(!bar->isHidden());
        // Named as the window names the list (on Windows with backslashes).
        QCOMPARE(lastPartOfFileName(bar->copy()), lastPartOfFileName(copy));
        QCOMPARE(
            folderOfFileName(bar->copy()), folderOfFileName(form->document().CurrentFileName()));
        QCOMPARE(bar->label()->text(),
            u"A sync conflict copy of this list lies beside it: list (conflicted copy "
            u"2027-01-02).tvl. It holds 2 item(s) this list lacks."_qs);
        QVERIFY(!bar->addButton()->isHidden());

        bar->addButton()->click();
        // Missing items go to the end, in the order the copy has them.
        QCOMPARE(items(*form), (QList<QByteArray>{"a", "b", "new \xe9", "newer"}));
        QVERIFY(bar->isHidden());
        QVERIFY(form->document().Modified());
        QCOMPARE(test::readBytes(copy), copyBytes);
        // One step takes them all back.
        const_cast<QUndoStack &>(form->history().stack()).undo();
        QCOMPARE(items(*form), (QList<QByteArray>{"a", "b"}));
    }

    void dismissed_notToldAgainUntilTheCopyChanges()
    {
        const QString list = path(u"list.tvl"_qs);
        const QString copy = path(u"list.sync-conflict-20270102-101500-ABC1234.tvl"_qs);
        QVERIFY(test::writeBytes(list, "a\r\n"));
        QVERIFY(test::writeBytes(copy, "a\r\n"));
        auto form = openForm(list);
        ConflictCopyBar *bar = form->conflictCopyBar();
        QVERIFY(!bar->isHidden());
        // A copy with nothing new: only Dismiss.
        QVERIFY(bar->label()->text().endsWith(u"It holds no item this list lacks."_qs));
        QVERIFY(bar->addButton()->isHidden());
        bar->dismissButton()->click();
        QVERIFY(bar->isHidden());
        // The file is unchanged since the dismissal, so looking again must not bring the bar back.
        bar->check();
        QVERIFY(bar->isHidden());

        QTest::qWait(20); // a later time stamp
        QVERIFY(test::writeBytes(copy, "a\r\nz\r\n"));
        bar->check();
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->missingCount(), 1);
        QCOMPARE(test::readBytes(list), QByteArray("a\r\n"));
    }

    void noCopy_orUntitled_nothingShown()
    {
        const QString list = path(u"list.tvl"_qs);
        QVERIFY(test::writeBytes(list, "a\r\n"));
        // Carries a conflict mark, but belongs to another list's name and so must not match.
        QVERIFY(test::writeBytes(path(u"other (conflicted copy 1).tvl"_qs), "x\r\n"));
        auto form = openForm(list);
        QVERIFY(form->conflictCopyBar()->isHidden());
        form->document().New1Click();
        form->conflictCopyBar()->check();
        QVERIFY(form->conflictCopyBar()->isHidden());
    }
};

// The class has Q_OBJECT inside a .cpp file, so moc's output has to be included after it.
QTEST_MAIN(ConflictCopyBarTest)
#include "ConflictCopyBarTest.moc"

/*
 * Drives a TForm1 through opening, saving, key presses and restarts, then compares what its
 * RecentListsMenu holds, shows and stores. Before each test, init supplies a fresh temporary home
 * and fake dialogs and deletes the stored values, so lists left by an earlier test do not show up.
 * Letting a form go out of scope makes it write the values that storedLists reads back. Tests look
 * either at lists(), the full paths in order, or at shown(), the captions as the menu displays
 * them.
 */
#include "ui/main/TForm1.h"

#include "FakeDesktopDialogs.h"
#include "FileBytes.h"
#include "WindowTestHome.h"
#include "ui/list/ItemListView.h"
#include "ui/main/RecentListsMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;

// File > Recent Lists: the lists opened and saved last, newest first, their
// keys Ctrl+1 to Ctrl+8, lists whose files are gone, and the values that
// keep them from one start to the next.
class TForm1RecentListsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    // The form works with this very object, whose records the tests read afterwards, so it has to
    // outlive the form.
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    QString path(const QString &name) const { return m_home->filePath(name); }

    // A list file of one item named after it.
    QString makeList(const QString &name) const
    {
        const QString file = path(name);
        // The item text tells which file is loaded: ctrlDigit_opensThatList compares item 0 with
        // "a.tvl".
        test::writeBytes(file, name.toUtf8() + "\r\n");
        return file;
    }

    std::unique_ptr<TForm1> makeForm()
    {
        return std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath()}, *m_dialogs);
    }

    static void clearSettings()
    {
        QStringList names{QStringLiteral("FontKeep"), QStringLiteral("PosKeep"),
            QStringLiteral("InitialDir"), QStringLiteral("LastFileKeep"),
            QStringLiteral("LastFile")};
        // Nine is one more than the eight places the menu fills, so a value past the end is
        // cleared too, and storedLists would show it.
        for (int i = 1; i <= 9; ++i)
            names << QStringLiteral("RecentList%1").arg(i);
        test::deleteStoredValues(names);
    }

    static QStringList storedLists()
    {
        QStringList lists;
        for (int i = 1; i <= 9; ++i)
            lists << test::storedString(QStringLiteral("RecentList%1").arg(i))
                         .value_or(QStringLiteral("<none>"));
        return lists;
    }

    // What the menu shows: each visible list's caption, " (greyed)" after
    // one that cannot be opened.
    static QStringList shown(const TForm1 &form)
    {
        RecentListsMenu *recent = form.recentListsMenu();
        // Called by hand because no test opens the menu; whether a list is greyed is read after
        // this check of the files.
        recent->updateMissing();
        QStringList captions;
        for (int i = 0; i < RecentListsMenu::count; ++i) {
            const QAction *action = recent->listAction(i);
            if (action->isVisible())
                captions << action->text() + (action->isEnabled() ? QString() : u" (greyed)"_qs);
        }
        return captions;
    }

    static void pressCtrl(TForm1 &form, int digit)
    {
        // Qt's digit keys have consecutive codes, so 2 gives Key_2; digit has to be 0 to 9.
        QTest::keyClick(form.listView(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
    }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    void init()
    {
        m_home = test::makeWindowTestHome();
        QVERIFY(m_home);
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
        clearSettings();
    }

    void openedAndSavedLists_newestFirstOnceEach()
    {
        const QString a = makeList(u"a.tvl"_qs);
        const QString b = makeList(u"b.tvl"_qs);
        auto form = makeForm();
        QVERIFY(form->recentListsMenu()->menu()->menuAction()->isEnabled() == false);
        QVERIFY(form->document().OpenFile(a));
        QVERIFY(form->document().OpenFile(b));
        // Opening a again moves it instead of adding it twice: the order goes from a to b, a and
        // then to a, b.
        QVERIFY(form->document().OpenFile(a));
        QCOMPARE(shown(*form),
            (QStringList{
                u"&1 "_qs + QDir::toNativeSeparators(a), u"&2 "_qs + QDir::toNativeSeparators(b)}));
        // The index counts from 0 and the key from 1, so the action at index 1 has Ctrl+2.
        QCOMPARE(
            form->recentListsMenu()->listAction(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
        // Save As under a new name puts that name in front.
        m_dialogs->fileAnswers.append(path(u"c.tvl"_qs));
        form->document().SaveAs1Click();
        QCOMPARE(form->recentListsMenu()->lists(), (QStringList{path(u"c.tvl"_qs), a, b}));
    }

    void atMostEight_theOldestGoes()
    {
        auto form = makeForm();
        // Opening 9.tvl pushes out 1.tvl, which leaves 9.tvl down to 2.tvl.
        for (int i = 1; i <= 9; ++i)
            QVERIFY(form->document().OpenFile(makeList(QStringLiteral("%1.tvl").arg(i))));
        const QStringList lists = form->recentListsMenu()->lists();
        QCOMPARE(lists.size(), 8);
        QCOMPARE(lists.first(), path(u"9.tvl"_qs));
        QCOMPARE(lists.last(), path(u"2.tvl"_qs));
    }

    void ctrlDigit_opensThatList()
    {
        const QString a = makeList(u"a.tvl"_qs);
        const QString b = makeList(u"b.tvl"_qs);
        auto form = makeForm();
        QVERIFY(form->document().OpenFile(a));
        QVERIFY(form->document().OpenFile(b));
        // b was opened last and holds place 1, so Ctrl+2 means a.
        pressCtrl(*form, 2);
        QCOMPARE(form->document().CurrentFileName(), a);
        QCOMPARE(form->document().items().Get(0), QByteArray("a.tvl"));
        // No list at that place: nothing happens.
        pressCtrl(*form, 5);
        QCOMPARE(form->document().CurrentFileName(), a);
        QVERIFY(m_dialogs->errors.isEmpty());
    }

    void missingList_greyedNotOpenedAndRemovable()
    {
        const QString a = makeList(u"a.tvl"_qs);
        const QString gone = makeList(u"gone.tvl"_qs);
        auto form = makeForm();
        QVERIFY(form->document().OpenFile(gone));
        QVERIFY(form->document().OpenFile(a));
        QVERIFY(QFile::remove(gone));
        QCOMPARE(shown(*form),
            (QStringList{u"&1 "_qs + QDir::toNativeSeparators(a),
                u"&2 "_qs + QDir::toNativeSeparators(gone) + u" (greyed)"_qs}));
        QVERIFY(form->recentListsMenu()->removeMissingAction()->isVisible());
        // Place 2 is the greyed list: its key must neither change the document nor bring up an
        // error.
        pressCtrl(*form, 2);
        QCOMPARE(form->document().CurrentFileName(), a);
        QVERIFY(m_dialogs->errors.isEmpty());
        form->recentListsMenu()->removeMissingAction()->trigger();
        QCOMPARE(form->recentListsMenu()->lists(), QStringList{a});
        QVERIFY(!form->recentListsMenu()->removeMissingAction()->isVisible());
    }

    void lists_storedAtShutdownAndShownAtTheNextStart()
    {
        const QString a = makeList(u"a.tvl"_qs);
        const QString b = makeList(u"b.tvl"_qs);
        {
            // The inner scope destroys the form, which stores the lists before they are read
            // below.
            auto form = makeForm();
            QVERIFY(form->document().OpenFile(a));
            QVERIFY(form->document().OpenFile(b));
        }
        // Two lists were used, so the third place has no value at all.
        QCOMPARE(storedLists().mid(0, 3), (QStringList{b, a, u"<none>"_qs}));
        {
            auto form = makeForm();
            // The last file (b) is open again, and in front.
            QCOMPARE(form->recentListsMenu()->lists(), (QStringList{b, a}));
            // With a gone from the disk, updateMissing has to notice it before the remove action
            // is triggered.
            QFile::remove(a);
            form->recentListsMenu()->updateMissing();
            form->recentListsMenu()->removeMissingAction()->trigger();
        }
        // A place once used is written empty, so that the list stays off.
        QCOMPARE(storedLists().mid(0, 3), (QStringList{b, QString(), u"<none>"_qs}));
    }
};

QTEST_MAIN(TForm1RecentListsTest)
#include "TForm1RecentListsTest.moc"

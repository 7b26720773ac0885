/*
 * Builds TForm1 objects in a temporary home, sends them actions, key clicks and document calls,
 * and compares the window, the document, the recorded dialogs and the files on disk with fixed
 * expectations. Before each test, init sets the environment variables that decide where the
 * settings file lies, so it has to run before a form is made. writeSettings prepares that file
 * ahead of makeForm; storedValue or readBytes looks at it once the form is destroyed or logged
 * off. Answers to dialogs are queued before the command that asks, and the questions, errors and
 * requests are read after it.
 */
#include "ui/main/TForm1.h"
#include "FakeDesktopDialogs.h"
#include "document/ItemListModel.h"
#include "document/ItemText.h"
#include "ui/dnd/DropTypes.h"
#include "ui/list/ColumnWidthTracker.h"
#include "ui/list/ItemListView.h"

#include "FileBytes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

using namespace tavrolin;
using namespace tavrolin::test;

// The main window on the offscreen platform: start-up, the commands, the
// menu states, the menu-first key rule, questions, errors and shutdown.
// Dialogs and boxes are answered by the window's FakeDesktopDialogs.
class TForm1Test : public QObject
{
    Q_OBJECT

private:
    // Replaced by init for each test; the QTemporaryDir it held before removes its folder when it
    // is destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
    // Both queue and record: tests append to answers, fileAnswers and fontAnswers, and read
    // questions, errors, openedUrls and the requests. The form uses this same object, so it has to
    // outlive the form.
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    QString settingsPath() const
    {
        // The config folder here is the one init names in XDG_CONFIG_HOME; the two have to change
        // together.
        return m_home->filePath(QStringLiteral("config/Morvane/Tavrolin.reg"));
    }
    QString path(const QString &name) const { return m_home->filePath(name); }

    // Puts the file header and the key's section line before the values, which have to be whole
    // lines ending in \r\n. Call it before makeForm, since a form reads its settings at start-up.
    // A failing QVERIFY in a helper leaves only the helper; the calling test goes on.
    void writeSettings(const QByteArray &values)
    {
        QVERIFY(writeBytesMakingFolders(settingsPath(),
            QByteArrayLiteral(
                "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\r\n")
                + values));
    }

    std::unique_ptr<TForm1> makeForm(const QStringList &extraArguments = {})
    {
        // The first argument is the program's own path, as in argv; extraArguments follow it and
        // name the list to open.
        return std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath()} + extraArguments, *m_dialogs);
    }

    static QAction *action(TForm1 &form, const char *name)
    {
        // Looks up by object name, so renaming an action in the form breaks the tests that use the
        // name; findChild gives null for a name it does not find.
        return form.findChild<QAction *>(QString::fromLatin1(name));
    }

    // Adds straight to the item list, past the document's commands, so the document does not
    // become Modified; stayOnTop_togglesAndKeepsTheList checks just that after a fill.
    static void fill(TForm1 &form, const QList<QByteArray> &texts)
    {
        for (const QByteArray &text : texts)
            form.document().items().Add(text);
    }

    // Menu shortcuts work only in the active window, and key clicks are sent to the list, so tests
    // that press keys call this first.
    static void showAndFocus(TForm1 &form)
    {
        form.show();
        // Waits for the window to be on the screen before asking for activation and focus; the
        // window system handles these requests later, hence the second wait at the end.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        form.listView()->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // The window's frame, title bar and borders included, as the window
    // system has it.
    static QRect frame(const QWidget &window) { return window.frameGeometry(); }

    // A stored integer value of the settings file, or nullopt.
    std::optional<qint32> storedValue(const char *name) const
    {
        // The opening quote and the "=dword:" belong to the search, so a name that is only the end
        // of a longer one is not found.
        const QByteArray key = QByteArray("\"") + name + "\"=dword:";
        const QByteArray stored = readBytes(settingsPath());
        const qsizetype at = stored.indexOf(key);
        if (at < 0)
            return std::nullopt;
        // Reads the eight hex digits as unsigned and then converts, so negative places survive:
        // fffff830 comes back as -2000.
        return qint32(stored.mid(at + key.size(), 8).toUInt(nullptr, 16));
    }

    static QByteArray dword(qint32 value)
    {
        // The counterpart of storedValue: 188 becomes 000000bc, and a negative value wraps to its
        // 32-bit pattern, as -2000 does to fffff830. The zeros fill it up to the eight digits that
        // storedValue cuts out.
        return QByteArray::number(quint32(value), 16).rightJustified(8, '0');
    }

    static QByteArray clipboardBytes()
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // The marker keeps a clipboard without data apart from one that holds an empty text.
        return data ? data->data(QStringLiteral("text/plain"))
                    : QByteArrayLiteral("<empty clipboard>");
    }

    static QLineEdit *editor(TForm1 &form)
    {
        // Gives null while the window has no child of that name, so call it only once an edit is
        // open.
        return form.findChild<QLineEdit *>(QStringLiteral("ListView1Editor"));
    }

    // Works out the width the column should have without relying on the tracker's maximum. The
    // fitted width less the tracked maximum leaves the fixed part, and the widest text, measured
    // anew, is added to it. With a fitted width of 110, a tracked maximum of 100 and a real widest
    // text of 80 the result is 90, so a maximum left too high shows up as a difference. An empty
    // list gives the fixed part alone.
    static int exactColumnWidth(TForm1 &form)
    {
        const ItemListView *view = form.listView();
        int widest = 0;
        // Measures the decoded text, because that is what the list draws; the stored bytes need
        // not be UTF-8.
        for (int i = 0; i < form.document().items().Count(); ++i)
            widest = std::max(widest,
                view->fontMetrics().horizontalAdvance(
                    decodeItemText(form.document().items().view(i))));
        return view->fittedColumnWidth() - view->widthTracker()->maxWidth() + widest;
    }

    // What a real file dialog showed when it came up.
    struct FileDialogSeen
    {
        QString objectName;
        QStringList nameFilters;
        // The filter selected when the dialog came up, one of nameFilters.
        QString nameFilter;
        QString folder;
        // The text of the name field as it stands, without a folder; empty too when the dialog has
        // no child named fileNameEdit.
        QString name;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    };

    // Runs `execute` with the real file dialog, reads what it shows, and
    // answers it with `answer` (nullopt: Cancel), after choosing `filter`
    // and going to `folder` when they are given.
    static FileDialogSeen runFileDialog(const std::function<void()> &execute,
        const std::optional<QString> &answer, const QString &filter = {},
        const QString &folder = {})
    {
        // The modal dialog blocks `execute` in an event loop of its own, so the work is done by a
        // timer that fires inside that loop. The lambda holds references to locals, which is fine
        // because the timer is destroyed when this method returns.
        FileDialogSeen seen;
        QTimer poll;
        poll.setInterval(10);
        bool first = true;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // The first ticks can come before the dialog is up; they do nothing and leave it to
            // the next one.
            if (!dialog)
                return;
            // The dialog is read once, before the filter, folder and name below change it. Later
            // ticks only give the answer again, which they do for as long as the dialog stays
            // open.
            if (first) {
                first = false;
                seen.objectName = dialog->objectName();
                seen.nameFilters = dialog->nameFilters();
                seen.nameFilter = dialog->selectedNameFilter();
                seen.folder = dialog->directory().absolutePath();
                if (const auto *edit
                    = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    seen.name = edit->text();
                seen.acceptMode = dialog->acceptMode();
                // Filter and folder are set after `seen` is filled, so that they show up in the
                // next dialog and not in this record.
                if (!filter.isEmpty())
                    dialog->selectNameFilter(filter);
                if (!folder.isEmpty())
                    dialog->setDirectory(folder);
            }
            if (!answer) {
                dialog->reject();
                return;
            }
            // selectFile leaves the name field alone while the field has the
            // focus, which it gets once the dialog is active: the answer goes
            // into the field itself too.
            dialog->selectFile(*answer);
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(*answer);
            // accept is public in QDialog and virtual, so the call through the base class still
            // runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, protected there
        });
        // Has to start before execute, which does not return until the dialog is closed.
        poll.start();
        execute();
        return seen;
    }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // The folders are read from the environment, so these have to be set before the test makes
        // its form; otherwise it would read and write the settings of whoever runs the test.
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
        // logOff_keepsUnsavedItemsAndStoresSettings looks below this folder for items that could
        // not be kept beside their list.
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
        // A new object per test, so no queued answer or recorded question carries over.
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
    }

    // --- start-up -------------------------------------------------------

    void startup_withoutSettings_showsEmptyUntitledDocumentOnTop()
    {
        // The home is new and holds no settings file, so what follows are the built-in defaults.
        auto form = makeForm();
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Tavrolin - Editing (untitled)"));
        QCOMPARE(form->settings().CurrentFileName(), QStringLiteral("(untitled)"));
        QCOMPARE(form->document().items().Count(), 0);
        QVERIFY(!form->document().Modified());
        QVERIFY(form->document().EditMode());
        // Reopening the last file is on by default, yet with no file stored nothing is opened and
        // no error is shown.
        QVERIFY(form->settings().LastFileKeep());
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(QRect(form->settings().Left(), form->settings().Top(), form->settings().Width(),
                     form->settings().Height()),
            QRect(188, 178, 312, 299));
        QCOMPARE(form->settings().fontSize(), 8);
        QVERIFY2(m_dialogs->errors.isEmpty(), qPrintable(m_dialogs->errors.join(u"|")));
    }

    // The designed place and size are the frame's: title bar, borders and
    // menu bar included (the offscreen platform frames windows too).
    void startup_framesTheWindowAsDesigned()
    {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Retried, as the window system may place the window and report its frame only some time
        // after show.
        QTRY_COMPARE(frame(*form), QRect(188, 178, 312, 299));
        QVERIFY(frame(*form) != form->geometry()); // there is a frame to count
        const WindowSettings &settings = form->settings();
        // The settings count the frame as well, not the area inside it; mixing the two would shift
        // or grow the window.
        QCOMPARE(QRect(settings.Left(), settings.Top(), settings.Width(), settings.Height()),
            QRect(188, 178, 312, 299));
    }

    // With the geometry remembered, the frame is the stored one at every
    // start, and the stored values stay as they were (no growth by the
    // frame). A size larger than the screen can show comes up as large as
    // the screen, its place as stored.
    void rememberedGeometry_framesTheWindowStartAfterStart_data()
    {
        QTest::addColumn<qint32>("left");
        QTest::addColumn<qint32>("top");
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("height");
        QTest::addColumn<bool>("beyondTheScreen");
        QTest::addRow("as designed") << 188 << 178 << 312 << 299 << false;
        QTest::addRow("moved and resized") << 40 << 30 << 420 << 350 << false;
        // Reaches beyond the 800 x 800 screen, to 1000 across and 930 down, but its top left
        // corner is on it, so the place is kept as stored.
        QTest::addRow("partly off the screen") << 700 << 650 << 300 << 280 << false;
        // The largest qint32: adding the place to such a size no longer fits into 32 bits, so the
        // code that fits the window to the screen has to cope with that.
        QTest::addRow("2^31-1 wide and high") << 10 << 20 << 0x7fffffff << 0x7fffffff << true;
    }

    void rememberedGeometry_framesTheWindowStartAfterStart()
    {
        QFETCH(qint32, left);
        QFETCH(qint32, top);
        QFETCH(qint32, width);
        QFETCH(qint32, height);
        QFETCH(bool, beyondTheScreen);
        // PosKeep set to 1 turns the remembered geometry on; the four values are those of the
        // frame.
        writeSettings("\"PosKeep\"=dword:00000001\r\n\"WinTop\"=dword:" + dword(top)
            + "\r\n\"WinLeft\"=dword:" + dword(left) + "\r\n\"WinWidth\"=dword:" + dword(width)
            + "\r\n\"WinHeight\"=dword:" + dword(height) + "\r\n");
        QSize expected(width, height);
        if (beyondTheScreen)
            expected = QGuiApplication::primaryScreen()->virtualSize();
        // Each start reads what the one before it wrote. An error of one frame width per start
        // would leave the first window right and show in the second and third.
        for (int start = 1; start <= 3; ++start) {
            {
                // The inner block destroys the form, and with that its settings are written,
                // before the stored values are read.
                auto form = makeForm();
                form->show();
                QVERIFY(QTest::qWaitForWindowExposed(form.get()));
                QTRY_COMPARE(frame(*form).topLeft(), QPoint(left, top));
                QTRY_COMPARE(frame(*form).size(), expected);
            }
            QCOMPARE(storedValue("WinLeft"), std::optional<qint32>(left));
            QCOMPARE(storedValue("WinTop"), std::optional<qint32>(top));
            // For the oversized row the screen's size is written back, so the second and third
            // start begin with that size and no longer with 0x7fffffff.
            QCOMPARE(storedValue("WinWidth"), std::optional<qint32>(expected.width()));
            QCOMPARE(storedValue("WinHeight"), std::optional<qint32>(expected.height()));
        }
    }

    // A window stored where its title bar is on no screen (the offscreen
    // screen is 800 x 800) is shown on the screen, whole, while the stored
    // place stays until the user moves the window. A size below the
    // window's minimum (0) is written back as the size the window is.
    void rememberedGeometry_offTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QPoint>("shownAt");
        QTest::addColumn<bool>("userMoves");
        // 800 - 312 = 488 is the largest left edge that shows the whole frame; the top is fine and
        // stays 100.
        QTest::addRow("far right") << QRect(5000, 100, 312, 299) << QPoint(488, 100) << false;
        // 800 - 299 = 501, the same calculation for the height.
        QTest::addRow("far below") << QRect(100, 1347, 312, 299) << QPoint(100, 501) << false;
        QTest::addRow("negative") << QRect(-2000, -500, 312, 299) << QPoint(0, 0) << false;
        QTest::addRow("far right, then moved by the user")
            << QRect(5000, 100, 312, 299) << QPoint(488, 100) << true;
        QTest::addRow("size 0") << QRect(100, 120, 0, 0) << QPoint(100, 120) << false;
        // The real size of such a window depends on its minimum, so no place is given here; the
        // test then only asks that the frame lies on the screen.
        QTest::addRow("size 0 far right") << QRect(2992, 1347, 0, 0) << QPoint() << false;
    }

    void rememberedGeometry_offTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(QPoint, shownAt);
        QFETCH(bool, userMoves);
        const QRect screen(0, 0, 800, 800);
        // The places 488 and 501 in the rows hold for this screen only, so another size fails here
        // and not with puzzling differences further down.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), screen);
        writeSettings("\"PosKeep\"=dword:00000001\r\n\"WinTop\"=dword:" + dword(stored.y())
            + "\r\n\"WinLeft\"=dword:" + dword(stored.x()) + "\r\n\"WinWidth\"=dword:"
            + dword(stored.width()) + "\r\n\"WinHeight\"=dword:" + dword(stored.height()) + "\r\n");
        // What the settings should hold at the end. It starts as the stored rectangle and is
        // changed only where the window's size or the user's move replaces a value.
        QRect written = stored;
        {
            auto form = makeForm();
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            // Retried until the whole frame is on the screen; on failure the message tells where
            // the window was last.
            QTRY_VERIFY2(screen.contains(frame(*form)),
                qPrintable(u"shown at %1,%2 %3x%4"_qs.arg(frame(*form).x())
                               .arg(frame(*form).y())
                               .arg(frame(*form).width())
                               .arg(frame(*form).height())));
            if (!shownAt.isNull())
                QCOMPARE(frame(*form).topLeft(), shownAt);
            // A QRect of size 0 is empty. The size written back should then be that of the frame
            // as shown, which is known only now.
            if (stored.isEmpty()) {
                QVERIFY(frame(*form).width() > 0 && frame(*form).height() > 0);
                written.setSize(frame(*form).size());
            }
            if (userMoves) {
                // Stands for the user's move: from here on the new place counts, and 30, 40
                // replaces the stored 5000, 100.
                form->move(30, 40);
                QTRY_COMPARE(frame(*form).topLeft(), QPoint(30, 40));
                written.moveTopLeft(QPoint(30, 40));
            }
        }
        // In the "far right" row this is still 5000, although the window was shown at 488.
        QCOMPARE(storedValue("WinLeft"), std::optional<qint32>(written.x()));
        QCOMPARE(storedValue("WinTop"), std::optional<qint32>(written.y()));
        QCOMPARE(storedValue("WinWidth"), std::optional<qint32>(written.width()));
        QCOMPARE(storedValue("WinHeight"), std::optional<qint32>(written.height()));
    }

    // Each row gives the settings, the argument, the file that should be open and the error that
    // should have been shown. The argument is tried first; the last file comes into play only when
    // the argument names no file that can be opened.
    void startup_opensFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expectedFile"); // relative to home, or "(untitled)"
        QTest::addColumn<QString>("expectedError");

        const QByteArray keepLast = QByteArrayLiteral(
            "\"PosKeep\"=dword:00000000\r\n\"FontKeep\"=dword:00000000\r\n\"InitialDir\"=\"\"\r\n"
            "\"LastFileKeep\"=dword:00000001\r\n");
        // Differs from keepLast only in LastFileKeep, which is 0 here.
        const QByteArray dropLast = QByteArrayLiteral(
            "\"PosKeep\"=dword:00000000\r\n\"FontKeep\"=dword:00000000\r\n\"InitialDir\"=\"\"\r\n"
            "\"LastFileKeep\"=dword:00000000\r\n");
        QTest::addRow("argument names a file") << QByteArray() << "arg.tvl"
                                               << "arg.tvl"
                                               << "";
        // startup_opensFile replaces @HOME@ with the test's home; init has not yet made that
        // folder when this function runs.
        QTest::addRow("argument wins over the last file")
            << keepLast + "\"LastFile\"=\"@HOME@/last.tvl\"\r\n"
            << "arg.tvl"
            << "arg.tvl"
            << "";
        QTest::addRow("argument with LastFileKeep off") << dropLast << "arg.tvl"
                                                        << "arg.tvl"
                                                        << "";
        // The folder does exist, yet it is passed over without an error and the last file is
        // opened as if there were no argument.
        QTest::addRow("folder argument is ignored")
            << keepLast + "\"LastFile\"=\"@HOME@/last.tvl\"\r\n"
            << "folder"
            << "last.tvl"
            << "";
        // An argument that names nothing is passed over silently, while a last file that is gone
        // brings up an error, as a row below shows.
        QTest::addRow("missing argument is ignored")
            << keepLast + "\"LastFile\"=\"@HOME@/last.tvl\"\r\n"
            << "nothere.tvl"
            << "last.tvl"
            << "";
        QTest::addRow("leading dash is a file name") << QByteArray() << "-dash.tvl"
                                                     << "-dash.tvl"
                                                     << "";
        QTest::addRow("last file reopened") << keepLast + "\"LastFile\"=\"@HOME@/last.tvl\"\r\n"
                                            << ""
                                            << "last.tvl"
                                            << "";
        // "(untitled)" is what gets stored for a document without a name. It must not be taken for
        // a file name, or the start would end in an error.
        QTest::addRow("stored untitled opens nothing")
            << keepLast + "\"LastFile\"=\"(untitled)\"\r\n"
            << ""
            << "(untitled)"
            << "";
        // The window still comes up, empty and untitled, after the error.
        QTest::addRow("last file gone") << keepLast + "\"LastFile\"=\"@HOME@/gone.tvl\"\r\n"
                                        << ""
                                        << "(untitled)"
                                        << "Cannot open file @HOME@/gone.tvl.";
        QTest::addRow("empty last file") << keepLast + "\"LastFile\"=\"\"\r\n"
                                         << ""
                                         << "(untitled)"
                                         << "Cannot open file ";
    }

    void startup_opensFile()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, argument);
        QFETCH(QString, expectedFile);
        QFETCH(QString, expectedError);
        const QString home = m_home->path();
        // The files are made for every row, each with its own text, so the right one has to be
        // picked from several; gone.tvl and nothere.tvl are left out on purpose.
        QVERIFY(writeBytesMakingFolders(
            path(QStringLiteral("arg.tvl")), QByteArrayLiteral("from argument\r\n")));
        QVERIFY(writeBytesMakingFolders(
            path(QStringLiteral("-dash.tvl")), QByteArrayLiteral("dash\r\n")));
        QVERIFY(writeBytesMakingFolders(
            path(QStringLiteral("last.tvl")), QByteArrayLiteral("from last\r\nsecond\r\n")));
        QDir().mkpath(path(QStringLiteral("folder")));
        // An empty entry writes no settings file at all, so that row runs with the defaults.
        if (!settings.isEmpty())
            writeSettings(settings.replace("@HOME@", home.toLocal8Bit()));
        QStringList arguments;
        if (!argument.isEmpty())
            arguments << path(argument);

        auto form = makeForm(arguments);
        expectedError.replace(QStringLiteral("@HOME@"), home);
        // Compares the whole list of errors, so a second message or an unexpected one fails too.
        QCOMPARE(m_dialogs->errors,
            expectedError.isEmpty() ? QStringList() : QStringList{expectedError});
        // With no file open the window starts in edit mode; with a file it starts in use mode,
        // where the title lacks "Editing" and the Edit menu is hidden.
        if (expectedFile == QStringLiteral("(untitled)")) {
            QCOMPARE(form->settings().CurrentFileName(), expectedFile);
            QCOMPARE(form->windowTitle(), QStringLiteral("Tavrolin - Editing (untitled)"));
            QCOMPARE(form->document().items().Count(), 0);
            QVERIFY(form->document().EditMode());
        } else {
            QCOMPARE(form->settings().CurrentFileName(), path(expectedFile));
            QCOMPARE(form->windowTitle(), QStringLiteral("Tavrolin - ") + expectedFile);
            QVERIFY(!form->document().EditMode());
            QVERIFY(form->document().items().Count() > 0);
            QVERIFY(!form->findChild<QMenu *>(QStringLiteral("Edit1"))->menuAction()->isVisible());
        }
    }

    // After a failed open the document must not hold on to the name of the file that is gone, or
    // Save would create that file without asking.
    void startup_failedOpen_saveAsksForName()
    {
        writeSettings(QByteArrayLiteral("\"PosKeep\"=dword:00000000\r\n\"FontKeep\"=dword:"
                                        "00000000\r\n\"InitialDir\"=\"\"\r\n"
                                        "\"LastFileKeep\"=dword:00000001\r\n\"LastFile\"=\"")
            + path(QStringLiteral("gone.tvl")).toLocal8Bit() + QByteArrayLiteral("\"\r\n"));
        auto form = makeForm();
        QCOMPARE(m_dialogs->errors.size(), 1);
        // nullopt stands for Cancel, so Save has a dialog to show but nothing to write.
        m_dialogs->fileAnswers.append(std::nullopt);
        action(*form, "Save1")->trigger();
        QCOMPARE(m_dialogs->fileKinds(), QList<FileDialogKind>{FileDialogKind::Save});
        // Neither the failed open nor the cancelled Save may have created the file.
        QVERIFY(!QFile::exists(path(QStringLiteral("gone.tvl"))));
    }

    // --- menus ------------------------------------------------------------

    void menuTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addRow("New1") << "New1"
                              << "File1"
                              << "&New"
                              << "Ctrl+N";
        QTest::addRow("Open1") << "Open1"
                               << "File1"
                               << "&Open..."
                               << "Ctrl+O";
        QTest::addRow("Save1") << "Save1"
                               << "File1"
                               << "&Save"
                               << "Ctrl+S";
        // Ctrl+A belongs to Save As in this program; keys_whileEditing_goToTheMenu relies on it
        // even inside the editor.
        QTest::addRow("SaveAs1") << "SaveAs1"
                                 << "File1"
                                 << "Save &As..."
                                 << "Ctrl+A";
        QTest::addRow("N2") << "N2"
                            << "File1"
                            << ""
                            << "";
        QTest::addRow("Exit1") << "Exit1"
                               << "File1"
                               << "E&xit"
                               << "Alt+X";
        QTest::addRow("Undo1") << "Undo1"
                               << "Edit1"
                               << "&Undo"
                               << "Ctrl+Z";
        QTest::addRow("Redo1") << "Redo1"
                               << "Edit1"
                               << "&Redo"
                               << "Ctrl+Shift+Z";
        QTest::addRow("N3") << "N3"
                            << "Edit1"
                            << ""
                            << "";
        QTest::addRow("NewItem1") << "NewItem1"
                                  << "Edit1"
                                  << "&New Item"
                                  << "Ins";
        QTest::addRow("EditItem1") << "EditItem1"
                                   << "Edit1"
                                   << "&Edit Item"
                                   << "F2";
        QTest::addRow("Delete1") << "Delete1"
                                 << "Edit1"
                                 << "&Delete Item"
                                 << "Del";
        QTest::addRow("Paste1") << "Paste1"
                                << "Edit1"
                                << "Pa&ste"
                                << "Ctrl+V";
        QTest::addRow("N4") << "N4"
                            << "Edit1"
                            << ""
                            << "";
        QTest::addRow("MoveUp1") << "MoveUp1"
                                 << "Edit1"
                                 << "Move U&p"
                                 << "Ctrl+Up";
        QTest::addRow("MoveDown1") << "MoveDown1"
                                   << "Edit1"
                                   << "Move Do&wn"
                                   << "Ctrl+Down";
        // This one is hidden but keeps its key: copy_worksInUseModeAndSkipsEmptyItems copies with
        // Ctrl+C.
        QTest::addRow("Copy1") << "Copy1"
                               << "Edit1"
                               << "&Copy"
                               << "Ctrl+C";
        QTest::addRow("Mode") << "Mode"
                              << "View1"
                              << "&Edit Mode"
                              << "Ctrl+E";
        QTest::addRow("StayonTop1") << "StayonTop1"
                                    << "View1"
                                    << "Stay on &Top"
                                    << "Ctrl+T";
        QTest::addRow("Font1") << "Font1"
                               << "View1"
                               << "&Font..."
                               << "Ctrl+F";
        QTest::addRow("Options1") << "Options1"
                                  << "View1"
                                  << "&Options..."
                                  << "F8";
        QTest::addRow("Filter1") << "Filter1"
                                 << "View1"
                                 << "Fi&lter Items"
                                 << "Ctrl+Shift+F";
        QTest::addRow("N5") << "N5"
                            << "View1"
                            << ""
                            << "";
        QTest::addRow("InsertOnClick1") << "InsertOnClick1"
                                        << "View1"
                                        << "&Insert on Click"
                                        << "Ctrl+I";
        QTest::addRow("NextItem1") << "NextItem1"
                                   << "View1"
                                   << "&Next Item"
                                   << "F9";
        QTest::addRow("InsertOptions1") << "InsertOptions1"
                                        << "View1"
                                        << "Insert O&ptions..."
                                        << "";
        QTest::addRow("Contents1") << "Contents1"
                                   << "Help1"
                                   << "&Contents"
                                   << "F1";
        QTest::addRow("VisitHomePage1") << "VisitHomePage1"
                                        << "Help1"
                                        << "&Visit Home Page"
                                        << "";
        QTest::addRow("N1") << "N1"
                            << "Help1"
                            << ""
                            << "";
        QTest::addRow("About1") << "About1"
                                << "Help1"
                                << "&About..."
                                << "";
    }

    void menuTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        auto form = makeForm();
        QAction *item = form->findChild<QAction *>(name);
        QVERIFY(item);
        QMenu *parentMenu = form->findChild<QMenu *>(menu);
        QVERIFY(parentMenu);
        // An action that exists but sits in the wrong menu fails here; editMenu_order looks at the
        // sequence.
        QVERIFY(parentMenu->actions().contains(item));
        QCOMPARE(item->isSeparator(), caption.isEmpty());
        if (!caption.isEmpty())
            QCOMPARE(item->text(), caption);
        // PortableText gives the same key names on each platform and in each language, such as
        // "Ins" and "Del" in the rows.
        QCOMPARE(item->shortcut().toString(QKeySequence::PortableText), shortcut);
        // Copy1 is the one hidden action. The window has just started, untitled and in edit mode,
        // so the Edit menu's other entries are visible.
        QCOMPARE(item->isVisible(), name != QStringLiteral("Copy1"));
        // Redo has a second key; the menu shows the first.
        const QList<QKeySequence> second = name == QStringLiteral("Redo1")
            ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y)}
            : QList<QKeySequence>{};
        // mid(1) drops the first key, compared above. Redo1 must have Ctrl+Y left and the others
        // nothing, so an extra key added to an action by accident is noticed.
        QCOMPARE(item->shortcuts().mid(1), second);
    }

    // menuTable asks only whether an action is in its menu; this compares the full sequence,
    // separators and the hidden Copy1 included, so an entry added to the menu has to be added
    // here.
    void editMenu_order()
    {
        auto form = makeForm();
        QStringList names;
        for (QAction *item : form->findChild<QMenu *>(QStringLiteral("Edit1"))->actions())
            names << item->objectName();
        QCOMPARE(names,
            (QStringList{QStringLiteral("Undo1"), QStringLiteral("Redo1"), QStringLiteral("N3"),
                QStringLiteral("NewItem1"), QStringLiteral("EditItem1"), QStringLiteral("Delete1"),
                QStringLiteral("Paste1"), QStringLiteral("N4"), QStringLiteral("MoveUp1"),
                QStringLiteral("MoveDown1"), QStringLiteral("Copy1")}));
    }

    void menuBar_order()
    {
        auto form = makeForm();
        QStringList titles;
        for (QAction *entry : form->menuBar()->actions())
            titles << entry->text();
        QCOMPARE(titles,
            (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                QStringLiteral("&Help")}));
    }

    // Checks the whole set of mode-dependent states at the start, after one toggle and after a
    // second, which has to restore the first state completely.
    void modeStates_followEditMode()
    {
        auto form = makeForm();
        QMenu *edit = form->findChild<QMenu *>(QStringLiteral("Edit1"));
        // The comparisons return from this lambda when they fail, not from the test, so the later
        // checks still run.
        const auto check = [&](bool editMode) {
            QCOMPARE(form->document().EditMode(), editMode);
            QCOMPARE(action(*form, "Mode")->isChecked(), editMode);
            QCOMPARE(edit->menuAction()->isVisible(), editMode);
            // These commands change the items and so follow the mode; Undo and Redo also need a
            // step to work on and are checked apart.
            for (const char *name :
                {"NewItem1", "EditItem1", "Delete1", "Paste1", "MoveUp1", "MoveDown1"})
                QCOMPARE(action(*form, name)->isEnabled(), editMode);
            // Nothing to undo or redo yet.
            QVERIFY(!action(*form, "Undo1")->isEnabled());
            QVERIFY(!action(*form, "Redo1")->isEnabled());
            QVERIFY(!action(*form, "Copy1")->isVisible());
            QCOMPARE(form->listView()->isEditable(), editMode);
            QCOMPARE(form->windowTitle(),
                editMode ? QStringLiteral("Tavrolin - Editing (untitled)")
                         : QStringLiteral("Tavrolin - (untitled)"));
        };
        check(true);
        action(*form, "Mode")->trigger();
        check(false);
        action(*form, "Mode")->trigger();
        check(true);
    }

    // Changing the window flags makes Qt hide the window and create its native window anew, so
    // visibility, frame and contents could each be lost on the way.
    void stayOnTop_togglesAndKeepsTheList()
    {
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("a"), QByteArrayLiteral("b")});
        showAndFocus(*form);
        // Away from the designed place and size, as a user leaves it.
        WindowSettings &settings = form->settings();
        // These setters move and resize the window itself, as the frame comparison below shows.
        settings.setLeft(50);
        settings.setTop(60);
        settings.setWidth(400);
        settings.setHeight(320);
        QTRY_COMPARE(frame(*form), QRect(50, 60, 400, 320));
        QAction *stay = action(*form, "StayonTop1");
        QVERIFY(stay->isChecked());
        stay->trigger();
        QVERIFY(!stay->isChecked());
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Qt hides a window whose flags change, so the form has to show itself again.
        QVERIFY(form->isVisible());
        // The re-created native window keeps the frame.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE(frame(*form), QRect(50, 60, 400, 320));
        stay->trigger();
        QVERIFY(stay->isChecked());
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE(frame(*form), QRect(50, 60, 400, 320));
        QCOMPARE(form->document().items().Count(), 2);
        // Toggling is a matter of the window only; it must not make the document ask to be saved.
        QVERIFY(!form->document().Modified());
    }

    void contents_opensHelpPageBesideProgram()
    {
        auto form = makeForm();
        action(*form, "Contents1")->trigger();
        QCOMPARE(m_dialogs->openedUrls.size(), 1);
        // The program file's name with .htm for its extension (on Linux it
        // has none).
        QString program = QCoreApplication::applicationFilePath();
        // ".exe" has four characters; helpPagePathFor likewise replaces the extension and does not
        // add to it.
        if (program.endsWith(u".exe"_qs))
            program.chop(4);
        QCOMPARE(m_dialogs->openedUrls.first().toLocalFile(), program + QStringLiteral(".htm"));
        // Only a dot in the file name starts an extension. The one in the folder "t.v" has to
        // stay, where cutting at the last dot of the whole path would give /opt/t.htm.
        QCOMPARE(TForm1::helpPagePathFor(QStringLiteral("/opt/t.v/tavrolin")),
            QStringLiteral("/opt/t.v/tavrolin.htm"));
        QCOMPARE(TForm1::helpPagePathFor(QStringLiteral("/opt/tavrolin.bin")),
            QStringLiteral("/opt/tavrolin.htm"));
        QCOMPARE(TForm1::helpPagePathFor(QStringLiteral("C:/Program Files/Tavrolin/tavrolin.exe")),
            QStringLiteral("C:/Program Files/Tavrolin/tavrolin.htm"));
        QVERIFY(m_dialogs->errors.isEmpty());
    }

    // The help page in the program's language where there is one beside
    // the English page; the English page otherwise.
    void helpPage_inTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("shown");
        const QStringList both{u"tavrolin.htm"_qs, u"tavrolin.de.htm"_qs};
        QTest::addRow("German") << "tavrolin"
                                << "de" << both << "tavrolin.de.htm";
        // The extension goes before the language is put in: tavrolin.exe leads to tavrolin.de.htm.
        QTest::addRow("German, .exe") << "tavrolin.exe"
                                      << "de" << both << "tavrolin.de.htm";
        QTest::addRow("English") << "tavrolin"
                                 << "" << both << "tavrolin.htm";
        // `both` has no Japanese page, so the English one is the answer.
        QTest::addRow("Japanese, no page") << "tavrolin"
                                           << "ja" << both << "tavrolin.htm";
        // A slash at the end tells the test to make a folder of that name; a folder is no page,
        // even when the name fits.
        QTest::addRow("German page is a folder")
            << "tavrolin"
            << "de" << QStringList{u"tavrolin.htm"_qs, u"tavrolin.de.htm/"_qs} << "tavrolin.htm";
    }

    void helpPage_inTheUsersLanguage()
    {
        QFETCH(QString, program);
        QFETCH(QString, language);
        QFETCH(QStringList, pages);
        QFETCH(QString, shown);
        const QString folder = path(u"help"_qs);
        QVERIFY(QDir().mkpath(folder));
        for (const QString &page : std::as_const(pages)) {
            if (page.endsWith(u'/'))
                QVERIFY(QDir(folder).mkpath(page));
            else
                QVERIFY(writeBytes(folder + u'/' + page, QByteArrayLiteral("<html></html>")));
        }
        // The program file itself is not created, so the answer can depend only on its path and on
        // the pages beside it.
        QCOMPARE(TForm1::helpPagePathFor(folder + u'/' + program, language), folder + u'/' + shown);
    }

    // --- commands -----------------------------------------------------------

    void saveAs_addsExtensionAndWrites()
    {
        // The extension is added, not exchanged: work.txt becomes work.txt.tvl. The window stays
        // in edit mode after saving, unlike after opening, so its title keeps "Editing".
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("x")});
        m_dialogs->fileAnswers.append(path(QStringLiteral("work.txt")));
        action(*form, "SaveAs1")->trigger();
        QCOMPARE(form->settings().CurrentFileName(), path(QStringLiteral("work.txt.tvl")));
        QCOMPARE(readBytes(path(QStringLiteral("work.txt.tvl"))), QByteArrayLiteral("x\r\n"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Tavrolin - Editing work.txt.tvl"));
    }

    // The real Open and Save As dialogs. Each use makes a new dialog (a
    // kept one leaves its completion list behind, taking the window's keys)
    // that shows what the kept one showed: the first filter at first use and
    // then the one last chosen, the folder of the settings or else the one
    // last visited, and the name last chosen in that dialog.
    void fileDialogs_madeAfreshShowWhatWasChosen()
    {
        const QString lists = path(QStringLiteral("lists"));
        const QString elsewhere = path(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(lists));
        QVERIFY(QDir().mkpath(elsewhere));
        // The window's own dialogs: the real ones.
        auto form = std::make_unique<TForm1>(QStringList{QCoreApplication::applicationFilePath()});
        const QStringList filters{u"Tavrolin (*.tvl)"_qs, u"Text File (*.txt)"_qs};
        std::optional<QString> chosen;
        const auto save = [&] { chosen = form->executeSaveDialog(); };
        const auto open = [&] { chosen = form->executeOpenDialog(); };

        // The first use: the dialog is read in its initial state, then left with the text filter,
        // the folder `lists` and the name first.txt for the next one to show.
        FileDialogSeen seen
            = runFileDialog(save, lists + u"/first.txt"_qs, u"Text File (*.txt)"_qs, lists);
        QCOMPARE(seen.objectName, u"SaveDialog1"_qs);
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(seen.nameFilters, filters);
        QCOMPARE(seen.nameFilter, filters.first());
        QCOMPARE(seen.name, QString());
        // The name comes back as chosen. Adding .tvl is not the dialog's part;
        // saveAs_addsExtensionAndWrites sees that happen in the command.
        QCOMPARE(chosen, std::optional<QString>(lists + u"/first.txt"_qs));
        // The used dialog must be gone by the time the call returns, not merely hidden.
        QVERIFY(form->findChildren<QFileDialog *>().isEmpty());

        // Cancelled, so that this use shows what the first one left behind: filter, folder and the
        // bare name first.txt.
        seen = runFileDialog(save, std::nullopt);
        QCOMPARE(seen.nameFilter, filters.last());
        QCOMPARE(seen.folder, lists);
        QCOMPARE(seen.name, u"first.txt"_qs);
        QCOMPARE(chosen, std::nullopt);
        QVERIFY(form->findChildren<QFileDialog *>().isEmpty());

        // The open dialog keeps its own; the settings' folder comes first.
        form->settings().setOpenDialogInitialDir(elsewhere);
        // The open dialog begins with the first filter although the save dialog now has the
        // second. It is sent to `lists`, away from the folder of the settings.
        seen = runFileDialog(open, lists + u"/missing.tvl"_qs, QString(), lists);
        QCOMPARE(seen.objectName, u"OpenDialog1"_qs);
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.nameFilter, filters.first());
        QCOMPARE(seen.folder, elsewhere);
        // The file does not exist, yet its name is returned; finding that out is left to the
        // opening.
        QCOMPARE(chosen, std::optional<QString>(lists + u"/missing.tvl"_qs));
        seen = runFileDialog(open, std::nullopt);
        // The dialog was last in `lists`, but the settings name a folder, and that one is shown
        // again.
        QCOMPARE(seen.folder, elsewhere);
        QCOMPARE(seen.name, u"missing.tvl"_qs);
        QVERIFY(form->findChildren<QFileDialog *>().isEmpty());
    }

    void saveError_isShownWithPeriod()
    {
        auto form = makeForm();
        // The folders in this path do not exist, so the file cannot be created. The document has
        // no name yet, so Save asks for one and takes this answer.
        m_dialogs->fileAnswers.append(path(QStringLiteral("missing/dir/x.tvl")));
        action(*form, "Save1")->trigger();
        QCOMPARE(m_dialogs->errors,
            QStringList{QStringLiteral("Cannot create file ")
                + path(QStringLiteral("missing/dir/x.tvl")) + u'.'});
    }

    void openCommand_opensInUseModeAndClearsSelection()
    {
        QVERIFY(writeBytesMakingFolders(
            path(QStringLiteral("list.tvl")), QByteArrayLiteral("one\r\ntwo\r\n")));
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("old")});
        // Selects a row first; without it the two selection checks at the end would hold anyway.
        form->listView()->selectRow(0);
        m_dialogs->fileAnswers.append(path(QStringLiteral("list.tvl")));
        action(*form, "Open1")->trigger();
        QCOMPARE(form->document().items().Count(), 2);
        QCOMPARE(form->windowTitle(), QStringLiteral("Tavrolin - list.tvl"));
        QCOMPARE(form->selectedIndex(), -1);
        // The current row is separate from the selection in Qt, so it has to be cleared as well.
        QVERIFY(!form->listView()->currentIndex().isValid());
    }

    void delete_asksAndRebuildsWithoutSelection()
    {
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("one"), QByteArrayLiteral("two")});
        showAndFocus(*form);
        form->listView()->selectRow(1);
        // Sets the keyboard position along with the selection, as a click would, so that both have
        // to be dealt with when the row goes.
        form->listView()->setCurrentIndex(form->model()->index(1, 0));
        // true answers Yes; the fake records the question as its kind, a bar and the text.
        m_dialogs->answers.append(true);
        QTest::keyClick(form->listView(), Qt::Key_Delete);
        QCOMPARE(m_dialogs->questions, QStringList{QStringLiteral("Warning|Delete \"two\"?")});
        QCOMPARE(form->document().items().Count(), 1);
        QCOMPARE(form->selectedIndex(), -1);
        // Nothing is selected; the keyboard position is on the item that took
        // the deleted one's place, for screen readers and the next Down.
        QCOMPARE(form->listView()->focusedRow(), 0);
        QVERIFY(form->document().Modified());
    }

    void editInPlace_commitsThroughDocument()
    {
        auto form = makeForm();
        showAndFocus(*form);
        // Ins adds an item with the text "(edit)" and opens the editor on it at once.
        QTest::keyClick(form->listView(), Qt::Key_Insert);
        QCOMPARE(form->document().items().Count(), 1);
        QVERIFY(form->isEditing());
        QLineEdit *line = editor(*form);
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("(edit)"));
        // The result is "hello" without remains of "(edit)", so the editor opens with its text
        // selected and typing replaces it.
        QTest::keyClicks(line, QStringLiteral("hello"));
        QTest::keyClick(line, Qt::Key_Return);
        // The editor closes through the event loop, so its end is waited for before the item is
        // read.
        QTRY_VERIFY(!form->isEditing());
        QCOMPARE(form->document().items().Get(0), QByteArrayLiteral("hello"));
        // Esc keeps "(edit)".
        QTest::keyClick(form->listView(), Qt::Key_Insert);
        QTest::keyClicks(editor(*form), QStringLiteral("zzz"));
        QTest::keyClick(editor(*form), Qt::Key_Escape);
        QTRY_VERIFY(!form->isEditing());
        // Esc drops the typed "zzz" but not the item, which had been added before the editor
        // opened.
        QCOMPARE(form->document().items().Get(1), QByteArrayLiteral("(edit)"));
        // The width has to fit the stored texts, not the "zzz" that was typed and dropped.
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
    }

    // --- the menu-first key rule -------------------------------------------

    void keys_useMode_itemKeysDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addRow("Ins") << int(Qt::Key_Insert);
        QTest::addRow("F2") << int(Qt::Key_F2);
        QTest::addRow("Del") << int(Qt::Key_Delete);
    }

    // In use mode the three keys must not add, edit or delete. The checks cover one key each: the
    // count for Ins, the editor for F2 and the question for Del.
    void keys_useMode_itemKeysDoNothing()
    {
        QFETCH(int, key);
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("one")});
        action(*form, "Mode")->trigger();
        showAndFocus(*form);
        // With a row selected F2 and Del have an item to work on, so it is the mode alone that
        // stops them.
        form->listView()->selectRow(0);
        QTest::keyClick(form->listView(), Qt::Key(key));
        QCOMPARE(form->document().items().Count(), 1);
        QVERIFY(!form->isEditing());
        QVERIFY(m_dialogs->questions.isEmpty());
    }

    // The window's menu takes these keys even while the line editor has the focus. Each press is
    // arranged so that the editor, had it received the key, would leave a visible trace.
    void keys_whileEditing_goToTheMenu()
    {
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("stored text")});
        showAndFocus(*form);
        form->listView()->selectRow(0);
        form->editItem(0);
        QLineEdit *line = editor(*form);
        QVERIFY(line);
        line->setText(QStringLiteral("typed"));
        // With the cursor at the start, a Del that reached the editor would turn "typed" into
        // "yped".
        line->setCursorPosition(0);
        // Del: Delete Item, which does nothing while editing; the editor keeps its text.
        QTest::keyClick(line, Qt::Key_Delete);
        QCOMPARE(line->text(), QStringLiteral("typed"));
        QVERIFY(m_dialogs->questions.isEmpty());
        QCOMPARE(form->document().items().Count(), 1);
        // Ctrl+C: the stored text of the selected item, not the editor's.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardBytes(), QByteArrayLiteral("stored text"));
        // Ctrl+A: Save As, not select-all.
        line->setCursorPosition(2);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_dialogs->fileKinds(), QList<FileDialogKind>{FileDialogKind::Save});
        QCOMPARE(line->selectedText(), QString());
    }

    // Undo and Redo name their step, work in edit mode only, and take
    // their keys from the list: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y.
    void undoRedo_itemsAndKeys()
    {
        auto form = makeForm();
        showAndFocus(*form);
        QAction *undo = action(*form, "Undo1");
        QAction *redo = action(*form, "Redo1");
        // The index -1 puts the text at the end of the list.
        form->document().InsertDroppedText(-1, QByteArrayLiteral("salt & pepper"));
        // In a menu text a single & marks the mnemonic, so the one in the item has to be doubled
        // to appear as itself.
        QCOMPARE(undo->text(), QStringLiteral("&Undo Drop \"salt && pepper\""));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(redo->text(), QStringLiteral("&Redo"));

        action(*form, "Mode")->trigger();
        QVERIFY(!undo->isEnabled());
        QTest::keyClick(form->listView(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->document().items().Count(), 1); // use mode: swallowed
        action(*form, "Mode")->trigger();
        QVERIFY(undo->isEnabled());

        QTest::keyClick(form->listView(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->document().items().Count(), 0);
        // Undoing the only change brings back the unmodified state, so closing would not ask to
        // save.
        QVERIFY(!form->document().Modified());
        // With no step left the caption goes back to the plain word, and the step's name moves
        // over to Redo.
        QCOMPARE(undo->text(), QStringLiteral("&Undo"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->text(), QStringLiteral("&Redo Drop \"salt && pepper\""));
        QTest::keyClick(form->listView(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(form->document().items().Count(), 1);
        // Redo also selects the item it brings back.
        QCOMPARE(form->selectedIndex(), 0);
        QVERIFY(form->document().Modified());
        // This pair undoes and redoes once more, this time with Ctrl+Shift+Z, so the count ends at
        // 1 again.
        QTest::keyClick(form->listView(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(form->listView(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->document().items().Count(), 1);
        QVERIFY(m_dialogs->questions.isEmpty());
    }

    // In the in-place editor Ctrl+Z and Ctrl+Shift+Z are the editor's own;
    // Ctrl+Y stays the menu's, and Redo does nothing under an open editor.
    void undoKeys_inEditor_actOnTheEditorText()
    {
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("stored")});
        showAndFocus(*form);
        // Drops an item and takes it back, which leaves a redo step waiting. Were Ctrl+Y to act
        // below, the count would rise from 1 to 2.
        form->document().InsertDroppedText(-1, QByteArrayLiteral("dropped"));
        form->document().Undo1Click(); // a step to redo
        form->listView()->selectRow(0);
        form->editItem(0);
        QLineEdit *line = editor(*form);
        QVERIFY(line);
        // Puts the cursor behind the text and drops the selection, so that typing adds to "stored"
        // and does not replace it.
        line->setCursorPosition(line->text().size());
        QTest::keyClicks(line, QStringLiteral("abc"));
        QCOMPARE(line->text(), QStringLiteral("storedabc"));
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        // The line editor takes the three letters back in one step.
        QCOMPARE(line->text(), QStringLiteral("stored"));
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(line->text(), QStringLiteral("storedabc"));
        QTest::keyClick(line, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("storedabc"));
        QCOMPARE(form->document().items().Count(), 1);
        // The redo step is still there: the key was turned down and did not use it up.
        QVERIFY(action(*form, "Redo1")->isEnabled());
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!form->isEditing());
        QCOMPARE(form->document().items().Get(0), QByteArrayLiteral("storedabc"));
        // The confirmed edit is one step, undone from the list.
        QTest::keyClick(form->listView(), Qt::Key_Z, Qt::ControlModifier);
        // Three typed letters and the editor's own undo and redo count as a single edit for the
        // document.
        QCOMPARE(form->document().items().Get(0), QByteArrayLiteral("stored"));
    }

    // Ctrl+Up and Ctrl+Down carry the selected item along, selected and
    // focused, so that the next press moves it further.
    void moveKeys_carryTheSelectedItem()
    {
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("a"), QByteArrayLiteral("b"), QByteArrayLiteral("c")});
        showAndFocus(*form);
        form->listView()->selectRow(0);
        // The order goes from a, b, c to b, a, c and then to b, c, a; the second press works only
        // because the selection went along with the item.
        QTest::keyClick(form->listView(), Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(form->listView(), Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(
            form->listView(), Qt::Key_Down, Qt::ControlModifier); // at the bottom: nothing
        QCOMPARE(form->document().items().Get(2), QByteArrayLiteral("a"));
        QCOMPARE(form->selectedIndex(), 2);
        QCOMPARE(form->listView()->focusedRow(), 2);
        // Back up by one, to b, a, c.
        QTest::keyClick(form->listView(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(form->document().items().Get(1), QByteArrayLiteral("a"));
        QCOMPARE(form->selectedIndex(), 1);
        QVERIFY(form->document().Modified());
        QCOMPARE(action(*form, "Undo1")->text(), QStringLiteral("&Undo Move \"a\""));

        action(*form, "Mode")->trigger();
        QTest::keyClick(form->listView(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(form->document().items().Get(1), QByteArrayLiteral("a")); // use mode: nothing
    }

    void copy_worksInUseModeAndSkipsEmptyItems()
    {
        auto form = makeForm();
        // Valid UTF-8 up to the byte \xff, which does not occur in UTF-8, so the text as a whole
        // is not UTF-8 and has to be decoded in another way.
        const QByteArray raw("caf\xc3\xa9 \xff raw");
        fill(*form, {raw, QByteArray()});
        action(*form, "Mode")->trigger();
        showAndFocus(*form);
        form->listView()->selectRow(0);
        QTest::keyClick(form->listView(), Qt::Key_C, Qt::ControlModifier);
        // Not UTF-8: other programs read the text as the list shows it;
        // Tavrolin's own type carries the bytes.
        QCOMPARE(clipboardBytes(), decodeItemText(raw).toUtf8());
        // The item's own type returns the bytes unchanged, while the plain text above is converted
        // to UTF-8.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(tavrolinItemMimeType()), raw);
        form->listView()->selectRow(1);
        QTest::keyClick(form->listView(), Qt::Key_C, Qt::ControlModifier);
        // Copying the empty item leaves the clipboard alone, so it still holds the first item.
        QCOMPARE(clipboardBytes(), decodeItemText(raw).toUtf8());
    }

    void keys_editModeToggleAndEditItem()
    {
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("one")});
        showAndFocus(*form);
        QTest::keyClick(form->listView(), Qt::Key_F2);
        QVERIFY(!form->isEditing()); // nothing selected
        form->listView()->selectRow(0);
        QTest::keyClick(form->listView(), Qt::Key_F2);
        QVERIFY(form->isEditing());
        QTest::keyClick(editor(*form), Qt::Key_Escape);
        QTRY_VERIFY(!form->isEditing());
        // Ctrl+E has to work in use mode too, or there would be no way back by keyboard.
        QTest::keyClick(form->listView(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!form->document().EditMode());
        QTest::keyClick(form->listView(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(form->document().EditMode());
    }

    // --- font and column ----------------------------------------------------

    void font_selectsFirstItemAndRefitsColumn()
    {
        auto form = makeForm();
        fill(
            *form, {QByteArrayLiteral("short"), QByteArrayLiteral("the longest item of them all")});
        // Selects the second row so that the move to the first one after the font change can be
        // seen.
        form->listView()->selectRow(1);
        // Taken before the change: the larger font has to widen the column, and the exact width is
        // compared at the end.
        const int before = form->listView()->columnWidth(0);
        const QFont shown = form->font();
        QFont bigger = shown;
        bigger.setPointSize(24);
        m_dialogs->fontAnswers.append(bigger);
        action(*form, "Font1")->trigger();
        // The dialog starts from the window's font.
        QCOMPARE(m_dialogs->fontRequests, QList<QFont>{shown});
        QCOMPARE(form->settings().fontSize(), 24);
        QCOMPARE(form->listView()->font().pointSize(), 24);
        QCOMPARE(form->selectedIndex(), 0);
        QCOMPARE(form->document().items().Count(), 2);
        // The font is a setting and not part of the list, so the document stays unmodified.
        QVERIFY(!form->document().Modified());
        QVERIFY(form->listView()->columnWidth(0) > before);
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
    }

    void font_cancelled_changesNothing()
    {
        auto form = makeForm();
        fill(*form, {QByteArrayLiteral("one"), QByteArrayLiteral("two")});
        form->listView()->selectRow(1);
        const QFont before = form->font();
        // nullopt stands for Cancel: font and selection have to stay, unlike after a chosen font,
        // which selects the first item.
        m_dialogs->fontAnswers.append(std::nullopt);
        action(*form, "Font1")->trigger();
        QCOMPARE(form->font(), before);
        QCOMPARE(form->selectedIndex(), 1);
    }

    // Compares the column with a fresh measurement after each kind of change. Growing is the easy
    // part; when the widest text is shortened or deleted, the next widest has to be found.
    void column_staysExactThroughChanges()
    {
        auto form = makeForm();
        ItemList &items = form->document().items();
        items.Add(QByteArrayLiteral("a"));
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
        items.Add(QByteArrayLiteral("a rather long text for an item"));
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
        // Shortens what was the widest text, so the column has to shrink.
        form->document().ListView1Edited(1, QStringLiteral("mid"));
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
        // This becomes the widest text. Moving it must not lose its width, and the comparison
        // comes only after both steps.
        items.Insert(0, QByteArrayLiteral("WWWWWWWWWWWWWWWWWWWW"));
        form->document().MoveItem(0, 2);
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
        items.Delete(2);
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
        items.Clear();
        // With no items left, the column has its fixed part only.
        QCOMPARE(form->listView()->columnWidth(0), exactColumnWidth(*form));
    }

    // --- shutdown -------------------------------------------------------------

    void close_data()
    {
        QTest::addColumn<bool>("viaExit");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("expectTerminate");
        QTest::addRow("close, No") << false << false << true;
        // No file answer is queued for this row, so the Save dialog that follows the Yes ends like
        // a cancelled one and the window stays.
        QTest::addRow("close, Yes then cancel") << false << true << false;
        QTest::addRow("Exit, No") << true << false << true;
        QTest::addRow("Exit, Yes then cancel") << true << true << false;
    }

    void close()
    {
        QFETCH(bool, viaExit);
        QFETCH(bool, answerYes);
        QFETCH(bool, expectTerminate);
        auto form = makeForm();
        showAndFocus(*form);
        // Goes through the document's command and not through fill, because the list has to be
        // Modified for the question to come up.
        form->document().AddNewItem();
        QTest::keyClick(editor(*form), Qt::Key_Return);
        QTRY_VERIFY(!form->isEditing());
        m_dialogs->answers.append(answerYes);
        if (viaExit)
            QTest::keyClick(form->listView(), Qt::Key_X, Qt::AltModifier);
        else
            form->close();
        QCOMPARE(m_dialogs->questions, QStringList{QStringLiteral("Warning|Save (untitled)?")});
        QCOMPARE(form->terminateRequested(), expectTerminate);
        // Closing hides the window when it goes through. Exit only asks for the end of the
        // program, so the window is still visible then, as it is after a cancelled close.
        QCOMPARE(form->isVisible(), !expectTerminate || viaExit);
        // Only a Yes leads on to the Save dialog, and to one of them, not two.
        QCOMPARE(m_dialogs->fileKinds().size(), answerYes ? 1 : 0);
        // Nothing was written in any of the rows, so the changes still count as unsaved.
        QVERIFY(form->document().Modified());
    }

    void destroy_storesSettingsOnce()
    {
        QVERIFY(writeBytesMakingFolders(
            path(QStringLiteral("list.tvl")), QByteArrayLiteral("one\r\n")));
        {
            auto form = makeForm({path(QStringLiteral("list.tvl"))});
            // Opening a list does not store its name yet; that is left to the destruction of the
            // form, after which the value has to be there.
            QVERIFY(!QFile::exists(settingsPath())
                || !readBytes(settingsPath()).contains("LastFile\"="));
        }
        const QByteArray stored = readBytes(settingsPath());
        QVERIFY2(stored.contains(QByteArray(QByteArrayLiteral("\"LastFile\"=\"")
                     + path(QStringLiteral("list.tvl")).toLocal8Bit())),
            stored.constData());
        QVERIFY(m_dialogs->errors.isEmpty());
    }

    // The session manager's save-yourself, SIGTERM and SIGHUP all end in
    // logOff().
    void logOff_keepsUnsavedItemsAndStoresSettings_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<QString>("keptIn"); // "lists", "data" or empty: nothing kept
        QTest::addColumn<QByteArray>("keptBytes");
        // \xe9 on its own is not UTF-8, so the row also shows that items are kept byte for byte
        // and not converted.
        QTest::addRow("list, unsaved items: kept beside it")
            << true << true << false << "lists" << QByteArray("one\r\ncaf\xe9 two\r\n");
        QTest::addRow("untitled: kept in the data folder")
            << false << true << false << "data" << QByteArray("caf\xe9 two\r\n");
        QTest::addRow("list's folder gone: kept in the data folder")
            << true << true << true << "data" << QByteArray("one\r\ncaf\xe9 two\r\n");
        QTest::addRow("nothing unsaved: nothing kept")
            << true << false << false << QString() << QByteArray();
    }

    void logOff_keepsUnsavedItemsAndStoresSettings()
    {
        QFETCH(bool, named);
        QFETCH(bool, modified);
        QFETCH(bool, folderGone);
        QFETCH(QString, keptIn);
        QFETCH(QByteArray, keptBytes);
        const QString list = path(QStringLiteral("lists/list.tvl"));
        const QString dataFolder = path(QStringLiteral("data/Morvane/Tavrolin"));
        // Made in the untitled row as well, where it has to stay as it is like a list that was
        // opened.
        QVERIFY(writeBytesMakingFolders(list, QByteArrayLiteral("one\r\n")));
        auto form = makeForm(named ? QStringList{list} : QStringList{});
        if (modified)
            form->document().InsertDroppedText(-1, QByteArrayLiteral("caf\xe9 two"));
        // Removed only after the form has opened the list, so the document still has the name of a
        // file whose folder is gone.
        if (folderGone)
            QVERIFY(QDir(path(QStringLiteral("lists"))).removeRecursively());

        // Nobody may be there to read a message box: what happened goes to the log.
        const QString listShown = named ? list : QStringLiteral("(untitled)");
        if (folderGone)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^Cannot keep the unsaved items of %1 beside "
                                                  "it: .+\\. They go to %2 instead$")
                                       .arg(QRegularExpression::escape(list),
                                           QRegularExpression::escape(dataFolder))));
        if (!keptIn.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(
                    QStringLiteral("^The session ends: the unsaved items of %1 were kept in %2/")
                        .arg(QRegularExpression::escape(listShown),
                            QRegularExpression::escape(path(keptIn)))));
        form->logOff();
        QVERIFY(m_dialogs->questions.isEmpty());
        QVERIFY(m_dialogs->errors.isEmpty());
        QVERIFY(form->terminateRequested());
        const QByteArray stored = readBytes(settingsPath());
        // The list's name is stored even when its folder is gone.
        const QByteArray lastFile = QByteArray("\"LastFile\"=\"")
            + (named ? list.toLocal8Bit() : QByteArrayLiteral("(untitled)")) + '"';
        QVERIFY2(stored.contains(lastFile), stored.constData());
        if (!folderGone)
            QCOMPARE(readBytes(list), QByteArrayLiteral("one\r\n"));

        const QStringList pattern{QStringLiteral("*.unsaved-*")};
        QStringList kept;
        // Looks in both folders, so that a copy in the wrong place, or one in each, is found too.
        for (const QString &folder : {path(QStringLiteral("lists")), dataFolder}) {
            for (const QFileInfo &info : QDir(folder).entryInfoList(pattern, QDir::Files))
                kept.append(info.filePath());
        }
        if (keptIn.isEmpty()) {
            QCOMPARE(kept, QStringList());
        } else {
            QCOMPARE(kept.size(), 1);
            QVERIFY2(kept.first().startsWith(path(keptIn)), qPrintable(kept.first()));
            QCOMPARE(readBytes(kept.first()), keptBytes);
        }

        // Once: neither a second session end nor the destruction keeps or
        // stores anything again.
        form->logOff();
        // Removed so that a second writing by the destruction would show: the file would be back.
        QVERIFY(QFile::remove(settingsPath()));
        form.reset();
        QVERIFY(!QFile::exists(settingsPath()));
        int keptNow = 0;
        for (const QString &folder : {path(QStringLiteral("lists")), dataFolder})
            keptNow += int(QDir(folder).entryList(pattern, QDir::Files).size());
        // The second logOff and the destruction must not have added another kept file.
        QCOMPARE(keptNow, kept.size());

        // The next start says where the items are, and only the next one.
        auto next = makeForm();
        const QStringList expected = keptIn.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral("The unsaved items of %1 were kept in %2 when the "
                                         "session ended.")
                              .arg(listShown, kept.value(0))};
        QCOMPARE(m_dialogs->errors, expected);
        // Destroyed before the next one is made; a plain assignment would build the new form while
        // the old one still exists.
        next.reset();
        m_dialogs->errors.clear();
        // The message was shown once and must not come again.
        next = makeForm();
        QCOMPARE(m_dialogs->errors, QStringList());
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the code moc generates for it is
// included below, after the definition.
QTEST_MAIN(TForm1Test)
#include "TForm1Test.moc"

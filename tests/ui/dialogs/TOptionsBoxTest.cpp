/*
 * Runs the options dialog against a fake settings window and checks its layout, its texts, and
 * what each way of closing it changes. Before every test, init() builds a throwaway home directory
 * and a visible host window, so that the New-menu entry is a file inside that directory. A modal
 * dialog blocks its caller, so the tests queue a zero-delay timer first; it fires inside the
 * dialog's own event loop, clicks there, and closes the box. Afterwards the outcome is read from
 * the host's flags and write counter, from the errors its fake dialogs collected, and from the
 * entry file.
 */
#include "ui/dialogs/TOptionsBox.h"
#include "FakeDesktopDialogs.h"
#include "FakeSettingsWindow.h"
#include "LongerTexts.h"
#include "WidgetPlacement.h"
#include "settings/DesktopRegistration.h"
#include "ui/common/DesktopDialogsHolder.h"
#include "ui/dialogs/ModalResult.h"
#include "ui/dialogs/TRadioGroup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tavrolin;

namespace {

// The window that owns the dialog: the dialog's errors are shown through
// its dialogs.
class HostWindow
    : public QWidget
    , public DesktopDialogsHolder
{
public:
    // Mutable because desktopDialogs() is const yet hands out a non-const reference; the tests
    // read the collected errors straight from here.
    mutable test::FakeDesktopDialogs dialogs;
    DesktopDialogs &desktopDialogs() const override { return dialogs; }
};

// The window's settings as the dialog sees them, counting the flag writes,
// and the help command.
class FakeHost : public FakeSettingsWindow
{
public:
    HostWindow window;
    // References to the base's own settings. A test assigns through them to set a starting state
    // without calling a setter, so flagWrites stays 0 until the dialog itself writes.
    bool &posKeep = s.posKeep;
    bool &fontKeep = s.fontKeep;
    int helpOpened = 0;
    // Counts setter calls, not changed values: OK on unchanged choices still gives 2, and leaving
    // without OK must give 0.
    int flagWrites = 0;

    void setPosKeep(bool value) override
    {
        posKeep = value;
        ++flagWrites;
    }
    void setFontKeep(bool value) override
    {
        fontKeep = value;
        ++flagWrites;
    }
    // The callback captures this host, so it must not be called after cleanup() has destroyed the
    // host. The dialogs in these tests are gone by then.
    std::function<void()> openHelpPage()
    {
        return [this] { ++helpOpened; };
    }
};

// The first three leave the dialog without applying, the last two accept it.
enum class CloseBy { CancelButton, Escape, CloseBox, OkButton, Enter };

// Sends real mouse and key events instead of calling accept or reject, so the button wiring and
// key handling are tested too. Escape goes to the box itself, Return to the OK button.
void closeBy(TOptionsBox *box, CloseBy how)
{
    switch (how) {
    case CloseBy::CancelButton:
        QTest::mouseClick(box->ButtonCancel, Qt::LeftButton);
        break;
    case CloseBy::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case CloseBy::CloseBox:
        box->close();
        break;
    case CloseBy::OkButton:
        QTest::mouseClick(box->ButtonOK, Qt::LeftButton);
        break;
    case CloseBy::Enter:
        QTest::keyClick(box->ButtonOK, Qt::Key_Return);
        break;
    }
}

} // namespace

// Lets the test tables hold CloseBy values. The macro has to stand at global scope, hence after
// the unnamed namespace is closed, and before the first addColumn<CloseBy>.
Q_DECLARE_METATYPE(CloseBy)

class TOptionsBoxTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() and cleanup() around every test function and around every row of a data
    // table, so no entry, flag or error carries over from one row to the next.
    void init();
    void cleanup();

    void dialog_hasItsDesignedLayout();
    void longerTexts_growTheDialog();
    void newMenuCaption_namesTheDesktopsFileManager_data();
    void newMenuCaption_namesTheDesktopsFileManager();
    void activate_showsCurrentChoices_data();
    void activate_showsCurrentChoices();
    void leaveWithoutOk_appliesNothing_data();
    void leaveWithoutOk_appliesNothing();
    void ok_appliesEveryChoice_data();
    void ok_appliesEveryChoice();
    void ok_writesTheEntryEvenWhenUnchanged();
    void helpTwiceThenCancel_opensHelpTwiceAndAppliesNothing();
    void entryCannotBeWritten_errorShownAndDialogCloses();
    void templatesNotConfigured_includeUsesHomeTemplates();
    void noTemplatesFolder_includeNotOfferedAndSaysWhy_data();
    void noTemplatesFolder_includeNotOfferedAndSaysWhy();

private:
    // Replaces user-dirs.dirs with `lines`, and removes ~/Templates.
    void setUserDirs(const QByteArray &lines);
    // Runs ShowOptions and, once the dialog is up, `act` on it. A dialog
    // that `act` leaves open is closed, so that a failing check cannot hang.
    void showOptions(const std::function<void(TOptionsBox *)> &act);
    // Puts the entry into the wanted state and checks that it took effect. A failed check returns
    // only from this helper; the test is marked failed, but its body goes on.
    void setEntry(bool present);
    bool entryExists() const { return QFile::exists(newMenuEntryPath()); }

    // The directory is deleted from disk along with this object, and with it any entry a test
    // wrote.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<FakeHost> m_host;
    // Set by showOptions() once it has found the dialog, and cleared in init(), which suits one
    // showOptions() call per test.
    bool m_dialogSeen = false;
};

// Points the home and XDG variables into the new directory before anything asks for the entry's
// path. The two unset variables would otherwise bring in values from the session that runs the
// tests.
void TOptionsBoxTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    const QString home = m_home->path();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + u"/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + u"/.local/share"));
    qunsetenv("XDG_TEMPLATES_DIR");
    qunsetenv("XDG_CURRENT_DESKTOP");
    QVERIFY(QDir(home).mkpath(u".config"_qs));
    QVERIFY(QDir(home).mkpath(u"Templates"_qs));
    QFile dirs(home + u"/.config/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n");
    dirs.close();
    // Stops the test before it starts if the entry would land outside the throwaway home; QTest
    // skips the test function when init() fails.
    QVERIFY(newMenuEntryPath().startsWith(home + u"/Templates/"));

    m_host = std::make_unique<FakeHost>();
    // Placed near the top left corner, with its centre at about (190, 190), so that a dialog
    // centred on the screen can be told from one centred on this window.
    m_host->window.setGeometry(30, 40, 320, 300);
    m_host->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host->window));
    m_dialogSeen = false;
}

void TOptionsBoxTest::cleanup()
{
    // The window goes before the directory, the reverse of how init() made them.
    m_host.reset();
    m_home.reset();
}

// The timer is queued before ShowOptions blocks, so it fires once the dialog's event loop runs.
// Because ShowOptions returns only after the dialog has closed, `act` may capture the caller's
// locals by reference.
void TOptionsBoxTest::showOptions(const std::function<void(TOptionsBox *)> &act)
{
    QTimer::singleShot(0, this, [this, act] {
        auto *box = qobject_cast<TOptionsBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        m_dialogSeen = true;
        // Becomes null if the box is deleted while `act` runs, so the check after it does not
        // touch a freed dialog.
        QPointer<TOptionsBox> guard = box;
        act(box);
        // A failed QVERIFY or QCOMPARE inside `act` leaves only that lambda, with the dialog still
        // open. Ending it here lets ShowOptions return and the failure be reported.
        if (guard && guard->isVisible())
            guard->done(99);
    });
    ShowOptions(*m_host, m_host->openHelpPage(), &m_host->window);
    QVERIFY2(m_dialogSeen, "the dialog did not come up modally");
    // Freed when closed: no dialog object lives on.
    QVERIFY(m_host->window.findChildren<TOptionsBox *>().isEmpty());
}

void TOptionsBoxTest::setEntry(bool present)
{
    SetNewMenuEntry(present);
    QCOMPARE(HasNewMenuEntry(), present);
}

void TOptionsBoxTest::dialog_hasItsDesignedLayout()
{
    // Built but never shown: the sizes, captions and flags checked here must come from the
    // constructor alone.
    TOptionsBox box(*m_host, m_host->openHelpPage(), &m_host->window);
    QCOMPARE(box.objectName(), u"OptionsBox"_qs);
    QCOMPARE(box.windowTitle(), u"Tavrolin Options"_qs);
    QCOMPARE(box.size(), QSize(298, 218));
    QCOMPARE(box.minimumSize(), box.maximumSize()); // not resizable
    QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(box.windowFlags()
        & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowContextHelpButtonHint)));
    // family() gives the name that was asked for, even where that font is not installed. The size
    // is in pixels, so it does not vary with the screen's resolution.
    QCOMPARE(box.font().family(), u"MS Sans Serif"_qs);
    QCOMPARE(box.font().pixelSize(), 11);

    // The buttons start 88 pixels apart (32, 120, 208). OK sits one pixel lower than the other
    // two, and it alone is the default button; the comparison is exact, so both details must stay.
    const struct
    {
        const char *name;
        QString caption;
        QRect geometry;
        bool isDefault;
    } buttons[] = {
        {"ButtonOK", u"OK"_qs, {32, 178, 65, 33}, true},
        {"ButtonCancel", u"&Cancel"_qs, {120, 177, 65, 33}, false},
        {"ButtonHelp", u"&Help"_qs, {208, 177, 65, 33}, false},
    };
    for (const auto &expected : buttons) {
        // Found by object name, so renaming a button's object breaks this test even if its member
        // keeps its name.
        auto *button = box.findChild<QPushButton *>(QString::fromLatin1(expected.name));
        QVERIFY2(button, expected.name);
        QCOMPARE(button->text(), expected.caption);
        QCOMPARE(button->geometry(), expected.geometry);
        QCOMPARE(button->isDefault(), expected.isDefault);
    }

    const struct
    {
        const char *name;
        QString caption;
        int top;
        QStringList items;
    } groups[] = {
        {"RadioGroup1", u"Remember size and position between sessions"_qs, 8,
            {u"&Remember"_qs, u"Do &Not Remember"_qs}},
        {"RadioGroup2", u"Remember font between sessions"_qs, 64,
            {u"R&emember"_qs, u"D&o Not Remember"_qs}},
        {"RadioGroup3", u"tvl file in the file manager New context menu"_qs, 120,
            {u"&Include"_qs, u"&Do Not Include"_qs}},
    };
    // The groups are 49 high and start 56 apart (8, 64, 120), which leaves 7 pixels between them.
    // The last one ends just above 169, clear of the buttons at 177.
    for (const auto &expected : groups) {
        auto *group = box.findChild<TRadioGroup *>(QString::fromLatin1(expected.name));
        QVERIFY2(group, expected.name);
        QCOMPARE(group->title(), expected.caption);
        QCOMPARE(group->geometry(), QRect(8, expected.top, 281, 49));
        QCOMPARE(group->count(), 2);
        // Two columns: side by side, inside the frame, nothing selected yet.
        QCOMPARE(group->item(0)->text(), expected.items[0]);
        QCOMPARE(group->item(1)->text(), expected.items[1]);
        QCOMPARE(group->item(0)->y(), group->item(1)->y());
        QVERIFY(group->item(0)->geometry().right() < group->item(1)->x());
        QVERIFY(group->rect().contains(group->item(1)->geometry()));
        // The constructor selects nothing; the current settings appear only when the dialog is
        // shown, as activate_showsCurrentChoices checks.
        QCOMPARE(group->ItemIndex(), -1);
    }
}

// Texts longer than the English ones widen the buttons and groups that
// hold them, and the dialog with them; each widget keeps its place in the
// order of the design, apart from the others.
void TOptionsBoxTest::longerTexts_growTheDialog()
{
    test::LongerTexts longer;
    // The translator is needed only while the constructor fetches its texts. The comparison after
    // its removal shows that the box keeps the longer ones: "&Cancel" has become "&Cancel Cancel".
    QCoreApplication::installTranslator(&longer);
    TOptionsBox box(*m_host, m_host->openHelpPage(), &m_host->window);
    QCoreApplication::removeTranslator(&longer);
    QCOMPARE(box.ButtonCancel->text(), u"&Cancel Cancel"_qs);

    QVERIFY2(box.width() > 298, qPrintable(QString::number(box.width())));
    QVERIFY(box.height() >= 218);
    QCOMPARE(box.minimumSize(), box.size()); // still not resizable
    QCOMPARE(box.maximumSize(), box.size());
    QVERIFY2(test::misplacedWidgets(&box).isEmpty(),
        qPrintable(test::misplacedWidgets(&box).join(u'\n')));

    const int margin = box.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, box.ButtonOK);
    // Holds the right edge of the button before. QRect::right() is the last pixel inside, so x >
    // left means no shared pixel: a button at 32 that is 65 wide ends at 96, and the next may
    // start at 97.
    int left = 0;
    for (QPushButton *button : {box.ButtonOK, box.ButtonCancel, box.ButtonHelp}) {
        // TextShowMnemonic leaves the ampersand out of the measured width, as it is not drawn but
        // underlines the next letter.
        const int textWidth
            = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        QVERIFY2(button->width() >= textWidth + 2 * margin, qPrintable(button->objectName()));
        QCOMPARE(button->height(), 33);
        QVERIFY(button->x() > left); // left to right, below the groups
        QVERIFY(button->y() > box.RadioGroup3->geometry().bottom());
        left = button->geometry().right();
    }
    // The same rule downwards: each group has to start below the last pixel row of the one before
    // it.
    int top = 0;
    for (TRadioGroup *group : {box.RadioGroup1, box.RadioGroup2, box.RadioGroup3}) {
        QVERIFY(group->y() > top);
        top = group->geometry().bottom();
        QVERIFY(group->width() >= 281);
        QVERIFY(group->width() >= group->minimumSizeHint().width());
        QVERIFY(group->height() >= 49);
        for (int i = 0; i < group->count(); ++i) {
            QVERIFY2(group->item(i)->width() >= group->item(i)->sizeHint().width(),
                qPrintable(group->item(i)->text()));
        }
        // Two columns of one width.
        QCOMPARE(group->item(0)->y(), group->item(1)->y());
        QCOMPARE(group->item(0)->width(), group->item(1)->width());
        QVERIFY(group->item(0)->geometry().right() < group->item(1)->x());
    }
}

// The New-menu caption names the file manager of the desktop the program
// runs on, and fits in its group's fixed width.
void TOptionsBoxTest::newMenuCaption_namesTheDesktopsFileManager_data()
{
    // The first column is the value for XDG_CURRENT_DESKTOP, the second the name expected in the
    // caption. An empty name stands for the general wording, "the file manager".
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<QString>("fileManager");
    QTest::addRow("GNOME") << QByteArrayLiteral("GNOME") << u"Files"_qs;
    QTest::addRow("KDE") << QByteArrayLiteral("KDE") << u"Dolphin"_qs;
    QTest::addRow("XFCE") << QByteArrayLiteral("XFCE") << u"Thunar"_qs;
    QTest::addRow("MATE") << QByteArrayLiteral("MATE") << u"Caja"_qs;
    QTest::addRow("Cinnamon") << QByteArrayLiteral("Cinnamon") << u"Nemo"_qs;
    QTest::addRow("X-Cinnamon") << QByteArrayLiteral("X-Cinnamon") << u"Nemo"_qs;
    QTest::addRow("LXQt") << QByteArrayLiteral("LXQt") << u"PCManFM-Qt"_qs;
    QTest::addRow("LXDE") << QByteArrayLiteral("LXDE") << u"PCManFM"_qs;
    // A list of names: the first one known counts.
    QTest::addRow("ubuntu:GNOME") << QByteArrayLiteral("ubuntu:GNOME") << u"Files"_qs;
    // Both names are known, so the order decides and Dolphin wins; in the row before, "ubuntu" is
    // unknown and is passed over.
    QTest::addRow("KDE:GNOME") << QByteArrayLiteral("KDE:GNOME") << u"Dolphin"_qs;
    QTest::addRow("lower case") << QByteArrayLiteral("xfce") << u"Thunar"_qs;
    // Not a name, only part of one.
    QTest::addRow("GNOME-Flashback") << QByteArrayLiteral("GNOME-Flashback") << QString();
    QTest::addRow("unknown desktop") << QByteArrayLiteral("Hyprland") << QString();
    QTest::addRow("no desktop") << QByteArray() << QString();
}

// Checks the caption twice: first from newMenuCaption() with the desktop passed in, then from a
// dialog that has to take it from the environment.
void TOptionsBoxTest::newMenuCaption_namesTheDesktopsFileManager()
{
    QFETCH(QByteArray, desktop);
    QFETCH(QString, fileManager);
    const QString expected = fileManager.isEmpty()
        ? u"tvl file in the file manager New context menu"_qs
        : u"tvl file in "_qs + fileManager + u" New context menu"_qs;
    QCOMPARE(newMenuCaption(QString::fromLatin1(desktop)), expected);

    // An empty value in the table means that the variable does not exist at all, not that it is
    // set to an empty string.
    if (desktop.isEmpty())
        qunsetenv("XDG_CURRENT_DESKTOP");
    else
        qputenv("XDG_CURRENT_DESKTOP", desktop);
    TOptionsBox box(*m_host, m_host->openHelpPage(), &m_host->window);
    // Cleared right after construction, before any check that could return early and leave it set.
    qunsetenv("XDG_CURRENT_DESKTOP");
    const TRadioGroup *group = box.RadioGroup3;
    QCOMPARE(group->title(), expected);
    // Unlike a translated text, a longer file manager name must not widen the group, so the title
    // has to fit in the designed 281 pixels.
    QCOMPARE(group->size(), QSize(281, 49));
    // The style's place for the title lies inside the frame, wide enough
    // for the whole title.
    QStyleOptionGroupBox option;
    // Rebuilds by hand the option a group box gives its style. initFrom() fills in the rectangle,
    // state and font metrics; the title, alignment and parts after it are what the style needs to
    // place the label.
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = group->style()->subControlRect(
        QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int titleWidth = group->fontMetrics().size(Qt::TextShowMnemonic, group->title()).width();
    QVERIFY2(group->rect().contains(label) && label.width() >= titleWidth,
        qPrintable(
            u"title %1 px wide in a label of %2 px at %3 in a group of %4 px"_qs.arg(titleWidth)
                .arg(label.width())
                .arg(label.x())
                .arg(group->width())));
}

void TOptionsBoxTest::activate_showsCurrentChoices_data()
{
    QTest::addColumn<bool>("posKeep");
    QTest::addColumn<bool>("fontKeep");
    QTest::addColumn<bool>("entry");
    // Each bit of the counter is one setting, which gives all eight combinations. For example 5 is
    // binary 101: position kept, font not kept, entry present.
    for (int bits = 0; bits < 8; ++bits) {
        const bool pos = bits & 1, font = bits & 2, entry = bits & 4;
        QTest::addRow("pos %d font %d entry %d", pos, font, entry) << pos << font << entry;
    }
}

void TOptionsBoxTest::activate_showsCurrentChoices()
{
    QFETCH(bool, posKeep);
    QFETCH(bool, fontKeep);
    QFETCH(bool, entry);
    m_host->posKeep = posKeep;
    m_host->fontKeep = fontKeep;
    setEntry(entry);

    // -2 is neither an item's index nor the -1 of an empty selection, so no comparison can pass by
    // chance if the lambda did not run.
    int shown[3] = {-2, -2, -2};
    QRect geometry;
    QWidget *parent = nullptr;
    // Only collects values; the dialog is freed before showOptions() returns, so nothing of it can
    // be read later. The comparisons follow outside, where a failure ends the test itself.
    showOptions([&](TOptionsBox *box) {
        shown[0] = box->RadioGroup1->ItemIndex();
        shown[1] = box->RadioGroup2->ItemIndex();
        shown[2] = box->RadioGroup3->ItemIndex();
        geometry = box->frameGeometry();
        parent = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Item 0 is Remember or Include and item 1 its opposite, so a true setting shows as 0.
    QCOMPARE(shown[0], posKeep ? 0 : 1);
    QCOMPARE(shown[1], fontKeep ? 0 : 1);
    QCOMPARE(shown[2], entry ? 0 : 1);
    // A transient of its owner, centred on it (the owner is away from the
    // screen's centre).
    QCOMPARE(parent, &m_host->window);
    // Frame centres are compared, and 8 pixels of horizontal and vertical offset together are
    // allowed for rounding and window frames.
    QVERIFY2((geometry.center() - m_host->window.frameGeometry().center()).manhattanLength() <= 8,
        qPrintable(u"shown at %1,%2"_qs.arg(geometry.x()).arg(geometry.y())));
    QCOMPARE(m_host->flagWrites, 0);
    QCOMPARE(HasNewMenuEntry(), entry);
}

void TOptionsBoxTest::leaveWithoutOk_appliesNothing_data()
{
    QTest::addColumn<CloseBy>("how");
    QTest::addColumn<bool>("entry");
    QTest::addRow("Cancel, entry") << CloseBy::CancelButton << true;
    QTest::addRow("Cancel, no entry") << CloseBy::CancelButton << false;
    QTest::addRow("Esc") << CloseBy::Escape << true;
    QTest::addRow("close box") << CloseBy::CloseBox << false;
}

// Runs exec() directly instead of through showOptions(), because the result code is part of the
// check.
void TOptionsBoxTest::leaveWithoutOk_appliesNothing()
{
    QFETCH(CloseBy, how);
    QFETCH(bool, entry);
    m_host->posKeep = true;
    m_host->fontKeep = false;
    setEntry(entry);

    TOptionsBox box(*m_host, m_host->openHelpPage(), &m_host->window);
    QTimer::singleShot(0, &box, [&box, how] {
        // Every choice flipped, then left.
        box.RadioGroup1->item(1)->click();
        box.RadioGroup2->item(0)->click();
        // Flips whichever item is selected: 1 - 0 gives 1 and 1 - 1 gives 0. This works only once
        // the dialog has been shown; before that the index is -1, and 1 - -1 would ask for an item
        // 2 that does not exist.
        box.RadioGroup3->item(1 - box.RadioGroup3->ItemIndex())->click();
        closeBy(&box, how);
    });
    // The Cancel button, Escape and the close box must all end in the same result.
    QCOMPARE(box.exec(), int(mrCancel));
    QCOMPARE(m_host->posKeep, true);
    QCOMPARE(m_host->fontKeep, false);
    QCOMPARE(m_host->flagWrites, 0);
    QCOMPARE(HasNewMenuEntry(), entry);
    QVERIFY(m_host->window.dialogs.errors.isEmpty());
}

// The unchanged rows matter as much as the others: they show that OK writes the flags and leaves
// the entry right even when there is nothing to switch.
void TOptionsBoxTest::ok_appliesEveryChoice_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<CloseBy>("how");
    QTest::addRow("all off -> all on, OK") << false << true << CloseBy::OkButton;
    QTest::addRow("all on -> all off, OK") << true << false << CloseBy::OkButton;
    QTest::addRow("all off -> all on, Enter") << false << true << CloseBy::Enter;
    QTest::addRow("all on, unchanged, OK") << true << true << CloseBy::OkButton;
    QTest::addRow("all off, unchanged, Enter") << false << false << CloseBy::Enter;
}

void TOptionsBoxTest::ok_appliesEveryChoice()
{
    QFETCH(bool, before);
    QFETCH(bool, choose);
    QFETCH(CloseBy, how);
    m_host->posKeep = m_host->fontKeep = before;
    setEntry(before);

    int result = -1;
    TOptionsBox box(*m_host, m_host->openHelpPage(), &m_host->window);
    QTimer::singleShot(0, &box, [&box, choose, how] {
        const int index = choose ? 0 : 1;
        box.RadioGroup1->item(index)->click();
        box.RadioGroup2->item(index)->click();
        box.RadioGroup3->item(index)->click();
        closeBy(&box, how);
    });
    result = box.exec();
    QCOMPARE(result, int(mrOk));
    QCOMPARE(m_host->posKeep, choose);
    QCOMPARE(m_host->fontKeep, choose);
    // One call per flag, also in the rows where the old and the new value are the same.
    QCOMPARE(m_host->flagWrites, 2);
    QCOMPARE(HasNewMenuEntry(), choose);
    // The entry is an empty file. QFileInfo::size() is 0 for a missing file too, so this says
    // something only after the comparison before it has shown that the entry exists.
    if (choose)
        QCOMPARE(QFileInfo(newMenuEntryPath()).size(), 0);
    QVERIFY(m_host->window.dialogs.errors.isEmpty());
}

// The dialog showed Include; the entry vanishes while it is open; OK
// writes it again although no choice changed.
void TOptionsBoxTest::ok_writesTheEntryEvenWhenUnchanged()
{
    setEntry(true);
    // The entry is removed after the dialog has read its state, so a dialog that skipped unchanged
    // choices would leave the file missing.
    showOptions([](TOptionsBox *box) {
        QCOMPARE(box->RadioGroup3->ItemIndex(), 0);
        QVERIFY(QFile::remove(newMenuEntryPath()));
        QTest::mouseClick(box->ButtonOK, Qt::LeftButton);
    });
    QVERIFY(entryExists());
}

void TOptionsBoxTest::helpTwiceThenCancel_opensHelpTwiceAndAppliesNothing()
{
    m_host->posKeep = true;
    bool openAfterHelp = false;
    showOptions([&](TOptionsBox *box) {
        // Choices are changed before Help is used, so that a Help button that closed the dialog or
        // reset its groups would be noticed.
        box->RadioGroup1->item(1)->click();
        box->RadioGroup3->item(0)->click();
        QTest::mouseClick(box->ButtonHelp, Qt::LeftButton);
        // The second time by keyboard: Space presses the button it is sent to.
        QTest::keyClick(box->ButtonHelp, Qt::Key_Space);
        // Sampled while the dialog is still open, since it is freed after Cancel.
        openAfterHelp = box->isVisible() && box->RadioGroup1->ItemIndex() == 1
            && box->RadioGroup3->ItemIndex() == 0;
        QTest::mouseClick(box->ButtonCancel, Qt::LeftButton);
    });
    QCOMPARE(m_host->helpOpened, 2);
    QVERIFY(openAfterHelp);
    QCOMPARE(m_host->posKeep, true);
    QCOMPARE(m_host->flagWrites, 0);
    // Include was selected, but init() starts without an entry and Cancel must not create one.
    QVERIFY(!entryExists());
}

// A directory at the entry's path makes the write fail even for a root user, whom file permissions
// would not stop. OK must still close the dialog, with the error reported through the host's
// dialogs.
void TOptionsBoxTest::entryCannotBeWritten_errorShownAndDialogCloses()
{
    // Something that is not a file stands where the entry goes.
    QVERIFY(QDir().mkpath(newMenuEntryPath()));
    bool closedAfterOk = false;
    TOptionsBox box(*m_host, m_host->openHelpPage(), &m_host->window);
    QTimer::singleShot(0, &box, [&] {
        box.RadioGroup1->item(0)->click();
        box.RadioGroup2->item(0)->click();
        box.RadioGroup3->item(0)->click();
        QTest::mouseClick(box.ButtonOK, Qt::LeftButton);
        // If OK left the dialog open, ending it here keeps exec() from blocking forever; the
        // result is then 99 and the comparison with mrOk fails.
        closedAfterOk = !box.isVisible();
        if (!closedAfterOk)
            box.done(99);
    });
    QCOMPARE(box.exec(), int(mrOk));
    QVERIFY(closedAfterOk);
    QCOMPARE(m_host->window.dialogs.errors, QStringList{u"Failed to set data for 'NullFile'"_qs});
    // The flags were set before the entry failed.
    QCOMPARE(m_host->posKeep, true);
    QCOMPARE(m_host->fontKeep, true);
}

// Takes effect although init() has already asked for the entry's path, so newMenuEntryPath() has
// to look the folder up anew on each call. The desktop line keeps the file a valid one even when
// `lines` is empty.
void TOptionsBoxTest::setUserDirs(const QByteArray &lines)
{
    QFile dirs(m_home->path() + u"/.config/user-dirs.dirs"_qs);
    QVERIFY(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + lines);
    dirs.close();
    QVERIFY(QDir(m_home->path() + u"/Templates"_qs).removeRecursively());
}

// Nothing sets the templates folder, but the user has the XDG default
// ~/Templates: Include is offered and puts the entry there.
void TOptionsBoxTest::templatesNotConfigured_includeUsesHomeTemplates()
{
    setUserDirs(QByteArray());
    // Made again here because setUserDirs() has just removed it.
    QVERIFY(QDir(m_home->path()).mkdir(u"Templates"_qs));
    bool offered = false;
    showOptions([&](TOptionsBox *box) {
        // NewMenuNote is null when there is nothing to explain, so offering Include also means
        // having no note.
        offered = box->RadioGroup3->item(0)->isEnabled() && !box->NewMenuNote;
        box->RadioGroup3->item(0)->click();
        QTest::mouseClick(box->ButtonOK, Qt::LeftButton);
    });
    QVERIFY(offered);
    QVERIFY(HasNewMenuEntry());
    QCOMPARE(QFileInfo(newMenuEntryPath()).absolutePath(), m_home->path() + u"/Templates"_qs);
    QCOMPARE(QFileInfo(newMenuEntryPath()).size(), 0);
    QVERIFY(m_host->window.dialogs.errors.isEmpty());
}

void TOptionsBoxTest::noTemplatesFolder_includeNotOfferedAndSaysWhy_data()
{
    // In the first row neither the configuration nor the disk has a folder. In the second one is
    // configured, but it is the home folder itself, which counts as having none.
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addRow("not configured, no ~/Templates") << QByteArray();
    QTest::addRow("turned off (the home folder)") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"\n");
}

// Include cannot take effect: the dialog does not offer it and says why,
// above the buttons, which stay inside the dialog.
void TOptionsBoxTest::noTemplatesFolder_includeNotOfferedAndSaysWhy()
{
    QFETCH(QByteArray, userDirs);
    setUserDirs(userDirs);
    QVERIFY(newMenuEntryPath().isEmpty());
    // The starting values are the failing ones, so the checks after the dialog cannot pass if the
    // lambda returns early.
    bool checked = true;
    bool noteShown = false;
    QString note;
    bool buttonsBelowNote = false;
    showOptions([&](TOptionsBox *box) {
        QVERIFY(!box->RadioGroup3->item(0)->isEnabled());
        QCOMPARE(box->RadioGroup3->ItemIndex(), 1);
        // A disabled button ignores the click, so it has to stay unchecked and Do Not Include
        // stays selected.
        QTest::mouseClick(box->RadioGroup3->item(0), Qt::LeftButton);
        checked = box->RadioGroup3->item(0)->isChecked();
        noteShown = box->NewMenuNote && box->NewMenuNote->isVisible()
            && box->rect().contains(box->NewMenuNote->geometry());
        note = box->NewMenuNote ? box->NewMenuNote->text() : QString();
        // Starts from noteShown, so with a missing note the && in the loop stops before
        // NewMenuNote is dereferenced.
        buttonsBelowNote = noteShown;
        for (QPushButton *button : {box->ButtonOK, box->ButtonCancel, box->ButtonHelp}) {
            buttonsBelowNote = buttonsBelowNote
                && button->y() > box->NewMenuNote->geometry().bottom()
                && box->rect().contains(button->geometry());
        }
        // OK has to work here as well: with no folder there is nothing to write or remove, and no
        // error may appear.
        QTest::mouseClick(box->ButtonOK, Qt::LeftButton);
    });
    QVERIFY(!checked);
    QVERIFY(noteShown);
    // Looks only for the two parts the user needs, the reason and the folder to create, so the
    // rest of the sentence may be reworded.
    QVERIFY2(note.contains(u"no templates folder"_qs) && note.contains(u"~/Templates"_qs),
        qPrintable(note));
    QVERIFY(buttonsBelowNote);
    QVERIFY(!HasNewMenuEntry());
    QVERIFY(m_host->window.dialogs.errors.isEmpty());
    QVERIFY(!QFileInfo::exists(m_home->path() + u"/Templates"_qs)); // nothing made
}

// Supplies main() with a QApplication. The .moc include after it is needed because a class with
// Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TOptionsBoxTest)
#include "TOptionsBoxTest.moc"

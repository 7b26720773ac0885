#include "Contrast.h"
#include "ModalWindow.h"
#include "ui/common/MessageBoxes.h"
#include "ui/main/TForm1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using namespace tavrolin;
using tavrolin::test::contrast;

namespace {

// What a widget's text is drawn on: its own face for buttons and fields,
// else the nearest ancestor that fills its background (the window at last).
QColor background(const QWidget *widget)
{
    if (qobject_cast<const QPushButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget))
        return widget->palette().color(QPalette::Active, widget->backgroundRole());
    // The walk stops at a window even if that does not fill its background; otherwise a label in a
    // dialog could be judged against the main window that owns the dialog.
    const QWidget *painter = widget->parentWidget();
    while (painter && !painter->autoFillBackground() && !painter->isWindow())
        painter = painter->parentWidget();
    // A widget without a parent is its own background.
    if (!painter)
        painter = widget;
    return painter->palette().color(QPalette::Active, painter->backgroundRole());
}

QColor textColour(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget))
        return widget->palette().color(QPalette::Active, QPalette::Text);
    return widget->palette().color(QPalette::Active, widget->foregroundRole());
}

// An empty result makes unreadableTexts skip the widget, which is how plain containers and
// untitled group boxes drop out.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget))
        return QStringLiteral("(its items)");
    return {};
}

// Every enabled, visible text of `window` whose colour does not read well
// on what it is drawn on (WCAG AA: 4.5).
QStringList unreadableTexts(QWidget *window)
{
    QStringList found;
    // findChildren searches all levels but leaves out the window itself, hence the prepend.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (const QWidget *widget : std::as_const(widgets)) {
        const QString text = shownText(widget);
        // Disabled texts are passed over because WCAG sets no contrast minimum for inactive
        // controls.
        if (text.isEmpty() || !widget->isVisible() || !widget->isEnabled())
            continue;
        const QColor fg = textColour(widget);
        const QColor bg = background(widget);
        const double ratio = contrast(fg, bg);
        if (ratio < 4.5) {
            found << QStringLiteral("%1 %2 \"%3\": %4 on %5 (%6:1)")
                         .arg(QString::fromLatin1(widget->metaObject()->className()),
                             widget->objectName(), text.left(30), fg.name(), bg.name())
                         .arg(ratio, 0, 'f', 1);
        }
    }
    return found;
}

// Every pixel of the About box's icon, grabbed from its label, that is
// neither the face it is drawn on nor stands out from it by 3:1 (WCAG's
// contrast for graphics); `ink` counts the pixels of the design.
QStringList faintIconPixels(QLabel *icon, const QColor &face, int &ink)
{
    QStringList found;
    ink = 0;
    const QImage shown = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (pixel == face)
                continue;
            ++ink;
            const double ratio = contrast(pixel, face);
            if (ratio < 3.0)
                found << QStringLiteral("(%1, %2): %3 on %4 (%5:1)")
                             .arg(x)
                             .arg(y)
                             .arg(pixel.name(), face.name())
                             .arg(ratio, 0, 'f', 2);
        }
    }
    return found;
}

// The one colour given to the constructor becomes both button and window colour, and Qt derives
// the remaining roles from it.
QPalette darkPalette()
{
    // A dark desktop palette that keeps the default blue for links.
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    // Blue has a luminance of 0.0722 and the window colour about 0.036, so the contrast is 0.122 /
    // 0.086, about 1.4. This link colour used unchanged would fail the 4.5 limit.
    dark.setColor(QPalette::Link, QColor(Qt::blue));
    return dark;
}

} // namespace

// Every window of the program under a light and a dark palette: each text
// reads well on what it is drawn on, the About box's link included, and
// the link keeps a link colour.
class DarkPaletteTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Declared after m_home, so it is destroyed before the folder is removed.
    std::unique_ptr<TForm1> m_form;

    // Runs `open`, which shows a modal window; inspects that window once
    // it is up, then closes it.
    QStringList inspectModal(const std::function<void()> &open, QWidget **seen = nullptr)
    {
        QStringList found;
        const bool inspected = test::inspectModal(this, open, [&](QWidget *modal) {
            if (seen)
                *seen = modal;
            found = unreadableTexts(modal);
        });
        if (!inspected)
            found << QStringLiteral("no modal window came up");
        return found;
    }

    // Writes only the xdg-user-dirs setting and does not make the Templates folder. An entry that
    // names the home folder itself is that format's way to say there is none. $HOME stays literal
    // in the file.
    void setTemplatesFolder(bool present)
    {
        const QString home = m_home->path();
        QVERIFY(QDir(home).mkpath(QStringLiteral(".config")));
        QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write(
            present ? "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n" : "XDG_TEMPLATES_DIR=\"$HOME/\"\n");
    }

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    // A fresh home for each row keeps files written there from reaching the next row or the user's
    // own folders. XDG_TEMPLATES_DIR is unset so that it cannot compete with the file
    // setTemplatesFolder writes.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        const QString home = m_home->path();
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qunsetenv("XDG_TEMPLATES_DIR");
    }

    // Runs after failed rows too. Without the palette reset, a dark row would colour the tests
    // after it.
    void cleanup()
    {
        m_form.reset();
        QApplication::setPalette(QPalette());
    }

    // Two palettes by eight windows give 16 rows, named like "dark, About". The window names are
    // matched as strings in everyWindowReadsWell, so a new one needs a branch there: without it
    // the list stays empty and the row passes.
    void everyWindowReadsWell_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("window");
        for (const bool dark : {false, true}) {
            const char *palette = dark ? "dark" : "light";
            for (const char *window :
                {"main window", "About", "Options", "Options without templates folder",
                    "error display", "question box", "Font", "Open"})
                QTest::addRow("%s, %s", palette, window) << dark << QString::fromLatin1(window);
        }
    }

    void everyWindowReadsWell()
    {
        QFETCH(bool, dark);
        QFETCH(QString, window);
        // Set before the form exists, so that its constructor already sees the dark colours.
        if (dark)
            QApplication::setPalette(darkPalette());
        setTemplatesFolder(window != u"Options without templates folder");
        m_form = std::make_unique<TForm1>(QStringList{QCoreApplication::applicationFilePath()});
        m_form->document().items().Add(QByteArrayLiteral("an item"));
        m_form->document().SetEditMode(false);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

        const auto action = [this](const char *name) {
            return m_form->findChild<QAction *>(QString::fromLatin1(name));
        };
        QStringList found;
        if (window == u"main window")
            found = unreadableTexts(m_form.get());
        else if (window == u"About")
            found = inspectModal([&] { m_form->MenuClick(action("About1")); });
        else if (window.startsWith(u"Options"))
            found = inspectModal([&] { m_form->MenuClick(action("Options1")); });
        else if (window == u"error display")
            found = inspectModal(
                [] { showStandardError(QStringLiteral("Cannot open file /nowhere/list.tvl")); });
        else if (window == u"question box")
            found = inspectModal(
                [] { askQuestion(QStringLiteral("Save changes?"), QStringLiteral("Warning")); });
        else if (window == u"Font")
            found = inspectModal([&] { m_form->Font1Click(); });
        else if (window == u"Open")
            found = inspectModal([&] { m_form->executeOpenDialog(); });
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // The About box's link: the palette's link colour where that reads
    // well; on a dark palette that keeps the default blue, a lighter blue.
    // It follows a change of palette while the box is open.
    void aboutLink_keepsALinkColourThatReadsWell()
    {
        const QColor lightLink = QApplication::palette().color(QPalette::Active, QPalette::Link);
        QColor before;
        QColor after;
        QColor face;
        m_form = std::make_unique<TForm1>(QStringList{QCoreApplication::applicationFilePath()});
        // Works like inspectModal, but has to change the palette while the box is open. Without a
        // link label the colours stay invalid, and the first check below fails.
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            auto *link = box ? box->findChild<QLabel *>(QStringLiteral("WebLink")) : nullptr;
            if (!link)
                return;
            before = link->palette().color(QPalette::Active, QPalette::WindowText);
            QApplication::setPalette(darkPalette());
            // Lets pending palette-change events reach the box before its colours are read again.
            QCoreApplication::processEvents();
            after = link->palette().color(QPalette::Active, QPalette::WindowText);
            face = box->palette().color(QPalette::Active, QPalette::Window);
            qobject_cast<QDialog *>(box)->reject();
        });
        m_form->MenuClick(m_form->findChild<QAction *>(QStringLiteral("About1")));
        // The checks wait until the box is closed, because a failing QVERIFY inside the lambda
        // would return from the lambda alone.
        QVERIFY(before.isValid() && after.isValid());
        QCOMPARE(before, lightLink);
        QCOMPARE(face, darkPalette().color(QPalette::Active, QPalette::Window)); // the box followed
        QVERIFY2(contrast(after, face) >= 4.5, qPrintable(after.name() + u" on " + face.name()));
        // Pure blue has hue 240, so 230 to 250 passes. White and greys report -1, which is 241
        // away, and fail.
        QVERIFY2(
            std::abs(after.hslHue() - QColor(Qt::blue).hslHue()) <= 10, qPrintable(after.name()));
        QVERIFY(after != QApplication::palette().color(QPalette::Active, QPalette::WindowText));
    }

    // The About box's icon stands out from the box's face on a light and
    // on a dark palette, and when the palette changes while it is open:
    // every pixel of its design by at least 3:1.
    void aboutIcon_standsOutOnEitherPalette_data()
    {
        QTest::addColumn<bool>("darkFirst");
        QTest::addRow("light, then dark") << false;
        QTest::addRow("dark, then light") << true;
    }

    void aboutIcon_standsOutOnEitherPalette()
    {
        QFETCH(bool, darkFirst);
        if (darkFirst)
            QApplication::setPalette(darkPalette());
        QStringList found;
        int inkBefore = 0;
        int inkAfter = 0;
        m_form = std::make_unique<TForm1>(QStringList{QCoreApplication::applicationFilePath()});
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            auto *icon = box ? box->findChild<QLabel *>(QStringLiteral("ProgramIcon")) : nullptr;
            if (!icon)
                return;
            const auto face
                = [box] { return box->palette().color(QPalette::Active, QPalette::Window); };
            found << faintIconPixels(icon, face(), inkBefore);
            QApplication::setPalette(darkFirst ? QPalette() : darkPalette());
            QCoreApplication::processEvents();
            found << faintIconPixels(icon, face(), inkAfter);
            qobject_cast<QDialog *>(box)->reject();
        });
        m_form->MenuClick(m_form->findChild<QAction *>(QStringLiteral("About1")));
        // The design's frame and four bars (380 of the 32 x 32 pixels),
        // under both palettes.
        QCOMPARE(inkBefore, 380);
        QCOMPARE(inkAfter, 380);
        QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 10).join(u'\n')));
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "DarkPaletteTest.moc"

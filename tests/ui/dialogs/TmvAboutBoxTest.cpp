/*
 * Checks the About box: its texts and layout, the icon's pixels on several palettes, its growth
 * with longer texts, the ways to close it, and the home page link. One fake desktop object serves
 * all tests and records opened addresses instead of starting a browser; its list is emptied before
 * each test. Modal runs go through ShowAbout, driven by a timer queued beforehand that acts inside
 * the box's event loop. The palette, translator and display name belong to the whole application,
 * so a test that changes one puts it back.
 */
#include "ui/dialogs/TmvAboutBox.h"
#include "Contrast.h"
#include "FakeDesktopDialogs.h"
#include "LongerTexts.h"
#include "Resources.h"
#include "WidgetPlacement.h"
#include "ui/dialogs/ModalResult.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <functional>

using namespace tavrolin;
using tavrolin::test::contrast;

namespace {

// Where the icon's design has ink, from its 32 pixel rendering.
QImage designMask()
{
    // Has to come first, so that the icon's resource file can be opened.
    ensureResources();
    return QImage(iconFile(32)).convertToFormat(QImage::Format_ARGB32);
}

// Searches all widgets of the application instead of one window's children, so a box left over
// without a parent is found as well.
QList<TmvAboutBox *> aboutBoxes()
{
    QList<TmvAboutBox *> boxes;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *box = qobject_cast<TmvAboutBox *>(widget))
            boxes.append(box);
    }
    return boxes;
}

} // namespace

class TmvAboutBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every test and every table row, so the address counts start from zero.
    void init() { m_dialogs.openedUrls.clear(); }

    void formCreate_showsNameVersionCopyrightAndIcon();
    void programIcon_standsOutFromTheFace_data();
    void programIcon_standsOutFromTheFace();
    void programFileWithoutVersionInfo_showsEmptyTexts();
    void textsFromData_areShownAsTheyAre();
    void longerTexts_growTheDialog();
    void showAbout_closesByEveryWay_data();
    void showAbout_closesByEveryWay();
    void visitHomePage_opensHomePageWithoutDialog();
    void clickingTheLink_opensHomePageAndKeepsDialogOpen();

private:
    test::FakeDesktopDialogs m_dialogs;
    // One directory for the whole run; it is removed when the test object is destroyed.
    QTemporaryDir m_home;
};

// Runs once, before the first test. The display name set here is what the box shows as product
// name and in its title, so tests that change it have to set it back to this value.
void TmvAboutBoxTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + u"/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + u"/.local/share"));
    QGuiApplication::setApplicationDisplayName(u"Tavrolin"_qs);
}

void TmvAboutBoxTest::formCreate_showsNameVersionCopyrightAndIcon()
{
    QWidget owner;
    TmvAboutBox box(&owner, m_dialogs);
    QCOMPARE(box.objectName(), u"mvAboutBox"_qs);
    QCOMPARE(box.parentWidget(), &owner);
    QCOMPARE(box.windowTitle(), u"About Tavrolin"_qs);
    QCOMPARE(box.ProductName->text(), u"Tavrolin"_qs);
    QCOMPARE(box.Version->text(), u"Version 0.8"_qs);
    QCOMPARE(box.Copyright->text(), u"Copyright \u00A9 2026 Morvane"_qs);

    QCOMPARE(box.size(), QSize(298, 218));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QCOMPARE(box.Panel1->geometry(), QRect(8, 8, 281, 161));
    QCOMPARE(box.Panel1->frameShadow(), QFrame::Sunken);
    QVERIFY(box.Panel1->font().bold());
    QCOMPARE(box.Panel1->font().pixelSize(), 13);

    // The 64 pixel rendering at two device pixels per pixel: the label's
    // 32 pixels, sharp at 200 %.
    const QPixmap icon = box.ProgramIcon->pixmap();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(64, 64));
    QCOMPARE(icon.devicePixelRatio(), 2.0);
    QCOMPARE(icon.deviceIndependentSize(), QSizeF(32, 32));
    // Relative to Panel1, which is the label's parent, not to the dialog.
    QCOMPARE(box.ProgramIcon->geometry(), QRect(48, 20, 32, 32));
    // The program's icon is a two-colour picture, the design at twice its
    // size in its own navy on the default palette.
    const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage design = designMask();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
            // Each design pixel covers a block of two by two: x 10 and 11 both halve to 5. Ink
            // must match ink, and clear must match clear.
            QCOMPARE(qAlpha(image.pixel(x, y)) > 0, qAlpha(design.pixel(x / 2, y / 2)) > 0);
            // QColor made from a QRgb ignores the alpha, so this compares the colour only.
            // Half-transparent ink is caught by the count of two after the loops.
            if (qAlpha(image.pixel(x, y)) > 0)
                QCOMPARE(QColor(image.pixel(x, y)), QColor(0x10, 0x30, 0x80));
        }
    }
    // One ink value and one clear value, alpha included, so there are no softened edges.
    QCOMPARE(colours.size(), 2);
    QCOMPARE(box.ProgramIcon->parentWidget(), box.Panel1);

    // The labels sit in the panel where designed and fit their texts.
    for (QLabel *label : {box.ProductName, box.Version, box.Copyright}) {
        QCOMPARE(label->parentWidget(), box.Panel1);
        QVERIFY(label->font().bold());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }
    QCOMPARE(box.ProductName->pos(), QPoint(120, 16));
    QCOMPARE(box.Version->pos(), QPoint(120, 40));
    QCOMPARE(box.Copyright->pos(), QPoint(20, 80));

    QCOMPARE(box.WebLink->text(), homePageAddress());
    QCOMPARE(box.WebLink->geometry().topLeft(), QPoint(22, 116));
    // The width is fixed and the text wraps, so a longer address makes the label taller instead of
    // wider.
    QCOMPARE(box.WebLink->width(), 240);
    QVERIFY(box.WebLink->wordWrap());
    QCOMPARE(box.WebLink->cursor().shape(), Qt::PointingHandCursor);
    // The palette's link colour, which reads well on the default palette.
    QCOMPARE(
        box.WebLink->palette().color(QPalette::WindowText), box.palette().color(QPalette::Link));

    QCOMPARE(box.OKButton->geometry(), QRect(120, 178, 65, 33));
    QCOMPARE(box.OKButton->text(), u"OK"_qs);
    QVERIFY(box.OKButton->isDefault());
}

// The icon as the box shows it (the label grabbed, on the dialog's face):
// on any palette its design stands out from the face by at least 3:1
// (WCAG's contrast for graphics), keeps its shapes exactly and its navy's
// hue, and the face shows around it unchanged.
void TmvAboutBoxTest::programIcon_standsOutFromTheFace_data()
{
    QTest::addColumn<QColor>("face");
    QTest::addRow("the default palette") << QColor();
    QTest::addRow("white") << QColor(Qt::white);
    QTest::addRow("dark grey") << QColor(53, 53, 53);
    QTest::addRow("black") << QColor(Qt::black);
    QTest::addRow("mid grey") << QColor(119, 119, 119);
    QTest::addRow("the icon's own navy") << QColor(0x10, 0x30, 0x80);
}

void TmvAboutBoxTest::programIcon_standsOutFromTheFace()
{
    QFETCH(QColor, face);
    // QPalette derives its other colours from this one. An invalid colour marks the row that keeps
    // the default palette.
    if (face.isValid())
        QApplication::setPalette(QPalette(face));
    // Also runs when a check returns early. It is declared before the box, so the box is destroyed
    // first and the palette is restored after it.
    const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
    TmvAboutBox box(nullptr, m_dialogs);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QColor shownFace = box.palette().color(QPalette::Active, QPalette::Window);
    if (face.isValid())
        QCOMPARE(shownFace, face);

    const QImage shown = box.ProgramIcon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // At this size one grabbed pixel corresponds to one design pixel, which the loops rely on.
    QCOMPARE(shown.size(), QSize(32, 32));
    const QImage design = designMask();
    // Faults are collected rather than stopping at the first one, so the report can list up to ten
    // pixels and show a pattern.
    QStringList faults;
    QSet<QRgb> ink;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Where the design is clear, the grabbed pixel must be exactly the face colour; a box
            // or halo drawn around the icon would fail here.
            if (qAlpha(design.pixel(x, y)) == 0) {
                if (pixel != shownFace)
                    faults << u"(%1, %2) around the design is %3"_qs.arg(x).arg(y).arg(
                        pixel.name());
                continue;
            }
            ink.insert(pixel.rgb());
            // Equal colours have a ratio of 1:1, so on the face in the icon's own navy this passes
            // only if the ink has been changed.
            const double ratio = contrast(pixel, shownFace);
            if (ratio < 3.0)
                faults << u"(%1, %2) is %3 on %4 (%5:1)"_qs.arg(x)
                              .arg(y)
                              .arg(pixel.name(), shownFace.name())
                              .arg(ratio, 0, 'f', 2);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(u'\n')));
    // One colour of the navy's hue.
    QCOMPARE(ink.size(), 1);
    const QColor inkColour = QColor::fromRgb(*ink.begin());
    // The navy's hue is about 223 degrees, far from the point where hues wrap around, so a plain
    // difference is enough. Black, white and grey have a hue of -1 and fail.
    QVERIFY2(std::abs(inkColour.hslHue() - QColor(0x10, 0x30, 0x80).hslHue()) <= 10,
        qPrintable(inkColour.name()));
}

void TmvAboutBoxTest::programFileWithoutVersionInfo_showsEmptyTexts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(u"tavrolin"_qs);
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();

    TmvAboutBox box(nullptr, m_dialogs, program);
    QCOMPARE(box.Version->text(), u"Version "_qs);
    QCOMPARE(box.Copyright->text(), QString());
    QCOMPARE(box.ProductName->text(), u"Tavrolin"_qs);
    QCOMPARE(box.windowTitle(), u"About Tavrolin"_qs);
}

// The product name, version, copyright and address come from the
// application and the program file: a name that looks like markup is shown
// as it is, and no text is taken for rich text.
void TmvAboutBoxTest::textsFromData_areShownAsTheyAre()
{
    const QString name = u"<i>Tavrolin</i> & <b>Co</b>"_qs;
    // Needed only while the box is built, and set back before the first check that could return
    // early.
    QGuiApplication::setApplicationDisplayName(name);
    TmvAboutBox box(nullptr, m_dialogs);
    QGuiApplication::setApplicationDisplayName(u"Tavrolin"_qs);
    QCOMPARE(box.ProductName->text(), name);
    // With Qt's default automatic format a label would take the tags in such a name for markup and
    // hide them.
    for (const QLabel *label : {box.ProductName, box.Version, box.Copyright, box.WebLink})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(box.ProductName->width() >= box.ProductName->fontMetrics().horizontalAdvance(name));
}

// Longer texts (a translation, a longer product name) make the labels and
// the dialog grow; the labels keep their order and stay apart.
void TmvAboutBoxTest::longerTexts_growTheDialog()
{
    test::LongerTexts longer;
    QCoreApplication::installTranslator(&longer);
    QGuiApplication::setApplicationDisplayName(u"Tavrolin Tavrolin Tavrolin Tavrolin"_qs);
    // Declared after the translator, so it runs before the translator is destroyed, also when a
    // check returns early.
    const auto restore = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&longer);
        QGuiApplication::setApplicationDisplayName(u"Tavrolin"_qs);
    });
    TmvAboutBox box(nullptr, m_dialogs);
    QCOMPARE(box.Version->text(), u"Version 0.8 Version 0.8"_qs);

    QVERIFY2(box.width() > 298, qPrintable(QString::number(box.width())));
    QCOMPARE(box.minimumSize(), box.size());
    QCOMPARE(box.maximumSize(), box.size());
    QVERIFY2(test::misplacedWidgets(&box).isEmpty(),
        qPrintable(test::misplacedWidgets(&box).join(u'\n')));
    for (QLabel *label : {box.ProductName, box.Version, box.Copyright}) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        QVERIFY(label->height() >= label->sizeHint().height());
    }
    // The link keeps its width and has to be tall enough for its text wrapped at 240 pixels, while
    // the panel around it grows wider.
    QCOMPARE(box.WebLink->width(), 240);
    QVERIFY(box.WebLink->height() >= box.WebLink->heightForWidth(240));
    QVERIFY(box.Panel1->width() > 281);

    // Where the design has them, one after the other.
    QCOMPARE(box.ProgramIcon->geometry(), QRect(48, 20, 32, 32));
    QCOMPARE(box.ProductName->pos(), QPoint(120, 16));
    QCOMPARE(box.Version->pos(), QPoint(120, 40));
    QVERIFY(box.Copyright->y() >= 80);
    QVERIFY(box.WebLink->y() > box.Copyright->geometry().bottom());
    QVERIFY(box.OKButton->y() > box.Panel1->geometry().bottom());
    QVERIFY(box.OKButton->width() >= 65);
}

// The numbers select the case in the switch of the test function; a new row needs its own case
// there.
void TmvAboutBoxTest::showAbout_closesByEveryWay_data()
{
    QTest::addColumn<int>("how");
    QTest::addRow("OK button") << 0;
    QTest::addRow("Enter") << 1;
    QTest::addRow("Esc") << 2;
    QTest::addRow("close box") << 3;
}

void TmvAboutBoxTest::showAbout_closesByEveryWay()
{
    QFETCH(int, how);
    // The owner away from the screen's centre.
    QWidget owner;
    owner.setGeometry(30, 40, 320, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    bool seen = false;
    bool closed = false;
    bool okHadFocus = false;
    QWidget *parent = nullptr;
    QRect shownAt;
    // Everything about the box is recorded inside the timer, because ShowAbout frees it before
    // returning.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<TmvAboutBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        parent = box->parentWidget();
        shownAt = box->frameGeometry();
        // The box's own record of which child has the focus, so it does not depend on the window
        // system having made the window active.
        okHadFocus = box->focusWidget() == box->OKButton;
        QPointer<TmvAboutBox> guard = box;
        switch (how) {
        case 0:
            QTest::mouseClick(box->OKButton, Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(box->OKButton, Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(box->OKButton, Qt::Key_Escape);
            break;
        case 3:
            box->close();
            break;
        }
        // Closed means either freed already or merely hidden; the guard turns null in the first
        // case. A box still open is ended next, so that ShowAbout can return and the failure be
        // reported.
        closed = !guard || !guard->isVisible();
        if (guard && guard->isVisible())
            guard->done(99);
    });
    ShowAbout(&owner, m_dialogs);
    QVERIFY(seen);
    QVERIFY(closed);
    QVERIFY(okHadFocus);
    QCOMPARE(parent, &owner);
    // A transient of the owner, centred on it. Under Wine the owner's frame
    // is not known when Qt places the box, which then stands at the corner.
    if (QGuiApplication::platformName() == u"windows")
        QEXPECT_FAIL(
            "", "Wine gives Qt the owner's frame too late to centre the box on it", Continue);
    QVERIFY2((shownAt.center() - owner.frameGeometry().center()).manhattanLength() <= 8,
        qPrintable(u"shown at %1,%2"_qs.arg(shownAt.x()).arg(shownAt.y())));
    QVERIFY(aboutBoxes().isEmpty()); // freed when closed
}

void TmvAboutBoxTest::visitHomePage_opensHomePageWithoutDialog()
{
    QVERIFY(aboutBoxes().isEmpty());
    // Works with no box in existence, and must not create one.
    WebLinkClick(m_dialogs);
    QVERIFY(aboutBoxes().isEmpty());
    QCOMPARE(m_dialogs.openedUrls, QList<QUrl>{QUrl(homePageAddress())});
    QCOMPARE(m_dialogs.openedUrls.first().scheme(), u"https"_qs);

    // Again after a dialog was shown and closed.
    QTimer::singleShot(0, this, [] {
        if (auto *box = qobject_cast<TmvAboutBox *>(QApplication::activeModalWidget()))
            box->OKButton->click();
    });
    // Also covers a box without an owner. The count of two afterwards shows that opening and
    // closing the box visits no address by itself.
    ShowAbout(nullptr, m_dialogs);
    WebLinkClick(m_dialogs);
    QCOMPARE(m_dialogs.openedUrls.size(), 2);
    QCOMPARE(m_dialogs.openedUrls.last(), QUrl(homePageAddress()));
}

void TmvAboutBoxTest::clickingTheLink_opensHomePageAndKeepsDialogOpen()
{
    bool openAfterClick = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<TmvAboutBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // A point near the label's top left corner, instead of the centre that mouseClick uses
        // when given none.
        QTest::mouseClick(box->WebLink, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(box->Version, Qt::LeftButton); // not a link
        openAfterClick = box->isVisible();
        box->OKButton->click();
    });
    ShowAbout(nullptr, m_dialogs);
    QVERIFY(openAfterClick);
    // Exactly one address: the click on the link opened it, and the click on the version label
    // added nothing.
    QCOMPARE(m_dialogs.openedUrls, QList<QUrl>{QUrl(homePageAddress())});
}

// Creates the QApplication that the widgets need and runs the tests; the .moc include belongs to
// the Q_OBJECT class declared here.
QTEST_MAIN(TmvAboutBoxTest)
#include "TmvAboutBoxTest.moc"

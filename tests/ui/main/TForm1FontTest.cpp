#include "ui/main/TForm1.h"

#include "FakeDesktopDialogs.h"
#include "WindowTestHome.h"
#include "settings/SettingsWindow.h"
#include "ui/list/ItemListView.h"
#include "ui/main/WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;

// The window's font and font colour: the Font command, what the settings
// store keeps of them, and the menus, which keep the desktop's font.
class TForm1FontTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    // The values these tests store, taken away before each test: on Windows
    // the store is the registry, which outlives a test.
    static QStringList storedNames()
    {
        return {QStringLiteral("FontKeep"), QStringLiteral("FontName"), QStringLiteral("FontColor"),
            QStringLiteral("FontSize"), QStringLiteral("FontBold"), QStringLiteral("FontItalic"),
            QStringLiteral("PosKeep"), QStringLiteral("InitialDir"), QStringLiteral("LastFileKeep"),
            QStringLiteral("LastFile")};
    }

    static void clearSettings() { test::deleteStoredValues(storedNames()); }

    // The settings of a shutdown that kept the font: `integers` and
    // `strings` on top of the window's own values.
    static void writeSettings(
        const QMap<QString, int> &integers, const QMap<QString, QString> &strings = {})
    {
        QMap<QString, int> values{
            {QStringLiteral("PosKeep"), 0}, {QStringLiteral("LastFileKeep"), 0}};
        values.insert(integers);
        QMap<QString, QString> texts{{QStringLiteral("InitialDir"), QString()}};
        texts.insert(strings);
        test::storeValues(values, texts);
    }

    std::unique_ptr<TForm1> makeForm()
    {
        return std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath()}, *m_dialogs);
    }

    // The attributes of a font that the user sees.
    static QString described(const QFont &font)
    {
        return QStringLiteral("%1 %2pt%3%4")
            .arg(font.family())
            .arg(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75)
            .arg(font.bold() ? QStringLiteral(" bold") : QString())
            .arg(font.italic() ? QStringLiteral(" italic") : QString());
    }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    void init()
    {
        m_home = test::makeWindowTestHome();
        QVERIFY(m_home);
        clearSettings();
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
    }

    // The Font command chooses the list's text colour too: the dialog
    // starts from the colour shown, the list shows the chosen one at once,
    // and with the font kept FontColor stores it as 0x00BBGGRR, which the
    // next start shows again. "Default colour" goes back to clWindowText,
    // the palette's own text colour.
    void font_chosenColour_showsInTheListAndIsKept_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qint64>("stored");
        QTest::addRow("red") << true << QColor(0xff, 0, 0) << qint64(0x000000ff);
        QTest::addRow("green") << true << QColor(0, 0xff, 0) << qint64(0x0000ff00);
        QTest::addRow("blue") << true << QColor(0, 0, 0xff) << qint64(0x00ff0000);
        QTest::addRow("mixed") << true << QColor(0x12, 0x34, 0x56) << qint64(0x00563412);
        QTest::addRow("font not kept") << false << QColor(0x12, 0x34, 0x56) << qint64(0x00563412);
    }

    void font_chosenColour_showsInTheListAndIsKept()
    {
        QFETCH(bool, keep);
        QFETCH(QColor, color);
        QFETCH(qint64, stored);
        writeSettings({{QStringLiteral("FontKeep"), keep ? 1 : 0}});
        const QColor paletteText = QApplication::palette().color(QPalette::Text);
        QVERIFY(paletteText != color);
        {
            auto form = makeForm();
            QFont bigger = form->font();
            bigger.setPointSize(13);
            m_dialogs->fontAnswers.append(FontChoice(bigger, color));
            form->menus().Font1->trigger();
            QCOMPARE(m_dialogs->fontColorRequests, QList<QColor>{QColor()});
            QCOMPARE(qint64(form->settings().fontColor()), stored);
            QCOMPARE(form->listView()->palette().color(QPalette::Text), color);
            QCOMPARE(form->listView()->font().pointSize(), 13);
        }
        QCOMPARE(test::storedInteger(QStringLiteral("FontColor")),
            keep ? std::optional<int>(int(stored)) : std::nullopt);

        auto form = makeForm();
        QCOMPARE(form->settings().fontColor(), keep ? TColor(stored) : clWindowText);
        QCOMPARE(form->listView()->palette().color(QPalette::Text), keep ? color : paletteText);
        if (!keep)
            return;
        m_dialogs->fontAnswers.append(FontChoice(form->font(), QColor()));
        form->menus().Font1->trigger();
        QCOMPARE(m_dialogs->fontColorRequests.value(1), color);
        QCOMPARE(form->settings().fontColor(), clWindowText);
        QCOMPARE(form->listView()->palette().color(QPalette::Text), paletteText);
        form.reset();
        QCOMPARE(
            test::storedInteger(QStringLiteral("FontColor")), std::optional<int>(clWindowText));
    }

    // A colour the dialog gives back as it started keeps the stored value,
    // also a system colour other than the window text's; Cancel changes
    // nothing.
    void font_colourLeftAsItWas_keepsTheStoredValue_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<bool>("cancel");
        QTest::addRow("explicit colour") << qint64(0x00563412) << false;
        QTest::addRow("window text") << qint64(quint32(clWindowText)) << false;
        QTest::addRow("another system colour") << qint64(0x80000005) << false;
        QTest::addRow("cancelled") << qint64(0x00563412) << true;
    }

    void font_colourLeftAsItWas_keepsTheStoredValue()
    {
        QFETCH(qint64, stored);
        QFETCH(bool, cancel);
        writeSettings({{QStringLiteral("FontKeep"), 1}, {QStringLiteral("FontColor"), int(stored)},
                          {QStringLiteral("FontSize"), 10}, {QStringLiteral("FontBold"), 0},
                          {QStringLiteral("FontItalic"), 0}},
            {{QStringLiteral("FontName"), QStringLiteral("DejaVu Sans")}});
        auto form = makeForm();
        QCOMPARE(qint64(quint32(form->settings().fontColor())), stored);
        const QColor shown = form->listView()->palette().color(QPalette::Text);
        if (cancel) {
            m_dialogs->fontAnswers.append(std::nullopt);
        } else {
            QFont bigger = form->font();
            bigger.setPointSize(12);
            // What the dialog was given, handed back.
            m_dialogs->fontAnswers.append(FontChoice(bigger, colorFromTColor(TColor(stored))));
        }
        form->menus().Font1->trigger();
        QCOMPARE(m_dialogs->fontColorRequests.size(), 1);
        QCOMPARE(m_dialogs->fontColorRequests.first(), colorFromTColor(TColor(stored)));
        QCOMPARE(form->listView()->font().pointSize(), cancel ? 10 : 12);
        QCOMPARE(qint64(quint32(form->settings().fontColor())), stored);
        QCOMPARE(form->listView()->palette().color(QPalette::Text), shown);
        form.reset();
        QCOMPARE(test::storedInteger(QStringLiteral("FontColor")), std::optional<int>(int(stored)));
    }

    // A kept font is the window's and the list's; the menu bar and its
    // menus keep the desktop's menu font, whatever attributes the kept
    // font sets.
    void restoredFont_menusKeepTheDesktopsFont()
    {
        writeSettings({{QStringLiteral("FontKeep"), 1}, {QStringLiteral("FontColor"), clWindowText},
                          {QStringLiteral("FontSize"), 14}, {QStringLiteral("FontBold"), 1},
                          {QStringLiteral("FontItalic"), 1}},
            {{QStringLiteral("FontName"), QStringLiteral("DejaVu Serif")}});
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        QCOMPARE(described(form->listView()->font()), u"DejaVu Serif 14pt bold italic"_qs);
        QCOMPARE(described(form->font()), u"DejaVu Serif 14pt bold italic"_qs);
        QMenuBar *bar = form->menuBar();
        QCOMPARE(described(bar->font()), described(QApplication::font(bar)));
        QCOMPARE(bar->font(), QApplication::font(bar));
        QMenu *menu = form->menus().File1;
        QCOMPARE(described(menu->font()), described(QApplication::font(menu)));
    }
};

QTEST_MAIN(TForm1FontTest)
#include "TForm1FontTest.moc"

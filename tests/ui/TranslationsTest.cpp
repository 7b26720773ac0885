/*
 * Checks which translation a locale brings in, and whether the program's windows read correctly in
 * German and Japanese. The window test opens a window in English, keeps its texts, then opens it
 * again in the other language and reports a text found in both unless it is meant to stay. The
 * same walk over the visible widgets feeds the checks for cut-off texts and repeated access
 * letters. Installed translators, the default locale and the environment belong to the whole
 * process, so init and cleanup set them around each test row. Translations have to be installed
 * before a window is built and inspected.
 */
#include "platform/Translations.h"
#include "ModalWindow.h"
#include "WidgetPlacement.h"
#include "document/Document.h"
#include "document/ListFileCommands.h"
#include "platform/Errors.h"
#include "ui/common/MessageBoxes.h"
#include "ui/dialogs/InsertOptionsBox.h"
#include "ui/list/ItemListView.h"
#include "ui/main/ConflictCopyBar.h"
#include "ui/main/ItemInsertion.h"
#include "ui/main/TForm1.h"
#include "ui/main/WindowNotice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace tavrolin;

namespace {

// One text a window shows, with where it is.
struct Shown
{
    // Such as "title", "menu " with an object name, or a class name with an object name. It only
    // helps to find the text in a failure message; no check depends on it.
    QString where;
    QString text;
    // Also null for a choice of a combo box. The pointer is borrowed from the inspected window, so
    // it may be followed only while that window exists.
    const QWidget *widget = nullptr; // null for a menu item or a title
};

// The object name can be empty; the class name then still tells what kind of widget it was.
QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

// Every text of `window` a user sees: its title, its labels, buttons,
// group titles and choices, and for a main window every menu item.
QList<Shown> shownTexts(QWidget *window)
{
    // Ampersands stay in the collected texts, because accessLetter reads them later.
    QList<Shown> found;
    if (!window->windowTitle().isEmpty())
        found.append({QStringLiteral("title"), window->windowTitle()});
    // The search is recursive, so widgets nested in groups and pages are found as well.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *widget : std::as_const(widgets)) {
        // A widget counts as visible only if its parents are shown too, so the widgets of a page
        // that is not on top are left out.
        if (!widget->isVisible())
            continue;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            text = group->title();
        // A button with only an icon, or a kind of widget not asked for above, leaves the text
        // empty and adds nothing.
        if (!text.isEmpty())
            found.append({describe(widget), text, widget});
        if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            // A choice of a file dialog's filter or folder is the user's data.
            if (!combo->isEditable()) {
                // The choices are added without their widget: the checks for width and access
                // letters skip them, and only the comparison with English sees them.
                for (int i = 0; i < combo->count(); ++i)
                    found.append({describe(widget), combo->itemText(i)});
            }
        }
    }
    // A closed menu is a hidden widget and its items are not widgets at all, so the loop above
    // misses them. They are read through the actions instead.
    if (auto *bar = window->findChild<QMenuBar *>()) {
        // A std::function rather than auto, because the lambda calls itself by name for submenus.
        const std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            found.append({QStringLiteral("menu ") + menu->objectName(), menu->title()});
            for (QAction *action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                // A submenu's caption is added by the nested call as its title, so adding the
                // action here too would list it twice.
                if (action->menu())
                    walk(action->menu());
                else
                    found.append({QStringLiteral("item ") + action->objectName(), action->text()});
            }
        };
        for (QAction *action : bar->actions()) {
            if (action->menu())
                walk(action->menu());
        }
    }
    return found;
}

// The access letter of a caption ("Save &As..." is A), or 0 for none.
QChar accessLetter(const QString &caption)
{
    // The loop ends one short of the last character, so the one after an ampersand can be read. An
    // empty caption, or one whose only ampersand is the last character, gives no letter.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        // A doubled ampersand stands for a visible one. Both are stepped over, so "A && B &C"
        // gives C and not the second ampersand.
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        // Upper case makes "&a" and "&A" the same letter. "ファイル(&F)" gives F.
        return caption.at(i + 1).toUpper();
    }
    return QChar();
}

// Letters given twice among `captions`, as "X: first, second".
QStringList repeatedLetters(const QList<Shown> &captions)
{
    QStringList repeated;
    QHash<QChar, QString> seen;
    for (const Shown &caption : captions) {
        const QChar letter = accessLetter(caption.text);
        if (letter.isNull())
            continue;
        // The first caption with a letter stays in the hash, so later ones are all reported
        // against it: "&Open", "&Options", "&Other" give "O: &Open, &Options" and "O: &Open,
        // &Other".
        if (seen.contains(letter))
            repeated << QString(letter) + u": " + seen.value(letter) + u", " + caption.text;
        else
            seen.insert(letter, caption.text);
    }
    return repeated;
}

// Access letters that repeat within one menu or within one window.
QStringList repeatedAccessLetters(QWidget *window)
{
    QStringList repeated;
    // A window with a menu bar is judged by its menus alone and returns from this branch; the
    // captions of its widgets are compared only when there is no menu bar.
    if (auto *bar = window->findChild<QMenuBar *>()) {
        QList<Shown> titles;
        QList<QMenu *> menus;
        for (QAction *action : bar->actions()) {
            if (action->menu()) {
                titles.append({QString(), action->text()});
                menus << action->menu();
            }
        }
        repeated << repeatedLetters(titles);
        // Works through the menus as a queue, with submenus added at the end. Letters are compared
        // inside one menu at a time, so the same letter in two menus is no repeat.
        while (!menus.isEmpty()) {
            QMenu *menu = menus.takeFirst();
            QList<Shown> items;
            for (QAction *action : menu->actions()) {
                // Unlike in shownTexts, a hidden item takes part here, so a letter it shares with
                // a visible item is reported.
                if (action->isSeparator())
                    continue;
                // The entry that opens a submenu competes with its neighbours in the parent menu,
                // so it is added before the submenu is queued.
                items.append({QString(), action->text()});
                if (action->menu())
                    menus << action->menu();
            }
            for (const QString &line : repeatedLetters(items))
                repeated << menu->objectName() + u": " + line;
        }
        return repeated;
    }
    QList<Shown> captions;
    for (const Shown &shown : shownTexts(window)) {
        // Drops the window title and combo box choices, where an ampersand would be plain text and
        // not an access letter.
        if (shown.widget)
            captions.append(shown);
    }
    return repeatedLetters(captions);
}

// Texts cut short by their widget: a single line wider than the widget, or
// wrapped lines taller than it.
QStringList clippedTexts(QWidget *window)
{
    // Measures the widgets as they are laid out now, so the window has to be shown at its final
    // size before the call.
    QStringList clipped;
    for (const Shown &shown : shownTexts(window)) {
        const QWidget *widget = shown.widget;
        // A text without a widget has no width to compare with, and group boxes are measured by
        // their titles further down.
        if (!widget || qobject_cast<const QGroupBox *>(widget))
            continue;
        const auto *label = qobject_cast<const QLabel *>(widget);
        if (label && !label->pixmap().isNull())
            continue;
        bool fits = true;
        // A wrapped label can be narrow and still show everything, so its height decides. If it
        // needs 48 pixels at its present width and is 32 high, its last lines are cut.
        if (label && label->wordWrap()) {
            fits = label->heightForWidth(label->width()) <= label->height();
        } else if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
            // A push button's size hint has a minimum width of the style's;
            // its text needs its own width, the style's margin and the
            // frame on either side (as Qt's common style measures it).
            const QString text = QString(button->text()).remove(u'&');
            const QStyle *style = button->style();
            const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            // With a text 70 wide, a margin of 6 and a frame of 2, the button needs 70 + 6 + 4 =
            // 80 pixels: a width of 80 passes and 79 is reported.
            fits = button->fontMetrics().horizontalAdvance(text) + margin + 2 * frame
                <= button->width();
        } else {
            // Labels on one line, check boxes and other buttons: here the size hint is taken as
            // the width the text needs.
            fits = widget->sizeHint().width() <= widget->width();
        }
        if (!fits) {
            // For a push button the needed width printed here is the size hint, which can be
            // larger than the width the test above asked for.
            clipped << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                           .arg(shown.where, shown.text)
                           .arg(widget->sizeHint().width())
                           .arg(label && label->wordWrap() ? label->heightForWidth(widget->width())
                                                           : widget->sizeHint().height())
                           .arg(widget->width())
                           .arg(widget->height());
        }
    }
    for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
        if (group->isVisible() && group->minimumSizeHint().width() > group->width()
            && !group->layout())
            continue; // a group of fixed geometry: its buttons are checked
        QFontMetrics metrics(group->font());
        // The title has to leave 16 pixels of the group's width free: a title 100 wide passes in a
        // group of 116 and is reported in one of 115.
        if (group->isVisible() && metrics.horizontalAdvance(group->title()) + 16 > group->width())
            clipped << QStringLiteral("group %1 \"%2\"").arg(group->objectName(), group->title());
    }
    // A widget grown for its text must not be pushed out of its window or
    // over its neighbour.
    clipped << test::misplacedWidgets(window);
    return clipped;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Declared after m_home so that it is destroyed first, while the directory the environment
    // points to still exists. It stays null in the tests that need no window.
    std::unique_ptr<TForm1> m_form;

    // The texts of the modal window `open` brings up, and what is wrong
    // with them; the window is closed afterwards.
    struct Inspected
    {
        // These are read after the modal window has closed, so use only where and text here and do
        // not follow the widget pointers.
        QList<Shown> texts;
        QStringList clipped;
        QStringList repeated;
        // Stays false if the window never came up. Without it, the empty lists of a window that
        // was not inspected would look like a pass.
        bool seen = false;
    };

    // The three readings are taken inside the callback, while the modal window is up with its
    // widgets laid out. Only copied strings and flags are used after that.
    Inspected inspectModal(const std::function<void()> &open)
    {
        Inspected result;
        result.seen = test::inspectModal(this, open, [&](QWidget *modal) {
            result.texts = shownTexts(modal);
            result.clipped = clippedTexts(modal);
            result.repeated = repeatedAccessLetters(modal);
        });
        return result;
    }

    // Builds a fresh main window holding one item, outside edit mode, and brings up the window
    // named by the argument. An unknown name, or a main window that is not exposed in time, gives
    // a result with seen false. The form stays alive in m_form afterwards.
    Inspected inspectWindow(const QString &window)
    {
        // The arguments hold only the program's own path, as in a start without a file name.
        m_form = std::make_unique<TForm1>(QStringList{QCoreApplication::applicationFilePath()});
        // This item is the one the delete question asks about below.
        m_form->document().items().Add(QByteArrayLiteral("an item"));
        m_form->document().SetEditMode(false);
        // The main window's texts are checked for clipping at this size, so another size would
        // change what the check finds.
        m_form->resize(420, 300);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            return {};
        const auto action = [this](const char *name) {
            return m_form->findChild<QAction *>(QString::fromLatin1(name));
        };
        // The main window is not modal, so it is read directly and seen is set by hand.
        if (window == u"main window") {
            // The notice and the conflict line, shown as the program shows them.
            m_form->notice()->show();
            Inspected result;
            result.seen = true;
            result.texts = shownTexts(m_form.get());
            result.clipped = clippedTexts(m_form.get());
            result.repeated = repeatedAccessLetters(m_form.get());
            return result;
        }
        if (window == u"About")
            return inspectModal([&] { m_form->MenuClick(action("About1")); });
        if (window == u"Options")
            return inspectModal([&] { m_form->MenuClick(action("Options1")); });
        if (window == u"Insert Options")
            return inspectModal([&] { m_form->InsertOptions1Click(); });
        if (window == u"Font")
            return inspectModal([&] { m_form->Font1Click(); });
        if (window == u"error display")
            return inspectModal([] {
                showStandardError(
                    EFOpenError::forPath(QStringLiteral("/nowhere/list.tvl")).message());
            });
        if (window == u"save question") {
            // The setup above left edit mode off; it is switched on again here so that the paste
            // can make the unsaved change.
            m_form->document().SetEditMode(true);
            m_form->document().InsertPastedText(-1, QByteArrayLiteral("another item"));
            // New asks first about the unsaved change.
            return inspectModal([&] { m_form->document().New1Click(); });
        }
        if (window == u"delete question") {
            m_form->document().SetEditMode(true);
            // Delete works on the selected item, so the single item at index 0 is selected first.
            m_form->selectItem(0);
            return inspectModal([&] { m_form->document().Delete1Click(); });
        }
        if (window == u"Open")
            return inspectModal([&] { m_form->executeOpenDialog(); });
        if (window == u"Save As")
            return inspectModal([&] { m_form->executeSaveDialog(); });
        return {};
    }

    // The baseline for the comparison. The list comes back empty if the window did not come up,
    // and the caller has to check for that.
    QStringList englishTexts(const QString &window)
    {
        installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        QStringList texts;
        for (const Shown &shown : inspectWindow(window).texts)
            texts << shown.text;
        // inspectWindow builds its new form before the assignment destroys the old one. Resetting
        // here keeps the English window from being alive when the language changes and the next
        // form is built.
        m_form.reset();
        return texts;
    }

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    // Runs before each test row, and so before any TForm1 is built. What is looked up through
    // these variables comes from a new temporary directory and not from the home of the user who
    // runs the tests.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        const QString home = m_home->path();
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        // The directory is created first, so that the variable set next names one that exists.
        QVERIFY(QDir(home).mkpath(QStringLiteral("Templates")));
        qputenv("XDG_TEMPLATES_DIR", QFile::encodeName(home + QStringLiteral("/Templates")));
    }

    void cleanup()
    {
        // The window goes before the language changes, so it is not sent a change of language on
        // its way out. This runs after failed tests too.
        m_form.reset();
        installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        // everyWindow_isTranslated changes the default locale, which would otherwise carry over
        // into later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The languages come from the locale, in its order, and fall back to
    // English.
    void installTranslations_choosesByLocale_data()
    {
        // An empty language is what installTranslations returns when the English source texts stay
        // in use.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "de"
                               << "&Datei";
        // Austria is served by the general German translation, so the result is "de" and not a
        // name with a country.
        QTest::addRow("de_AT") << QLocale(QLocale::German, QLocale::Austria) << "de"
                               << "&Datei";
        QTest::addRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << "ja"
                               << "ファイル(&F)";
        QTest::addRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << ""
                               << "&File";
        QTest::addRow("fr_FR (none)") << QLocale(QLocale::French, QLocale::France) << ""
                                      << "&File";
    }

    void installTranslations_choosesByLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, language);
        QFETCH(QString, file);
        QCOMPARE(installTranslations(locale), language);
        QCOMPARE(QCoreApplication::translate("MainMenus", "&File"), file);
        // Qt's own texts follow the program's language.
        const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
        // Works in both directions: with a language installed Qt's text has to differ from "&Yes",
        // and without one it has to be exactly that.
        QCOMPARE(yes == u"&Yes", language.isEmpty());
    }

    void translatedLanguages_areGermanAndJapanese()
    {
        // The comparison includes the order, German before Japanese.
        QCOMPARE(translatedLanguages(), QStringList({QStringLiteral("de"), QStringLiteral("ja")}));
    }

    // A second call replaces the first: no German left under Japanese.
    void installTranslations_replacesTheLanguageBefore()
    {
        installTranslations(QLocale(QLocale::German, QLocale::Germany));
        installTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
        QCOMPARE(QCoreApplication::translate("MainMenus", "&Edit"), QStringLiteral("編集(&E)"));
        // Qt's own texts have to change along with the program's; the menu text alone would not
        // show that.
        QCOMPARE(
            QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
        // Going back to English has to remove the Japanese texts, because English is the source
        // text itself and has no translation to put over them.
        installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(QCoreApplication::translate("MainMenus", "&Edit"), QStringLiteral("&Edit"));
    }

    // A translation left empty, unfinished or out shows the English text,
    // never an empty one (tests/ui/fallback_de.ts, compiled as the
    // program's are).
    void missingOrEmptyTranslation_showsEnglish_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        // This row shows that the file was loaded and the context name matches. Without it the
        // other rows would pass even if no translation were found at all.
        QTest::addRow("translated") << "&Cancel"
                                    << "&Abbrechen";
        QTest::addRow("unfinished") << "&Help"
                                    << "&Help";
        QTest::addRow("empty") << "Tavrolin Options"
                               << "Tavrolin Options";
        QTest::addRow("left out") << "OK"
                                  << "OK";
    }

    void missingOrEmptyTranslation_showsEnglish()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QTranslator fallback;
        QVERIFY(fallback.load(QStringLiteral(":/test-translations/fallback_de.qm")));
        QVERIFY(QCoreApplication::installTranslator(&fallback));
        // Qt searches the translator installed last before the others, so the fallback file is
        // asked first. The text is fetched before the translator is removed.
        const QString text
            = QCoreApplication::translate("tavrolin::TOptionsBox", source.toUtf8().constData());
        QCoreApplication::removeTranslator(&fallback);
        QCOMPARE(text, shown);
    }

    // Every window and box in each language: no English left but what is
    // meant to stay, no text cut short, no access letter twice.
    void everyWindow_isTranslated_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("window");
        const QList<QPair<const char *, QLocale>> locales{
            {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
            {"ja_JP", QLocale(QLocale::Japanese, QLocale::Japan)}};
        // Two languages with ten windows give 20 rows. The window names have to match those in
        // inspectWindow exactly; a name it does not know fails in the test for showing no English
        // text.
        for (const auto &[name, locale] : locales) {
            for (const char *window : {"main window", "About", "Options", "Insert Options", "Font",
                     "error display", "save question", "delete question", "Open", "Save As"})
                QTest::addRow("%s, %s", name, window) << locale << QString::fromLatin1(window);
        }
    }

    void everyWindow_isTranslated()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, window);
        const QStringList english = englishTexts(window);
        // With an empty baseline no text could be found in both languages, and the comparison
        // below would pass without having checked anything.
        QVERIFY2(!english.isEmpty(), "the window showed no text in English");

        // Set only after the English pass and before the second window is built, so that code
        // asking for the default locale gets the language under test.
        QLocale::setDefault(locale);
        // An empty result would mean the fallback to English, so the row would compare English
        // with English.
        QVERIFY(!installTranslations(locale).isEmpty());
        const Inspected shown = inspectWindow(window);
        QVERIFY2(shown.seen, "the window did not come up");

        // What stays as it is: the product's name and home page, item
        // texts, file names, numbers and the version line in German.
        const auto meantToStay = [](const QString &text) {
            static const QStringList kept{QStringLiteral("Tavrolin"), QStringLiteral("OK"),
                QStringLiteral("&OK"), QStringLiteral("an item"), QStringLiteral("another item"),
                QStringLiteral("Tavrolin (*.tvl)"),
                QStringLiteral("https://morvane.example/tavrolin"), QStringLiteral("Tab"),
                QStringLiteral("Enter")};
            return kept.contains(text) || text.startsWith(u"Version ")
                || text.startsWith(u"Tavrolin - ") || text.startsWith(u"Copyright")
                || text.startsWith(u"\u00a9") || text.contains(u'/') || text.contains(u'\\')
                || text.toDouble() != 0
                || (text.startsWith(u'&') && text.size() > 1 && text.at(1).isDigit());
        };
        // The Font dialog's names of scripts, as Qt's own translation gives
        // them: German writes "Devanagari" as English does.
        QStringList scriptNames;
        // The names are fetched with the language installed, so they are in the form the dialog
        // shows. The loop starts after Any, so an "Any" left in English is still reported.
        for (int system = QFontDatabase::Any + 1; system < QFontDatabase::WritingSystemsCount;
             ++system)
            scriptNames << QFontDatabase::writingSystemName(QFontDatabase::WritingSystem(system));
        QStringList untranslated;
        for (const Shown &text : shown.texts) {
            if (english.contains(text.text) && !meantToStay(text.text)
                && !scriptNames.contains(text.text))
                untranslated << text.where + u" \"" + text.text + u'"';
        }
        // The first check that fails ends the row, so repeated letters and clipped texts are
        // reported only when no untranslated text is left.
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
        QVERIFY2(shown.repeated.isEmpty(), qPrintable(shown.repeated.join(u'\n')));
        QVERIFY2(shown.clipped.isEmpty(), qPrintable(shown.clipped.join(u'\n')));
    }

    // The untitled document's name is shown in the user's language, where
    // it is kept as "(untitled)"; a file of that name keeps its name.
    void untitledName_isShownTranslated()
    {
        installTranslations(QLocale(QLocale::German, QLocale::Germany));
        const QString untitled = Document::untitledName();
        // The stored name has to stay the same under German, because it is compared with to
        // recognise an untitled document.
        QCOMPARE(untitled, u"(untitled)"_qs);
        QCOMPARE(Document::captionFor(u"Tavrolin"_qs, true, untitled),
            u"Tavrolin - Bearbeiten von (unbenannt)"_qs);
        QCOMPARE(ItemListView::accessibleNameFor(untitled, false),
            u"Einträge, (unbenannt) wird verwendet"_qs);
        QCOMPARE(Document::nameForDisplay(untitled), u"(unbenannt)"_qs);
        // The caption drops the directory and nameForDisplay keeps it, but neither translates the
        // name: only the bare "(untitled)" counts as untitled, not a path that ends in it.
        QCOMPARE(Document::captionFor(u"Tavrolin"_qs, false, u"/lists/(untitled)"_qs),
            u"Tavrolin - (untitled)"_qs);
        QCOMPARE(Document::nameForDisplay(u"/lists/(untitled)"_qs), u"/lists/(untitled)"_qs);
    }

    // The notices and the conflict line that the main window shows in turn.
    void notices_areTranslated()
    {
        installTranslations(QLocale(QLocale::German, QLocale::Germany));
        // This form is never shown. The texts are read from the widgets themselves, and findChild
        // finds hidden ones as well.
        m_form = std::make_unique<TForm1>(QStringList{QCoreApplication::applicationFilePath()});
        m_form->document().SetEditMode(false);
        m_form->insertion().nextItem(); // an empty list has no next item
        QCOMPARE(
            m_form->notice()->text(), QStringLiteral("Ende der Liste: kein nächster Eintrag."));
        auto *add = m_form->findChild<QPushButton *>(QStringLiteral("ConflictCopyAddButton"));
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("&Hinzufügen"));
    }

    // A plural follows the language's rules, and %1 keeps its place.
    void plurals_followTheLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        const QLocale de(QLocale::German, QLocale::Germany);
        const QLocale ja(QLocale::Japanese, QLocale::Japan);
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        // An empty list has a wording of its own, "no items", and not a plural with the number 0.
        QTest::addRow("en 0") << en << 0 << "no item 9: the list has no items";
        QTest::addRow("en 2") << en << 2 << "no item 9: the list has 2 items";
        // German has one form for 1 and another for 2 and 5, so "Eintrag" becomes "Einträge". The
        // Japanese row has the number in a sentence that needs no plural form.
        QTest::addRow("de 1") << de << 1 << "kein Eintrag 9: Die Liste hat 1 Eintrag";
        QTest::addRow("de 2") << de << 2 << "kein Eintrag 9: Die Liste hat 2 Einträge";
        QTest::addRow("de 5") << de << 5 << "kein Eintrag 9: Die Liste hat 5 Einträge";
        QTest::addRow("ja 2") << ja << 2 << "項目 9 はありません: リストの項目は 2 個です";
    }

    void plurals_followTheLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, count);
        QFETCH(QString, text);
        installTranslations(locale);
        // The item asked for is 9 and the counts stay below it, so swapping the two numbers in a
        // translation would show.
        QCOMPARE(noSuchItemMessage(9, count), text);
    }
};

// The class is declared in a .cpp file, so the moc output included below has to be compiled in
// here for the test to link.
QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"

/*
 * Checks the options dialog from outside: widgets are found by object name, driven with simulated
 * clicks and key presses, and the result is read back through preferences(), the dialog's result
 * or the widgets themselves. Data-driven tests come in pairs, where the function ending in _data
 * fills a table and its partner runs once per row. The rows for single controls carry functions,
 * one acting on the dialog and one making the same change to a plain InsertPreferences, so the two
 * outcomes can be compared. The key rows share one numbering, set by keyStems(), which keyField(),
 * setKeyProblem() and the tables must agree on.
 */
#include "ui/dialogs/InsertOptionsBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace tavrolin;

namespace tavrolin {

// What QCOMPARE prints for a mismatch.
char *toString(const InsertPreferences &p)
{
    QStringList keys{p.nextItemKey, p.showHideKey};
    for (const QString &key : p.itemKeys)
        keys.append(key);
    const QString text = QStringLiteral("{onClick=%1 method=%2 classes=[%3] delay=%4 suffix=%5 "
                                        "keys=[%6]}")
                             .arg(p.insertOnClick)
                             .arg(static_cast<int>(p.method))
                             .arg(p.terminalClasses.join(u'|'))
                             .arg(p.typingDelay)
                             .arg(static_cast<int>(p.nextItemSuffix))
                             .arg(keys.join(u'|'));
    // Qt Test frees the returned text with delete[], so it has to be a heap copy made by qstrdup;
    // the QByteArray from toUtf8() is gone once this statement ends.
    return qstrdup(text.toUtf8().constData());
}

} // namespace tavrolin

namespace {

using Act = std::function<void(InsertOptionsBox &)>;
using Change = std::function<void(InsertPreferences &)>;

// The stems of the key rows' object names, in setKeyProblem's order.
QStringList keyStems()
{
    // The position in this list is the key index: 0 is NextItemKey, 1 is ShowHideKey, and 2 to 10
    // are ItemKey1 to ItemKey9. Changing the order breaks the tests that pass the loop index to
    // keyField() or setKeyProblem().
    QStringList stems{QStringLiteral("NextItemKey"), QStringLiteral("ShowHideKey")};
    for (int i = 1; i <= 9; ++i)
        stems.append(QStringLiteral("ItemKey%1").arg(i));
    return stems;
}

// Maps a key index to its field by reference, so callers can assign or clear through it. Indexes 2
// to 10 land on itemKeys[0] to itemKeys[8]; index 4, for example, is itemKeys[2], the row named
// ItemKey3. There is no range check, so the index must come from keyStems().
QString &keyField(InsertPreferences &p, int keyIndex)
{
    if (keyIndex == 0)
        return p.nextItemKey;
    if (keyIndex == 1)
        return p.showHideKey;
    return p.itemKeys[static_cast<std::size_t>(keyIndex - 2)];
}

// Searches the whole tree below the box, so widgets inside group boxes are found too. The result
// is null when no widget has both this name and the type T, so a renamed or retyped widget shows
// up as a null pointer in the caller.
template <typename T> T *widget(const QWidget &box, const QString &name)
{
    return box.findChild<T *>(name);
}

// The QVERIFY2 in here returns from click() only. The failure is recorded, but the calling test
// goes on with its next line.
void click(const InsertOptionsBox &box, const QString &name)
{
    auto *button = widget<QAbstractButton>(box, name);
    QVERIFY2(button, qPrintable(name));
    // A radio button takes clicks on its circle and caption only, and the
    // layout makes it wider than those.
    const int middle = button->height() / 2;
    // A null QPoint makes mouseClick aim at the centre of the widget. For a radio button the point
    // is as far from the left edge as from the top, for example (10, 10) at a height of 20, which
    // falls near the circle in a left-to-right layout.
    const QPoint at = qobject_cast<QRadioButton *>(button) ? QPoint(middle, middle) : QPoint();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Mixes extremes with ordinary values for the round trip: a class name with a blank inside, the
// largest pause the spin box takes, the last suffix choice, emptied keys, a key with four
// modifiers, and the first and last item keys.
InsertPreferences changedSet()
{
    InsertPreferences p;
    p.insertOnClick = true;
    p.method = InsertPreferences::Method::Type;
    p.terminalClasses = {QStringLiteral("foot"), QStringLiteral("My Terminal")};
    p.typingDelay = 1000;
    p.nextItemSuffix = InsertPreferences::Suffix::Enter;
    p.nextItemKey = QStringLiteral("Ctrl+Shift+F5");
    p.showHideKey = QString();
    p.itemKeys[0] = QStringLiteral("Alt+F1");
    p.itemKeys[4] = QString();
    p.itemKeys[8] = QStringLiteral("Meta+Ctrl+Alt+Shift+9");
    return p;
}

// Shows the dialog offscreen, as the user meets it.
bool showBox(InsertOptionsBox &box)
{
    // show() returns before the window system has put the window up, so the wait is needed before
    // simulated input. It gives false on a timeout, which callers check with QVERIFY.
    box.show();
    return QTest::qWaitForWindowExposed(&box);
}

// Whether `layout` or a layout inside it holds `child`.
bool layoutHolds(const QLayout *layout, const QWidget *child)
{
    // Goes down into nested layouts but not into the layouts of child widgets, because an item
    // that holds a widget has no layout() of its own. A widget in a group box is therefore found
    // only when the search starts at that group's layout. Spacers return null for both and are
    // passed over.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == child)
            return true;
        if (item->layout() && layoutHolds(item->layout(), child))
            return true;
    }
    return false;
}

// The widgets the dialog makes itself, without the parts Qt's widgets make
// inside them: the dialog's children and its groups' children.
QList<QWidget *> ownWidgets(const QWidget &box)
{
    // The group boxes are in this list themselves, and their direct children are added after them.
    // The search stops there, so a group inside a group would be listed without its contents.
    QList<QWidget *> widgets = box.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QGroupBox *group : box.findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
        widgets += group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return widgets;
}

// Gives the text a widget shows, whichever of the three kinds it is. Other widgets yield a marker
// with their class name, so a comparison fails with a readable message. The pointer must not be
// null.
QString shownText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    return QStringLiteral("<no text: %1>").arg(QString::fromLatin1(w->metaObject()->className()));
}

} // namespace

// addColumn and QFETCH store values in the test table by meta type, so these declarations must
// stand at global scope and before the first use of the types. Act and Change are distinct
// std::function types, so each needs its own.
Q_DECLARE_METATYPE(tavrolin::InsertPreferences)
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Change)

class InsertOptionsBoxTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. It matches a table to its test by
    // name alone, so renaming a test means renaming its _data slot as well.
    void preferences_comeBackUnchanged_data();
    void preferences_comeBackUnchanged();
    void eachControl_changesItsFieldOnly_data();
    void eachControl_changesItsFieldOnly();
    void terminalClasses_splitOnSemicolons_data();
    void terminalClasses_splitOnSemicolons();
    void typingDelay_enabledOnlyWhileTyping();
    void keyEdit_keepsOneCombination();
    void closing_refusesTheSameKeyTwice_data();
    void closing_refusesTheSameKeyTwice();
    void duplicateMessage_goesOnceAKeyChanges();
    void keyProblem_showsBesideItsKeyOnly_data();
    void keyProblem_showsBesideItsKeyOnly();
    void texts_areAsGiven_data();
    void texts_areAsGiven();
    void dialog_titleChoicesAndButtons();
    void dialog_isLaidOutAndFitsItsTexts();
    void accessLetters_areUnique();
};

void InsertOptionsBoxTest::preferences_comeBackUnchanged_data()
{
    QTest::addColumn<InsertPreferences>("given");
    QTest::addRow("defaults") << InsertPreferences();
    QTest::addRow("changed") << changedSet();
    // The emptiest set a user can reach: an empty key text stands for no key, and a pause of 0 is
    // the spin box's minimum.
    InsertPreferences bare;
    bare.method = InsertPreferences::Method::Type;
    bare.terminalClasses.clear();
    bare.typingDelay = 0;
    bare.nextItemSuffix = InsertPreferences::Suffix::Tab;
    bare.nextItemKey.clear();
    bare.showHideKey.clear();
    bare.itemKeys.fill(QString());
    QTest::addRow("no classes, no keys, no pause") << bare;
}

void InsertOptionsBoxTest::preferences_comeBackUnchanged()
{
    QFETCH(InsertPreferences, given);
    InsertOptionsBox box(given);
    // Read before anything touches the dialog, so a field that the constructor does not load or
    // preferences() does not return differs here.
    QCOMPARE(box.preferences(), given);
    // The classes are shown as one line.
    QCOMPARE(widget<QLineEdit>(box, u"TerminalClassesEdit"_qs)->text(),
        given.terminalClasses.join(u"; "));
}

void InsertOptionsBoxTest::eachControl_changesItsFieldOnly_data()
{
    QTest::addColumn<InsertPreferences>("start");
    QTest::addColumn<Act>("act");
    QTest::addColumn<Change>("change");

    // Some rows have to start from typing. A click on a radio button that is already checked
    // changes nothing, and the pause field is disabled while pasting is chosen.
    InsertPreferences typing;
    typing.method = InsertPreferences::Method::Type;
    const InsertPreferences pasting;

    QTest::addRow("Typing") << pasting << Act([](InsertOptionsBox &box) {
        click(box, u"TypeRadio"_qs);
    }) << Change([](InsertPreferences &p) { p.method = InsertPreferences::Method::Type; });
    QTest::addRow("Pasting") << typing << Act([](InsertOptionsBox &box) {
        click(box, u"PasteRadio"_qs);
    }) << Change([](InsertPreferences &p) { p.method = InsertPreferences::Method::Paste; });
    QTest::addRow("terminal classes") << pasting << Act([](InsertOptionsBox &box) {
        auto *edit = widget<QLineEdit>(box, u"TerminalClassesEdit"_qs);
        // The field starts with the default classes in it; selecting them makes the typed text
        // replace them instead of adding to them.
        edit->selectAll();
        QTest::keyClicks(edit, u"Foo; Bar"_qs);
    }) << Change([](InsertPreferences &p) {
        p.terminalClasses = {QStringLiteral("Foo"), QStringLiteral("Bar")};
    });
    QTest::addRow("typing pause") << typing << Act([](InsertOptionsBox &box) {
        auto *spin = widget<QSpinBox>(box, u"TypingDelaySpin"_qs);
        spin->selectAll();
        QTest::keyClicks(spin, u"250"_qs);
    }) << Change([](InsertPreferences &p) { p.typingDelay = 250; });
    QTest::addRow("after Next Item: Tab") << pasting << Act([](InsertOptionsBox &box) {
        // One Down press moves the choice from Nothing to Tab, and the next row's two presses
        // reach Enter. Both rows rely on Nothing being the default and on the order of the
        // choices.
        QTest::keyClick(widget<QComboBox>(box, u"NextItemSuffixCombo"_qs), Qt::Key_Down);
    }) << Change([](InsertPreferences &p) { p.nextItemSuffix = InsertPreferences::Suffix::Tab; });
    QTest::addRow("after Next Item: Enter") << pasting << Act([](InsertOptionsBox &box) {
        auto *combo = widget<QComboBox>(box, u"NextItemSuffixCombo"_qs);
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
    }) << Change([](InsertPreferences &p) { p.nextItemSuffix = InsertPreferences::Suffix::Enter; });

    // Every key row: a pressed key and its Clear button reach that key's
    // field and no other.
    const QStringList stems = keyStems();
    // Adds two rows for each of the eleven keys, 22 in all. The lambdas capture stem and i by
    // value because they run long after this loop has ended.
    for (int i = 0; i < stems.size(); ++i) {
        const QString stem = stems[i];
        QTest::addRow("%s pressed", qPrintable(stem))
            << pasting << Act([stem](InsertOptionsBox &box) {
                   QTest::keyClick(widget<QKeySequenceEdit>(box, stem + u"Edit"), Qt::Key_F7,
                       Qt::ControlModifier | Qt::ShiftModifier);
               })
            << Change(
                   [i](InsertPreferences &p) { keyField(p, i) = QStringLiteral("Ctrl+Shift+F7"); });
        // This row needs a default key that is not empty, since clearing an empty one would leave
        // the set unchanged and the test rejects that.
        QTest::addRow("%s cleared", qPrintable(stem))
            << pasting << Act([stem](InsertOptionsBox &box) { click(box, stem + u"ClearButton"); })
            << Change([i](InsertPreferences &p) { keyField(p, i).clear(); });
    }
}

void InsertOptionsBoxTest::eachControl_changesItsFieldOnly()
{
    QFETCH(InsertPreferences, start);
    QFETCH(Act, act);
    QFETCH(Change, change);

    InsertOptionsBox box(start);
    QVERIFY(showBox(box));
    act(box);
    // The expected set is the start set with one change applied, so comparing whole sets also
    // catches a control that alters a second field.
    InsertPreferences expected = start;
    change(expected);
    // Guards against a row that proves nothing: if the change equals the starting value, a dead
    // control would pass the comparison below.
    QVERIFY(!(expected == start));
    QCOMPARE(box.preferences(), expected);
}

void InsertOptionsBoxTest::terminalClasses_splitOnSemicolons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("classes");
    QTest::addRow("empty") << QString() << QStringList();
    QTest::addRow("one") << u"XTerm"_qs << QStringList{u"XTerm"_qs};
    QTest::addRow("no blanks") << u"a;b;c"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::addRow("blanks around")
        << u"  a ;\tb  ;  c"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::addRow("blank inside kept")
        << u"My Terminal; foot"_qs << QStringList{u"My Terminal"_qs, u"foot"_qs};
    // The text splits into an empty entry, "a", an empty entry, two blanks, " b" and an empty
    // entry. After trimming, only "a" and "b" have anything left.
    QTest::addRow("empty entries dropped") << u";a;;  ; b;"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::addRow("only separators") << u" ; ;; "_qs << QStringList();
}

void InsertOptionsBoxTest::terminalClasses_splitOnSemicolons()
{
    QFETCH(QString, text);
    QFETCH(QStringList, classes);
    InsertOptionsBox box{InsertPreferences()};
    // setText works on a dialog that was never shown, so this test needs no window.
    widget<QLineEdit>(box, u"TerminalClassesEdit"_qs)->setText(text);
    QCOMPARE(box.preferences().terminalClasses, classes);
}

void InsertOptionsBoxTest::typingDelay_enabledOnlyWhileTyping()
{
    // The state has to be right from the constructor on, with no click to trigger it; the second
    // box then checks that it follows the radio buttons both ways.
    InsertPreferences typing;
    typing.method = InsertPreferences::Method::Type;
    InsertOptionsBox typingBox(typing);
    QVERIFY(widget<QSpinBox>(typingBox, u"TypingDelaySpin"_qs)->isEnabled());

    InsertOptionsBox box{InsertPreferences()};
    QVERIFY(showBox(box));
    auto *spin = widget<QSpinBox>(box, u"TypingDelaySpin"_qs);
    QVERIFY(spin);
    QVERIFY(!spin->isEnabled());
    click(box, u"TypeRadio"_qs);
    QVERIFY(spin->isEnabled());
    click(box, u"PasteRadio"_qs);
    QVERIFY(!spin->isEnabled());
}

void InsertOptionsBoxTest::keyEdit_keepsOneCombination()
{
    InsertOptionsBox box{InsertPreferences()};
    QVERIFY(showBox(box));
    auto *edit = widget<QKeySequenceEdit>(box, u"NextItemKeyEdit"_qs);
    QVERIFY(edit);
    // Connected before the first key press so that no signal is missed. The editor waits a moment
    // after the last key for another one, and editingFinished comes only once that time has
    // passed.
    QSignalSpy finished(edit, &QKeySequenceEdit::editingFinished);
    QTest::keyClick(edit, Qt::Key_F7, Qt::ControlModifier);
    // The editor can take several combinations in a row, so without a limit this second press
    // would make the key "Ctrl+F7, Ctrl+F8".
    QTest::keyClick(edit, Qt::Key_F8, Qt::ControlModifier);
    // Even while the editor still records, a key is one combination.
    QCOMPARE(box.preferences().nextItemKey, u"Ctrl+F7"_qs);
    QVERIFY(finished.wait(5000));
    // By now the editor itself has dropped the second combination, so what the user sees matches
    // what preferences() returns.
    QCOMPARE(edit->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_F7));
    QCOMPARE(box.preferences().nextItemKey, u"Ctrl+F7"_qs);
}

void InsertOptionsBoxTest::closing_refusesTheSameKeyTwice_data()
{
    QTest::addColumn<InsertPreferences>("given");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("twice"); // portable text; empty: the dialog closes
    QTest::addColumn<int>("result");

    // Each set copies one key over another to cover a different pairing: a named key with an item
    // key, two item keys, and the two named keys. itemKeys[2] belongs to the row for Item 3.
    InsertPreferences sameKey;
    sameKey.itemKeys[2] = sameKey.nextItemKey;
    InsertPreferences sameItemKeys;
    sameItemKeys.itemKeys[8] = sameItemKeys.itemKeys[0];
    InsertPreferences sameShowHide;
    sameShowHide.showHideKey = sameShowHide.nextItemKey;
    // Three keys are empty here and so have equal texts, but having no key does not count as a
    // duplicate and the dialog must accept it.
    InsertPreferences twoEmpty;
    twoEmpty.showHideKey.clear();
    twoEmpty.itemKeys[3].clear();
    twoEmpty.itemKeys[5].clear();

    QTest::addRow("defaults") << InsertPreferences() << u"OKButton"_qs << QString()
                              << int(QDialog::Accepted);
    QTest::addRow("Next Item and Item 3")
        << sameKey << u"OKButton"_qs << sameKey.nextItemKey << int(QDialog::Rejected);
    QTest::addRow("Item 1 and Item 9")
        << sameItemKeys << u"OKButton"_qs << sameItemKeys.itemKeys[0] << int(QDialog::Rejected);
    QTest::addRow("Next Item and Show/Hide")
        << sameShowHide << u"OKButton"_qs << sameShowHide.nextItemKey << int(QDialog::Rejected);
    QTest::addRow("no key on three rows")
        << twoEmpty << u"OKButton"_qs << QString() << int(QDialog::Accepted);
    // Cancel closes even with a duplicate present. Its result is Rejected, the same as in the
    // refused rows, so the empty "twice" column is what tells the test to expect a closed dialog.
    QTest::addRow("Cancel is not refused")
        << sameKey << u"CancelButton"_qs << QString() << int(QDialog::Rejected);
}

void InsertOptionsBoxTest::closing_refusesTheSameKeyTwice()
{
    QFETCH(InsertPreferences, given);
    QFETCH(QString, button);
    QFETCH(QString, twice);
    QFETCH(int, result);

    InsertOptionsBox box(given);
    QVERIFY(showBox(box));
    auto *message = widget<QLabel>(box, u"DuplicateKeyLabel"_qs);
    QVERIFY(message);
    QVERIFY(message->isHidden());
    click(box, button);
    if (twice.isEmpty()) {
        QVERIFY(!box.isVisible());
        // isHidden() tells whether the label itself is hidden. isVisible() would be no use here,
        // as it is false for any child of a closed dialog.
        QVERIFY(message->isHidden());
    } else {
        QVERIFY(box.isVisible());
        QVERIFY(message->isVisible());
        // Preferences hold keys as portable text, while the message shows them in the platform's
        // own notation. The two differ on macOS, so the expected text has to be converted.
        const QString native = QKeySequence::fromString(twice, QKeySequence::PortableText)
                                   .toString(QKeySequence::NativeText);
        QCOMPARE(message->text(), u"The key %1 is given twice."_qs.arg(native));
    }
    // A dialog that has not been closed still has result 0, which is Rejected. For the refused
    // rows this confirms that OK did not accept, and the visibility check above separates them
    // from Cancel.
    QCOMPARE(box.result(), result);
}

void InsertOptionsBoxTest::duplicateMessage_goesOnceAKeyChanges()
{
    InsertPreferences sameKey;
    sameKey.itemKeys[2] = sameKey.nextItemKey;
    InsertOptionsBox box(sameKey);
    QVERIFY(showBox(box));
    auto *message = widget<QLabel>(box, u"DuplicateKeyLabel"_qs);
    click(box, u"OKButton"_qs);
    QVERIFY(box.isVisible());
    QVERIFY(message->isVisible());

    // ItemKey3 is itemKeys[2], one of the two equal keys. The message must go as soon as the key
    // changes, without waiting for another click on OK.
    click(box, u"ItemKey3ClearButton"_qs);
    QVERIFY(message->isHidden());
    click(box, u"OKButton"_qs);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
    // The cleared key stays empty and its former twin is untouched, so settling the conflict
    // changed one field only.
    QCOMPARE(box.preferences().itemKeys[2], QString());
    QCOMPARE(box.preferences().nextItemKey, sameKey.nextItemKey);
}

void InsertOptionsBoxTest::keyProblem_showsBesideItsKeyOnly_data()
{
    QTest::addColumn<int>("keyIndex");
    QTest::addColumn<QString>("stem");
    const QStringList stems = keyStems();
    for (int i = 0; i < stems.size(); ++i)
        QTest::addRow("%s", qPrintable(stems[i])) << i << stems[i];
}

void InsertOptionsBoxTest::keyProblem_showsBesideItsKeyOnly()
{
    QFETCH(int, keyIndex);
    QFETCH(QString, stem);

    InsertOptionsBox box{InsertPreferences()};
    const QStringList stems = keyStems();
    for (const QString &other : stems) {
        auto *label = widget<QLabel>(box, other + u"ProblemLabel");
        QVERIFY2(label, qPrintable(other));
        // The dialog is never shown in this test, so isVisible() would be false for every label;
        // isHidden() reports the label's own state.
        QVERIFY(label->isHidden());
    }

    const QString text = u"Another program holds this key."_qs;
    box.setKeyProblem(keyIndex, text);
    auto *problem = widget<QLabel>(box, stem + u"ProblemLabel");
    QVERIFY(!problem->isHidden());
    QCOMPARE(problem->text(), text);
    for (const QString &other : stems) {
        if (other != stem)
            QVERIFY2(widget<QLabel>(box, other + u"ProblemLabel")->isHidden(), qPrintable(other));
    }

    // Beside its key: on the key's row of the group's grid.
    auto *grid = qobject_cast<QGridLayout *>(widget<QGroupBox>(box, u"GlobalKeys"_qs)->layout());
    QVERIFY(grid);
    // Gives a widget's row in the grid, or -1 when the grid does not hold it directly.
    const auto rowOf = [grid](QWidget *w) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        const int index = grid->indexOf(w);
        if (index < 0)
            return -1;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return row;
    };
    const int row = rowOf(widget<QKeySequenceEdit>(box, stem + u"Edit"));
    // Without this check, widgets missing from the grid would all give -1 and the comparisons
    // below would pass.
    QVERIFY(row >= 0);
    QCOMPARE(rowOf(problem), row);
    QCOMPARE(rowOf(widget<QToolButton>(box, stem + u"ClearButton")), row);
    QCOMPARE(rowOf(widget<QLabel>(box, stem + u"Label")), row);

    // An empty text takes the problem away again, so one call serves both to set and to clear it.
    box.setKeyProblem(keyIndex, QString());
    QVERIFY(problem->isHidden());
}

void InsertOptionsBoxTest::texts_areAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buddy"); // a label's field; empty for others

    QTest::addRow("InsertBy") << u"InsertBy"_qs << u"Insert by"_qs << QString();
    QTest::addRow("PasteRadio") << u"PasteRadio"_qs << u"&Pasting (Ctrl+V)"_qs << QString();
    QTest::addRow("TypeRadio") << u"TypeRadio"_qs << u"T&yping the keys"_qs << QString();
    QTest::addRow("TerminalClassesLabel")
        << u"TerminalClassesLabel"_qs
        << u"&Terminals paste with Ctrl+Shift+V; their window classes:"_qs
        << u"TerminalClassesEdit"_qs;
    QTest::addRow("TypingDelayLabel")
        << u"TypingDelayLabel"_qs << u"Pause after each typed &key (ms):"_qs
        << u"TypingDelaySpin"_qs;
    QTest::addRow("NextItemSuffixLabel")
        << u"NextItemSuffixLabel"_qs << u"After each &Next Item:"_qs << u"NextItemSuffixCombo"_qs;
    QTest::addRow("GlobalKeys") << u"GlobalKeys"_qs << u"Keys from any program"_qs << QString();

    const QStringList stems = keyStems();
    for (int i = 0; i < stems.size(); ++i) {
        // Item captions count from 1 while their key indexes start at 2, hence i - 1: index 2
        // gives "Insert Item 1" and index 10 gives "Insert Item 9".
        const QString caption = i == 0 ? u"Next Item"_qs
            : i == 1                   ? u"Show/Hide"_qs
                                       : u"Insert Item %1"_qs.arg(i - 1);
        // The key captions have no access letter, but their labels must still name the key editor
        // as buddy.
        QTest::addRow("%sLabel", qPrintable(stems[i]))
            << stems[i] + u"Label" << caption << stems[i] + u"Edit";
        QTest::addRow("%sClearButton", qPrintable(stems[i]))
            << stems[i] + u"ClearButton" << u"Clear"_qs << QString();
    }
}

void InsertOptionsBoxTest::texts_areAsGiven()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, buddy);

    InsertOptionsBox box{InsertPreferences()};
    auto *w = widget<QWidget>(box, name);
    QVERIFY(w);
    QCOMPARE(shownText(w), text);
    if (!buddy.isEmpty()) {
        // Rows with a buddy must name a QLabel, because the cast gives null for anything else and
        // is used unchecked.
        auto *label = qobject_cast<QLabel *>(w);
        QVERIFY(label->buddy());
        QCOMPARE(label->buddy()->objectName(), buddy);
    }
}

void InsertOptionsBoxTest::dialog_titleChoicesAndButtons()
{
    InsertOptionsBox box{InsertPreferences()};
    QCOMPARE(box.objectName(), u"InsertOptionsBox"_qs);
    QCOMPARE(box.windowTitle(), u"Insert Options"_qs);
    QVERIFY(box.isModal());

    auto *combo = widget<QComboBox>(box, u"NextItemSuffixCombo"_qs);
    QVERIFY(combo);
    // The order matters as well as the texts, since the key-press rows for the suffix count Down
    // presses from the first choice.
    const QStringList choices{u"Nothing"_qs, u"Tab"_qs, u"Enter"_qs};
    QCOMPARE(combo->count(), choices.size());
    for (int i = 0; i < choices.size(); ++i)
        QCOMPARE(combo->itemText(i), choices[i]);

    auto *spin = widget<QSpinBox>(box, u"TypingDelaySpin"_qs);
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 1000);

    // The platform gives the standard buttons their texts and access letters.
    auto *ok = widget<QPushButton>(box, u"OKButton"_qs);
    auto *cancel = widget<QPushButton>(box, u"CancelButton"_qs);
    QVERIFY(ok);
    QVERIFY(cancel);
    // text() returns a copy, so removing the ampersand leaves the button alone. "&OK" and "OK"
    // both pass.
    QCOMPARE(ok->text().remove(u'&'), u"OK"_qs);
    QCOMPARE(cancel->text().remove(u'&'), u"Cancel"_qs);
}

void InsertOptionsBoxTest::dialog_isLaidOutAndFitsItsTexts()
{
    InsertOptionsBox box{InsertPreferences()};
    QVERIFY(box.layout());
    const QList<QWidget *> own = ownWidgets(box);
    // Each key row has four widgets: caption, editor, Clear button and problem label. The check
    // keeps the loop below from passing on a list that is nearly empty.
    QVERIFY(own.size() > 4 * InsertOptionsBox::keyCount); // the key rows alone
    for (const QWidget *w : own) {
        const QString name = w->objectName();
        QVERIFY2(!name.isEmpty(), w->metaObject()->className());
        QVERIFY2(w->parentWidget()->layout(), qPrintable(name));
        // Starts from the layout of the widget's own parent, because layoutHolds() does not enter
        // group boxes.
        QVERIFY2(layoutHolds(w->parentWidget()->layout(), w), qPrintable(name));
        // Equal minimum and maximum sizes would mean a widget fixed in both directions, unable to
        // grow with a larger font or a longer translation.
        QVERIFY2(w->minimumSize() != w->maximumSize(), qPrintable(name));
    }
    QVERIFY(box.minimumSize() != box.maximumSize());

    // A long problem text and the duplicate message must fit as well.
    box.setKeyProblem(4, u"Cannot use this key: another program has it."_qs);
    // Giving Show/Hide the default key of Next Item makes the dialog refuse OK, which is the way
    // to get the duplicate message on screen.
    widget<QKeySequenceEdit>(box, u"ShowHideKeyEdit"_qs)
        ->setKeySequence(
            QKeySequence::fromString(InsertPreferences().nextItemKey, QKeySequence::PortableText));
    QVERIFY(showBox(box));
    click(box, u"OKButton"_qs);
    QVERIFY(box.isVisible());
    // The message appeared after the window had its first size, so the dialog is sized again for
    // its present contents before anything is measured.
    box.adjustSize();
    QVERIFY(widget<QLabel>(box, u"DuplicateKeyLabel"_qs)->isVisible());

    int checked = 0;
    for (const QWidget *w : box.findChildren<QWidget *>()) {
        // Hidden widgets are skipped because the layout gives them no room. Only labels and
        // buttons are measured, including any that Qt's own widgets create inside themselves.
        if (!w->isVisible()
            || !(qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)))
            continue;
        // The size hint is the room a widget asks for to show its whole text; getting less in
        // either direction could cut the text off.
        const QSize hint = w->sizeHint();
        QVERIFY2(hint.width() <= w->width() && hint.height() <= w->height(),
            qPrintable(u"%1: hint %2x%3, size %4x%5"_qs.arg(w->objectName())
                           .arg(hint.width())
                           .arg(hint.height())
                           .arg(w->width())
                           .arg(w->height())));
        ++checked;
    }
    // Makes sure the loop measured a realistic number of widgets. The captions and Clear buttons
    // of the eleven key rows come to 22 by themselves.
    QVERIFY(checked > 30);
}

void InsertOptionsBoxTest::accessLetters_areUnique()
{
    InsertOptionsBox box(InsertPreferences{});
    // Access letters work across the whole window, so labels, buttons and group titles are
    // gathered into one list and checked against each other.
    QStringList captions;
    for (const QLabel *label : box.findChildren<QLabel *>())
        captions << label->text();
    for (const QAbstractButton *button : box.findChildren<QAbstractButton *>())
        captions << button->text();
    for (const QGroupBox *group : box.findChildren<QGroupBox *>())
        captions << group->title();
    QMap<QChar, QString> letters;
    for (const QString &caption : std::as_const(captions)) {
        // Finds an ampersand followed by some other character, which marks the access letter. In
        // "T&yping the keys" it is at position 1, so the letter is the "y" at position 2. Captions
        // without a match are skipped.
        const qsizetype at = caption.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
        if (at < 0)
            continue;
        // Access keys ignore case, so "P" and "p" must count as the same letter.
        const QChar letter = caption.at(at + 1).toLower();
        QVERIFY2(!letters.contains(letter),
            qPrintable(QStringLiteral("'%1' and '%2'").arg(letters.value(letter), caption)));
        // The caption is kept with its letter so that a clash can name both texts.
        letters.insert(letter, caption);
    }
    // The dialog's own texts bring five letters, P, Y, T, K and N. Fewer would mean that captions
    // were missed or lost their mark, and uniqueness alone would not reveal that.
    QVERIFY(letters.size() >= 5);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, and it has to come after the class it
// refers to.
QTEST_MAIN(InsertOptionsBoxTest)
#include "InsertOptionsBoxTest.moc"

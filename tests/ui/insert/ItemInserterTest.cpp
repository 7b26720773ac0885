// The insertion queue against a fake key injector, on the offscreen
// platform's clipboard: what goes on the clipboard at each paste key, what
// the clipboard holds afterwards, the order of the keys, the fallbacks, the
// typing and its pace.
#include "FakeKeyInjector.h"

#include "ui/dnd/DropTypes.h"
#include "ui/insert/ItemInserter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMap>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tavrolin;
using tavrolin::test::FakeKeyInjector;
using Event = FakeKeyInjector::Event;
using Suffix = InsertPreferences::Suffix;

namespace {

using namespace std::chrono_literals;

// A clipboard's contents: each format with its bytes.
using Formats = QMap<QString, QByteArray>;

// Copies the bytes out, so the result stays as it was when the clipboard changes later. No data at
// all gives an empty map, and since a QMap is sorted by key, two results compare equal whatever
// order the formats came in.
Formats clipboardContents()
{
    Formats formats;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        const QStringList names = data->formats();
        for (const QString &name : names)
            formats.insert(name, data->data(name));
    }
    return formats;
}

void setClipboard(const Formats &formats)
{
    // An empty map clears the clipboard, so that clipboardContents() gives an empty map back and a
    // before-and-after comparison also works for this case.
    if (formats.isEmpty()) {
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        return;
    }
    // setMimeData() hands the object over to the clipboard, so it is not deleted here.
    auto *data = new QMimeData;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        data->setData(it.key(), it.value());
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void setClipboardText(const char *text)
{
    setClipboard({{QStringLiteral("text/plain"), QByteArray(text)}});
}

QString keyName(InjectedKey key)
{
    switch (key) {
    case InjectedKey::Paste:
        return QStringLiteral("Paste");
    case InjectedKey::TerminalPaste:
        return QStringLiteral("TerminalPaste");
    case InjectedKey::Tab:
        return QStringLiteral("Tab");
    case InjectedKey::Enter:
        return QStringLiteral("Enter");
    }
    // Reached only for a value that none of the cases above names.
    return QStringLiteral("?");
}

// Joins the names in sending order, so one string comparison checks the number, kind and order of
// the keys. No keys give an empty string.
QString keyNames(const QList<InjectedKey> &keys)
{
    QStringList names;
    for (InjectedKey key : keys)
        names.append(keyName(key));
    return names.join(u',');
}

// The delay is in milliseconds. With 0 one call may carry many characters; above 0 each call is to
// carry a single one. Other preferences keep their defaults.
InsertPreferences typing(int delay)
{
    InsertPreferences preferences;
    preferences.method = InsertPreferences::Method::Type;
    preferences.typingDelay = delay;
    return preferences;
}

// A fake injector with an inserter on it, and what the inserter said.
struct Rig
{
    // Must stay declared before `inserter`, which is built on it: members are destroyed in reverse
    // order, so the injector outlives the inserter.
    FakeKeyInjector keys;
    std::unique_ptr<ItemInserter> inserter = std::make_unique<ItemInserter>(keys);
    int inserted = 0;
    int idle = 0;
    // The reasons in the order they were signalled, so a test can also see that there was just
    // one.
    QList<FocusTarget::Kind> fellBack;

    Rig()
    {
        // The default target is another program whose names are not those of a terminal, so an
        // insertion uses the plain Paste key unless a test changes this.
        keys.target
            = {FocusTarget::Kind::Other, {QStringLiteral("editor"), QStringLiteral("Editor")}};
        // The lambdas write into this Rig through `this`, so it must not move. The connections end
        // when the inserter is deleted, which lets a test reset it in the middle of a run.
        QObject::connect(inserter.get(), &ItemInserter::inserted, &keys, [this] { ++inserted; });
        QObject::connect(inserter.get(), &ItemInserter::idle, &keys, [this] { ++idle; });
        QObject::connect(inserter.get(), &ItemInserter::fellBack, &keys,
            [this](FocusTarget::Kind why) { fellBack.append(why); });
    }

    // Runs the event loop until the queue is done.
    bool finish(int ms = 10000)
    {
        // With nothing queued no idle signal would come, and waiting for one would use up the
        // whole time and then fail.
        if (!inserter->busy())
            return true;
        QSignalSpy done(inserter.get(), &ItemInserter::idle);
        // False when the time runs out, and also when the inserter signals idle but still calls
        // itself busy.
        return done.wait(ms) && !inserter->busy();
    }
};

} // namespace

class ItemInserterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void paste_clipboardHoldsItemAtPasteKey_data();
    void paste_clipboardHoldsItemAtPasteKey();
    void emptyItem_sendsOnlyItsSuffix_data();
    void emptyItem_sendsOnlyItsSuffix();
    void paste_clipboardGetsBackWhatItHeld_data();
    void paste_clipboardGetsBackWhatItHeld();
    void paste_clipboardTakenMeanwhile_isLeftAlone();
    void paste_terminalGetsTerminalPaste_data();
    void paste_terminalGetsTerminalPaste();
    void queue_runsInOrderWithSuffix_data();
    void queue_runsInOrderWithSuffix();
    void paste_suffixWaitsUntilFetchIsOver_data();
    void paste_suffixWaitsUntilFetchIsOver();
    void fallback_copiesItemAndDropsQueue_data();
    void fallback_copiesItemAndDropsQueue();
    void modifiers_keysWaitForRelease_data();
    void modifiers_keysWaitForRelease();
    void type_sendsTextAsListShowsIt_data();
    void type_sendsTextAsListShowsIt();
    void type_longText_eventLoopRunsBetweenParts();
    void type_pausesForDelayAndSettle_data();
    void type_pausesForDelayAndSettle();
    void type_characterGivenAKeyFirst_isTypedAfterTheSettle_data();
    void type_characterGivenAKeyFirst_isTypedAfterTheSettle();
    void type_refused_fallsBack_data();
    void type_refused_fallsBack();
    void preferences_applyFromNextItem();
    void deleteMidRun_stopsCleanly_data();
    void deleteMidRun_stopsCleanly();
};

void ItemInserterTest::init()
{
    // The clipboard belongs to the application and is shared by the tests, so it is emptied before
    // each test function and each data row.
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void ItemInserterTest::paste_clipboardHoldsItemAtPasteKey_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("plain");

    // The literal is split after \x9f because a hex escape takes in as many hex digits as follow.
    // Unsplit, the 'e' would become part of the escape.
    const QByteArray utf8("Gr\xc3\xbc\xc3\x9f"
                          "e, \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
    QTest::addRow("utf-8") << utf8 << utf8;
    // The single byte 0xE9 is not valid UTF-8 and is read as é. Plain text then carries it as the
    // two bytes C3 A9, while the item's own format must keep the one original byte.
    QTest::addRow("legacy byte") << QByteArray("caf\xe9") << QByteArray("caf\xc3\xa9");
    const QByteArray line("0123456789 \xc3\xa9t\xc3\xa9 \xe2\x82\xac\n");
    // The line is 21 bytes long, so 1048576 / 21 + 1 = 49933 copies make 1048593 bytes, just over
    // 1 MB.
    const QByteArray large = line.repeated((1 << 20) / line.size() + 1);
    QTest::addRow("1 MB") << large << large;
}

void ItemInserterTest::paste_clipboardHoldsItemAtPasteKey()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, plain);
    setClipboardText("before");
    Rig rig;
    Formats atPaste;
    // Reads the clipboard at the moment of the paste key, when a pasting program would fetch it.
    // After the run it would be too late, as the old contents are back by then.
    rig.keys.afterEvent = [&](const Event &event) {
        if (event.is(InjectedKey::Paste))
            atPaste = clipboardContents();
    };

    rig.inserter->insert(item, Suffix::None);
    // Nothing goes out before the event loop runs.
    QVERIFY(rig.inserter->busy());
    QVERIFY(rig.keys.events.isEmpty());
    QVERIFY(rig.finish());

    QCOMPARE(keyNames(rig.keys.keys()), QStringLiteral("Paste"));
    QVERIFY(atPaste.value(QStringLiteral("text/plain")) == plain);
    QVERIFY(atPaste.value(tavrolinItemMimeType()) == item);
    QVERIFY(rig.keys.pastedTexts() == QStringList{QString::fromUtf8(plain)});
    QCOMPARE(rig.inserted, 1);
    QCOMPARE(rig.idle, 1);
    QVERIFY(rig.fellBack.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void ItemInserterTest::emptyItem_sendsOnlyItsSuffix_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addRow("paste") << false;
    QTest::addRow("type") << true;
}

void ItemInserterTest::emptyItem_sendsOnlyItsSuffix()
{
    QFETCH(bool, typed);
    setClipboardText("before");
    // The pointer is kept to be compared and not read: a clipboard that was saved and restored
    // would hold equal text in a different object.
    const QMimeData *before = QGuiApplication::clipboard()->mimeData();
    Rig rig;
    if (typed)
        rig.inserter->setPreferences(typing(0));

    // With nothing to paste or type the suffix key still goes out, and the item counts as
    // inserted.
    rig.inserter->insert(QByteArray(), Suffix::Tab);
    QVERIFY(rig.finish());

    QCOMPARE(keyNames(rig.keys.keys()), QStringLiteral("Tab"));
    QVERIFY(rig.keys.typedText().isEmpty());
    // The clipboard was not touched: the same data, not a copy of it.
    QVERIFY(QGuiApplication::clipboard()->mimeData() == before);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(rig.inserted, 1);
    QCOMPARE(rig.idle, 1);
}

void ItemInserterTest::paste_clipboardGetsBackWhatItHeld_data()
{
    QTest::addColumn<Formats>("before");

    QTest::addRow("text") << Formats{{QStringLiteral("text/plain"), QByteArray("before")}};
    // Both formats have to come back. Restoring the text alone would lose the formatting the user
    // had copied.
    QTest::addRow("text and html") << Formats{
        {QStringLiteral("text/plain"), QByteArray("bold")},
        {QStringLiteral("text/html"), QByteArray("<b>bold</b>")},
    };
    // Here the clipboard has to end up empty again, not holding the last item.
    QTest::addRow("empty") << Formats{};
}

void ItemInserterTest::paste_clipboardGetsBackWhatItHeld()
{
    QFETCH(Formats, before);
    setClipboard(before);
    Rig rig;

    // Two items: the second paste must not take the first item for what
    // the clipboard held.
    rig.inserter->insert("one", Suffix::Tab);
    rig.inserter->insert("two", Suffix::Tab);
    QVERIFY(rig.finish());

    QCOMPARE(rig.keys.pastedTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    QCOMPARE(clipboardContents(), before);
    // Idle comes once for the whole queue, not once per item.
    QCOMPARE(rig.idle, 1);
}

void ItemInserterTest::paste_clipboardTakenMeanwhile_isLeftAlone()
{
    setClipboardText("before");
    Rig rig;
    // Plays a program that copies something between the paste and the moment the old contents
    // would be put back.
    rig.keys.afterEvent = [](const Event &event) {
        if (event.is(InjectedKey::Paste))
            setClipboardText("theirs");
    };

    rig.inserter->insert("mine", Suffix::Enter);
    QVERIFY(rig.finish());

    // Losing the clipboard does not stop the item: its suffix key is still sent. Only the
    // restoring is left out, or "before" would overwrite what was just copied.
    QCOMPARE(keyNames(rig.keys.keys()), QStringLiteral("Paste,Enter"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("theirs"));
}

// The rows pin down the matching: one of the window's names is enough, case does not count, and
// the whole name has to match.
void ItemInserterTest::paste_terminalGetsTerminalPaste_data()
{
    QTest::addColumn<QStringList>("classNames");
    QTest::addColumn<QStringList>("terminalClasses"); // empty: the defaults
    QTest::addColumn<bool>("terminal");

    QTest::addRow("xterm") << QStringList{QStringLiteral("xterm"), QStringLiteral("XTerm")}
                           << QStringList() << true;
    QTest::addRow("instance name, other case")
        << QStringList{QStringLiteral("KONSOLE"), QStringLiteral("Something")} << QStringList()
        << true;
    QTest::addRow("own list") << QStringList{QStringLiteral("myterm"), QStringLiteral("MyTerm")}
                              << QStringList{QStringLiteral("MYTERM")} << true;
    // A list of one's own replaces the defaults and does not add to them, so xterm gets the plain
    // Paste key here.
    QTest::addRow("own list leaves out xterm")
        << QStringList{QStringLiteral("xterm"), QStringLiteral("XTerm")}
        << QStringList{QStringLiteral("MyTerm")} << false;
    QTest::addRow("editor") << QStringList{QStringLiteral("gedit"), QStringLiteral("Gedit")}
                            << QStringList() << false;
    QTest::addRow("name only starts alike")
        << QStringList{QStringLiteral("xterm-like"), QStringLiteral("XTermish")} << QStringList()
        << false;
    QTest::addRow("no names") << QStringList() << QStringList() << false;
}

void ItemInserterTest::paste_terminalGetsTerminalPaste()
{
    QFETCH(QStringList, classNames);
    QFETCH(QStringList, terminalClasses);
    QFETCH(bool, terminal);
    Rig rig;
    // Replaces the editor names that Rig sets. The target's kind stays Other, so only the names
    // decide which key is sent.
    rig.keys.target.classNames = classNames;
    InsertPreferences preferences;
    // An empty column leaves the default list standing. Assigning it would instead mean a list
    // with no terminals in it.
    if (!terminalClasses.isEmpty())
        preferences.terminalClasses = terminalClasses;
    rig.inserter->setPreferences(preferences);

    rig.inserter->insert("ls -l", Suffix::None);
    QVERIFY(rig.finish());

    // Only the key differs between the two cases; the text fetched from the clipboard is the same.
    QCOMPARE(keyNames(rig.keys.keys()),
        terminal ? QStringLiteral("TerminalPaste") : QStringLiteral("Paste"));
    QCOMPARE(rig.keys.pastedTexts(), QStringList{QStringLiteral("ls -l")});
}

void ItemInserterTest::queue_runsInOrderWithSuffix_data()
{
    QTest::addColumn<int>("suffix");
    QTest::addColumn<QString>("expected");

    QTest::addRow("tab") << int(Suffix::Tab) << QStringLiteral("Paste,Tab,Paste,Tab,Paste,Tab");
    QTest::addRow("enter") << int(Suffix::Enter)
                           << QStringLiteral("Paste,Enter,Paste,Enter,Paste,Enter");
    QTest::addRow("none") << int(Suffix::None) << QStringLiteral("Paste,Paste,Paste");
}

void ItemInserterTest::queue_runsInOrderWithSuffix()
{
    QFETCH(int, suffix);
    QFETCH(QString, expected);
    setClipboardText("before");
    Rig rig;
    // The third comes while the first is being pasted.
    bool queuedThird = false;
    // The flag limits this to the first of three pastes. Without it each paste would queue one
    // more item and the run would not end.
    rig.keys.afterEvent = [&](const Event &event) {
        if (event.is(InjectedKey::Paste) && !queuedThird) {
            queuedThird = true;
            // Calls insert() from within the injector, while the first item is still in progress.
            // The new item has to go behind "two" and must not start in the middle of "one".
            rig.inserter->insert("three", Suffix(suffix));
        }
    };

    rig.inserter->insert("one", Suffix(suffix));
    rig.inserter->insert("two", Suffix(suffix));
    QVERIFY(rig.finish());

    QCOMPARE(keyNames(rig.keys.keys()), expected);
    QCOMPARE(rig.keys.pastedTexts(),
        (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    QCOMPARE(rig.inserted, 3);
    // The third item arrived before the queue was empty, so the run goes on and ends with a single
    // idle.
    QCOMPARE(rig.idle, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void ItemInserterTest::paste_suffixWaitsUntilFetchIsOver_data()
{
    QTest::addColumn<int>("requests");
    // A program may ignore the paste key. The inserter must then stop waiting by itself and go on
    // to the suffix.
    QTest::addRow("no request ever") << 0;
    QTest::addRow("one request") << 1;
    // 10 ms apart, each within the quiet time after the one before.
    QTest::addRow("eight requests") << 8;
}

void ItemInserterTest::paste_suffixWaitsUntilFetchIsOver()
{
    QFETCH(int, requests);
    Rig rig;
    // The fake no longer fetches the clipboard by itself at a paste, so the requests come only
    // from the timers below.
    rig.keys.fetchesPaste = false;
    int left = requests;
    // The function refers to itself and to `left` by reference, so both must live until the last
    // timer has fired. Each call starts the next: with eight requests the first comes about 10 ms
    // after the paste and the last about 80 ms after it.
    std::function<void()> request = [&] {
        rig.keys.requestClipboard();
        if (--left > 0)
            QTimer::singleShot(10ms, &rig.keys, request);
    };
    rig.keys.afterEvent = [&](const Event &event) {
        // The check on `left` keeps the zero row from making a request, since the function itself
        // asks first and counts afterwards.
        if (event.is(InjectedKey::Paste) && left > 0)
            QTimer::singleShot(10ms, &rig.keys, request);
    };

    rig.inserter->insert("item", Suffix::Tab);
    QVERIFY(rig.finish());

    QCOMPARE(keyNames(rig.keys.keys()), QStringLiteral("Paste,Tab"));
    // Fewer requests here would mean that the suffix, and the end of the run, came before the
    // program had finished fetching.
    QCOMPARE(rig.keys.eventsOf(Event::Kind::ClipboardRequest).size(), qsizetype(requests));
    // Tab is the last thing that happened: after every request.
    QCOMPARE(rig.keys.events.last().kind, Event::Kind::Key);
    QCOMPARE(rig.keys.events.last().key, InjectedKey::Tab);
}

// `pastedBefore` is how many items get through before the target changes to `kind`. `why` is the
// reason the inserter must report.
void ItemInserterTest::fallback_copiesItemAndDropsQueue_data()
{
    QTest::addColumn<FocusTarget::Kind>("kind");
    QTest::addColumn<int>("pastedBefore");
    QTest::addColumn<bool>("refuseKeys");
    QTest::addColumn<FocusTarget::Kind>("why");

    using Kind = FocusTarget::Kind;
    QTest::addRow("no focus") << Kind::None << 0 << false << Kind::None;
    QTest::addRow("own window") << Kind::Own << 0 << false << Kind::Own;
    QTest::addRow("unreachable") << Kind::Unreachable << 0 << false << Kind::Unreachable;
    QTest::addRow("unreachable after one pasted")
        << Kind::Unreachable << 1 << false << Kind::Unreachable;
    // The target looks fine here and only the sending fails, which is reported as Unreachable too.
    QTest::addRow("paste key refused") << Kind::Other << 0 << true << Kind::Unreachable;
}

void ItemInserterTest::fallback_copiesItemAndDropsQueue()
{
    QFETCH(FocusTarget::Kind, kind);
    QFETCH(int, pastedBefore);
    QFETCH(bool, refuseKeys);
    QFETCH(FocusTarget::Kind, why);
    setClipboardText("before");
    Rig rig;
    rig.keys.refuseKeys = refuseKeys;
    if (pastedBefore == 0)
        rig.keys.target.kind = kind;
    else
        rig.keys.afterEvent = [&](const Event &event) {
            // The change comes at the first item's Tab, when that item is complete, so it is the
            // second item that finds the target gone.
            if (event.is(InjectedKey::Tab))
                rig.keys.target.kind = kind;
        };
    // An ignored message is also an expected one: the test fails if the warning does not appear.
    if (refuseKeys)
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("refused the paste key")));

    // The second item has a byte that is not UTF-8, so the fallback also shows that the item's own
    // format keeps the raw byte while the text is converted.
    const QList<QByteArray> items{"first", "sec\xe9nd", "third"};
    for (const QByteArray &item : items)
        rig.inserter->insert(item, Suffix::Tab);
    QVERIFY(rig.finish());
    // Anything still queued would run now.
    QTest::qWait(50);

    // One report for the run, although up to three items are dropped.
    QCOMPARE(rig.fellBack, QList<FocusTarget::Kind>{why});
    QCOMPARE(rig.inserted, pastedBefore);
    QCOMPARE(rig.idle, 1);
    QCOMPARE(keyNames(rig.keys.keys()), pastedBefore ? QStringLiteral("Paste,Tab") : QString());
    // The item is on the clipboard as Copy puts it there, and stays.
    const Formats after = clipboardContents();
    // The number of items pasted is also the index of the one that failed: 0 gives "first", 1
    // gives the second item.
    QVERIFY(after.value(tavrolinItemMimeType()) == items.at(pastedBefore));
    QCOMPARE(QGuiApplication::clipboard()->text(),
        pastedBefore ? QStringLiteral("sec\u00e9nd") : QStringLiteral("first"));

    // The next insertion starts afresh: none of the dropped items, and
    // afterwards the clipboard holds the fallen-back item again.
    rig.keys.afterEvent = nullptr;
    rig.keys.refuseKeys = false;
    rig.keys.target.kind = FocusTarget::Kind::Other;
    // Emptied so that the check below sees only what the new insertion pastes.
    rig.keys.events.clear();
    rig.inserter->insert("later", Suffix::None);
    QVERIFY(rig.finish());
    QTest::qWait(50);
    QCOMPARE(rig.keys.pastedTexts(), QStringList{QStringLiteral("later")});
    QVERIFY(clipboardContents() == after);
}

// `heldFor` is how many times the fake answers that modifiers are still down. `queriesAbove` is a
// bound the number of queries has to exceed: held for 3, the first key may go out after the fourth
// query at the earliest.
void ItemInserterTest::modifiers_keysWaitForRelease_data()
{
    QTest::addColumn<int>("heldFor");
    QTest::addColumn<int>("queriesAbove");

    QTest::addRow("not held") << 0 << 0;
    // Held modifiers would mix with the paste key and turn it into a different shortcut, so the
    // keys have to wait for the release.
    QTest::addRow("held for three polls") << 3 << 3;
    // Given up on after a while: the keys go out all the same.
    QTest::addRow("held on") << 1000000 << 1;
}

void ItemInserterTest::modifiers_keysWaitForRelease()
{
    QFETCH(int, heldFor);
    QFETCH(int, queriesAbove);
    Rig rig;
    rig.keys.modifiersHeldFor = heldFor;

    rig.inserter->insert("item", Suffix::Tab);
    QVERIFY(rig.finish());

    QCOMPARE(keyNames(rig.keys.keys()), QStringLiteral("Paste,Tab"));
    // The first event is the paste key, and it carries the number of modifier queries made up to
    // then.
    QVERIFY2(rig.keys.events.first().modifierQueries > queriesAbove,
        qPrintable(QString::number(rig.keys.events.first().modifierQueries)));
}

void ItemInserterTest::type_sendsTextAsListShowsIt_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typingDelay");
    QTest::addColumn<int>("typeLimit");

    const QByteArray cyrillic(
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82,\n\xd0\xbc\xd0\xb8\xd1\x80");
    // The same text as the bytes above: 11 characters, among them a line break that is typed as
    // part of the text.
    const QString cyrillicText
        = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442,\n\u043c\u0438\u0440");
    // A thumbs-up with a skin tone: two characters outside the BMP.
    const QByteArray emoji("ok \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\tdone");
    // Each of the two emoji characters takes two UTF-16 units, so a part that ended between the
    // units would break the character.
    const QString emojiText = QStringLiteral("ok \U0001F44D\U0001F3FD\tdone");

    QTest::addRow("cyrillic, one per key") << cyrillic << cyrillicText << 1 << 0;
    QTest::addRow("cyrillic, fast") << cyrillic << cyrillicText << 0 << 0;
    QTest::addRow("emoji, one per key") << emoji << emojiText << 1 << 0;
    // A CR LF is one line break, one Enter.
    QTest::addRow("CR LF, one per key")
        << QByteArray("one\r\ntwo") << QStringLiteral("one\r\ntwo") << 1 << 0;
    QTest::addRow("emoji, fast, short parts") << emoji << emojiText << 0 << 3;
    QTest::addRow("legacy byte") << QByteArray("caf\xe9") << QStringLiteral("caf\u00e9") << 0 << 0;
    // 500 times 11 characters makes 5500, to check that nothing is lost or doubled over a longer
    // text.
    QTest::addRow("long, fast") << cyrillic.repeated(500) << cyrillicText.repeated(500) << 0 << 0;
}

void ItemInserterTest::type_sendsTextAsListShowsIt()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, text);
    QFETCH(int, typingDelay);
    QFETCH(int, typeLimit);
    setClipboardText("before");
    // Kept for a comparison of pointers at the end: typing must not even replace the clipboard
    // data with an equal copy.
    const QMimeData *before = QGuiApplication::clipboard()->mimeData();
    Rig rig;
    rig.keys.typeLimit = typeLimit;
    rig.inserter->setPreferences(typing(typingDelay));

    rig.inserter->insert(item, Suffix::Enter);
    QVERIFY(rig.finish());

    QCOMPARE(rig.keys.typedText(), text);
    // Line breaks within the item go out as typed text, so the suffix is the only one that shows
    // up among the keys.
    QCOMPARE(keyNames(rig.keys.keys()), QStringLiteral("Enter"));
    // Typing ends before the suffix key.
    QCOMPARE(rig.keys.eventsOf(Event::Kind::EndTyping).size(), qsizetype(1));
    // The last event is the Enter key, so the one before it has to be the end of the typing.
    QCOMPARE(rig.keys.events.at(rig.keys.events.size() - 2).kind, Event::Kind::EndTyping);
    // Counted in whole characters: toUcs4() makes one of a surrogate pair, where the size of the
    // QString would be 2.
    if (typingDelay > 0) {
        // With a pause after each key, each call types one character (a
        // CR LF line break being one).
        for (const Event &event : rig.keys.eventsOf(Event::Kind::Typed))
            QCOMPARE(event.text == u"\r\n" ? 1 : event.text.toUcs4().size(), qsizetype(1));
    }
    // Typing leaves the clipboard alone.
    QVERIFY(QGuiApplication::clipboard()->mimeData() == before);
    QCOMPARE(rig.inserted, 1);
    QCOMPARE(rig.idle, 1);
}

void ItemInserterTest::type_longText_eventLoopRunsBetweenParts()
{
    const QString text = QStringLiteral("\u0436").repeated(20000);
    Rig rig;
    rig.inserter->setPreferences(typing(0));
    // A timer started as the first part goes out runs before the last one.
    qsizetype typedWhenTimerRan = -1;
    // The variable passes through three states: -1 until the first part, 0 once the timer is
    // started, then the number of characters typed when it ran. Setting it to 0 keeps later parts
    // from starting another timer.
    rig.keys.afterEvent = [&](const Event &event) {
        if (event.kind == Event::Kind::Typed && typedWhenTimerRan < 0) {
            typedWhenTimerRan = 0;
            QTimer::singleShot(
                0, &rig.keys, [&] { typedWhenTimerRan = rig.keys.typedText().size(); });
        }
    };

    rig.inserter->insert(text.toUtf8(), Suffix::None);
    QVERIFY(rig.finish());

    QCOMPARE(rig.keys.typedText(), text);
    // 0 would mean that the timer never got its turn, and 20000 that the whole text had gone out
    // before the event loop ran.
    QVERIFY2(typedWhenTimerRan > 0 && typedWhenTimerRan < text.size(),
        qPrintable(QString::number(typedWhenTimerRan)));
}

void ItemInserterTest::type_pausesForDelayAndSettle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typingDelay");
    // The characters after which the fake asks for a pause of its own; empty for none.
    QTest::addColumn<QString>("settleOn");

    const QString zhe = QStringLiteral("\u0436");
    QTest::addRow("settle in the middle") << QStringLiteral("a\u0436b") << 0 << zhe;
    // The pause is due even when no character follows: ending the typing has to wait for it as
    // well.
    QTest::addRow("settle on the last, before the end") << QStringLiteral("ab\u0436") << 0 << zhe;
    // The longer of the two pauses counts: at least 20 ms after "a" and "b", and at least 150 ms
    // after the character in the middle.
    QTest::addRow("settle longer than the delay") << QStringLiteral("a\u0436b") << 20 << zhe;
    QTest::addRow("delay alone") << QStringLiteral("abc") << 60 << QString();
}

void ItemInserterTest::type_pausesForDelayAndSettle()
{
    QFETCH(QString, text);
    QFETCH(int, typingDelay);
    QFETCH(QString, settleOn);
    const qint64 settle = 150;
    Rig rig;
    // One character per call, so that a delay of 0 also gives separate parts whose distance can be
    // measured.
    rig.keys.typeLimit = 1;
    rig.keys.settleOn = settleOn;
    rig.keys.settle = std::chrono::milliseconds(settle);
    rig.inserter->setPreferences(typing(typingDelay));

    rig.inserter->insert(text.toUtf8(), Suffix::None);
    QVERIFY(rig.finish());

    QCOMPARE(rig.keys.typedText(), text);
    const QList<Event> &events = rig.keys.events;
    QCOMPARE(events.last().kind, Event::Kind::EndTyping);
    // The next part, or the end of the typing, waits at least as long as
    // the part before asked for.
    for (qsizetype i = 0; i + 1 < events.size(); ++i) {
        // contains() is true for an empty string, so without the first check the row with no
        // settling characters would expect the long pause after each part.
        const bool settles = !settleOn.isEmpty() && events.at(i).text.contains(settleOn);
        const qint64 least = std::max<qint64>(typingDelay, settles ? settle : 0);
        // A timer and the elapsed clock may differ by a millisecond or two
        // (Windows rounds a timer to its tick).
        QVERIFY2(events.at(i + 1).sincePreviousPart >= least - 2,
            qPrintable(QStringLiteral("after \"%1\": %2 ms, at least %3 ms")
                           .arg(events.at(i).text)
                           .arg(events.at(i + 1).sincePreviousPart)
                           .arg(least)));
    }
}

// A positive delay makes single-character calls and 0 allows longer ones. A call that types
// nothing has to be handled on both ways.
void ItemInserterTest::type_characterGivenAKeyFirst_isTypedAfterTheSettle_data()
{
    QTest::addColumn<int>("typingDelay");
    QTest::addRow("one character per part") << 5;
    QTest::addRow("parts of many") << 0;
}

// The X11 injector types nothing when it has just given a character the
// layout lacks a key: that is a pause, not a refusal.
void ItemInserterTest::type_characterGivenAKeyFirst_isTypedAfterTheSettle()
{
    QFETCH(int, typingDelay);
    Rig rig;
    // Makes the fake behave like that: at the first meeting with such a character it types nothing
    // and only asks for the pause.
    rig.keys.mapsFirst = true;
    rig.keys.settleOn = QStringLiteral("\u0436\u65e5");
    rig.keys.settle = std::chrono::milliseconds(30);
    rig.inserter->setPreferences(typing(typingDelay));
    QSignalSpy fellBack(rig.inserter.get(), &ItemInserter::fellBack);
    // The two characters without a key stand between ordinary ones, so a skipped, repeated or
    // misplaced character would show in the typed text.
    const QString text = QStringLiteral("a\u0436b\u65e5c");
    rig.inserter->insert(text.toUtf8(), Suffix::None);
    QVERIFY(rig.finish());
    // Zero characters typed must not be taken for a refusal, which would drop the item and leave
    // it on the clipboard.
    QCOMPARE(fellBack.size(), qsizetype(0));
    QCOMPARE(rig.keys.typedText(), text);
}

void ItemInserterTest::type_refused_fallsBack_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addRow("at once") << 0;
    QTest::addRow("after two characters") << 2;
}

void ItemInserterTest::type_refused_fallsBack()
{
    QFETCH(int, failAt);
    setClipboardText("before");
    Rig rig;
    rig.keys.typeLimit = 1;
    // The number of characters that go through before the fake refuses: with 2, "ab" is typed and
    // the rest is not.
    rig.keys.failTypingAt = failAt;
    rig.inserter->setPreferences(typing(0));
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("refused the typed keys")));

    rig.inserter->insert("abcdef", Suffix::Tab);
    rig.inserter->insert("second", Suffix::Tab);
    QVERIFY(rig.finish());
    QTest::qWait(50);

    QCOMPARE(rig.keys.typedText(), QStringLiteral("abcdef").left(failAt));
    // Typing has to be ended after a refusal too, exactly once, and nothing may follow it: no
    // suffix key and no second item.
    QCOMPARE(rig.keys.eventsOf(Event::Kind::EndTyping).size(), qsizetype(1));
    QCOMPARE(rig.keys.events.last().kind, Event::Kind::EndTyping);
    QVERIFY(rig.keys.keys().isEmpty());
    QCOMPARE(rig.fellBack, QList<FocusTarget::Kind>{FocusTarget::Kind::Unreachable});
    QCOMPARE(rig.inserted, 0);
    // The clipboard gets the whole item, including the characters that were already typed.
    QVERIFY(clipboardContents().value(tavrolinItemMimeType()) == "abcdef");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abcdef"));
}

void ItemInserterTest::preferences_applyFromNextItem()
{
    setClipboardText("before");
    Rig rig;
    // Each call types one character whatever the preferences, so the parts look alike. What tells
    // the two settings apart is the length a call allowed, which the events record.
    rig.keys.typeLimit = 1;
    // Typing from the second item on; from the third, one character a key.
    rig.keys.afterEvent = [&](const Event &event) {
        // Both changes come in the middle of an item and must leave that item as it began. The "t"
        // of "three" sets the second one again, to no effect.
        if (event.is(InjectedKey::Paste))
            rig.inserter->setPreferences(typing(0));
        else if (event.kind == Event::Kind::Typed && event.text == u"t")
            rig.inserter->setPreferences(typing(1));
    };

    rig.inserter->insert("one", Suffix::Tab);
    rig.inserter->insert("two", Suffix::Tab);
    rig.inserter->insert("three", Suffix::Tab);
    QVERIFY(rig.finish());

    // The first item gives Paste and Tab. The two typed ones add only their Tab.
    QCOMPARE(keyNames(rig.keys.keys()), QStringLiteral("Paste,Tab,Tab,Tab"));
    QCOMPARE(rig.keys.pastedTexts(), QStringList{QStringLiteral("one")});
    QCOMPARE(rig.keys.typedText(), QStringLiteral("twothree"));
    QStringList allowed;
    // "two" started with no delay and gives three calls that allow many characters. "three"
    // started after the change and gives five that allow one.
    for (const Event &event : rig.keys.eventsOf(Event::Kind::Typed))
        allowed.append(event.maxLength > 1 ? QStringLiteral("many") : QStringLiteral("one"));
    QCOMPARE(allowed.join(u' '), QStringLiteral("many many many one one one one one"));
    // The run began with a paste: the clipboard gets back what it held.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(rig.inserted, 3);
}

void ItemInserterTest::deleteMidRun_stopsCleanly_data()
{
    QTest::addColumn<QString>("when");
    QTest::addRow("waiting for the fetch") << QStringLiteral("fetch");
    QTest::addRow("typing") << QStringLiteral("typing");
    QTest::addRow("from inserted()") << QStringLiteral("inserted");
}

void ItemInserterTest::deleteMidRun_stopsCleanly()
{
    QFETCH(QString, when);
    setClipboardText("before");
    Rig rig;
    // With no fetch coming, the inserter stays in its wait after the paste key, which is where the
    // "fetch" row deletes it.
    rig.keys.fetchesPaste = false;
    if (when == u"typing") {
        rig.inserter->setPreferences(typing(20));
        rig.inserter->insert("a long text, typed slowly", Suffix::Tab);
    } else {
        rig.inserter->insert("one", Suffix::Tab);
        rig.inserter->insert("two", Suffix::Tab);
    }

    if (when == u"inserted") {
        // Deletes the inserter from a slot on its own signal, so it may not touch its members once
        // the signal returns. Rig's counter was connected earlier and so still runs first.
        QObject::connect(
            rig.inserter.get(), &ItemInserter::inserted, &rig.keys, [&] { rig.inserter.reset(); });
        QVERIFY(QTest::qWaitFor([&] { return !rig.inserter; }, 10000));
    } else {
        // The first event is the paste key or the first typed character, so the deletion comes
        // while the item is still under way.
        QVERIFY(QTest::qWaitFor([&] { return !rig.keys.events.isEmpty(); }, 10000));
        rig.inserter.reset();
    }
    const qsizetype sent = rig.keys.events.size();
    // A late request from the program that was pasted into reaches no one.
    rig.keys.requestClipboard();
    QTest::qWait(100);

    // Only the late request itself is added: no suffix, no next item and no more typing after the
    // deletion.
    QCOMPARE(rig.keys.events.size(), sent + 1);
    if (when == u"typing") {
        // The event just before the late request. Deleting the inserter has to end typing that had
        // begun.
        QCOMPARE(rig.keys.events.at(sent - 1).kind, Event::Kind::EndTyping);
        // At 20 ms a character only the start of the 25 characters can be out.
        QVERIFY(rig.keys.typedText().size() < 10);
    } else {
        // The signal comes after the suffix key, so that row also has a Tab. In the "fetch" row
        // the suffix was still waiting.
        QCOMPARE(keyNames(rig.keys.keys()),
            when == u"inserted" ? QStringLiteral("Paste,Tab") : QStringLiteral("Paste"));
    }
    // Deletion is not the end of a run: idle is not signalled. The old clipboard contents have to
    // be back all the same.
    QCOMPARE(rig.idle, 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

QTEST_MAIN(ItemInserterTest)
#include "ItemInserterTest.moc"

#include "ui/insert/ItemInserter.h"

#include "document/ItemText.h"
#include "platform/Errors.h"
#include "platform/Logging.h"
#include "ui/dnd/TDropTextSource.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace tavrolin {

namespace {

using namespace std::chrono_literals;

// How often and how long an insertion waits for the user to let go of the
// modifiers of a global key.
constexpr auto modifierPoll = 10ms;
constexpr auto modifierPatience = 1500ms;
// How long the focused program gets to ask for the pasted data, and the
// quiet after its last request before the next key goes out (a program asks
// for the list of formats first, then for the text).
constexpr auto fetchPatience = 1000ms;
constexpr auto fetchQuiet = 50ms;
// The most the requests of the focused program hold the next key back.
constexpr auto fetchLimit = 1000ms;
// The characters of one typeText call when the user wants no pause between
// keys.
constexpr qsizetype fastTypingChunk = 64;

QClipboard *clipboard()
{
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

// A copy of the clipboard's contents that outlives the clipboard's own
// object; null when the clipboard holds nothing.
std::unique_ptr<QMimeData> copyOfClipboard()
{
    QClipboard *board = clipboard();
    const QMimeData *current = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    if (!current)
        return {};
    const QStringList formats = current->formats();
    if (formats.isEmpty())
        return {};
    auto copy = std::make_unique<QMimeData>();
    for (const QString &format : formats)
        copy->setData(format, current->data(format));
    return copy;
}

bool isTerminal(const FocusTarget &target, const QStringList &terminalClasses)
{
    return std::any_of(target.classNames.cbegin(), target.classNames.cend(),
        [&](const QString &name) { return terminalClasses.contains(name, Qt::CaseInsensitive); });
}

} // namespace

struct ItemInserter::Private
{
    struct Job
    {
        QByteArray bytes;
        InsertPreferences::Suffix suffix = InsertPreferences::Suffix::None;
    };

    // What the timer's next turn does.
    enum class Stage {
        Idle,
        Start, // the next item begins
        Modifiers, // waiting for the user to let go of the modifiers
        Fetch, // the paste key went out; waiting for the first request
        Quiet, // the focused program asked; waiting for it to finish
        Typing, // the next part of the text goes out
    };

    Private(ItemInserter &owner, KeyInjector &keys)
        : q(owner)
        , injector(keys)
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
    }

    ItemInserter &q;
    KeyInjector &injector;
    InsertPreferences preferences;
    QTimer timer;
    Stage stage = Stage::Idle;
    QList<Job> queue;

    // The item at its turn, with the preferences it runs with.
    Job job;
    InsertPreferences itemPreferences;
    QDeadlineTimer modifierDeadline;
    QDeadlineTimer fetchDeadline;
    QString text;
    qsizetype typed = 0;
    bool typing = false;

    // What the clipboard held before the run's first paste, and what the
    // run put there last: the clipboard gets the first back at the end of
    // the run only while it still holds the second.
    bool clipboardSaved = false;
    std::unique_ptr<QMimeData> savedClipboard;
    QPointer<QMimeData> ourClipboard;

    void step();
    void beginItem();
    void waitForModifiers();
    void sendItem();
    void paste(const FocusTarget &target);
    void fetchRequested();
    void typeNextPart();
    void finishItem();
    void finishRun();
    void fallBack(FocusTarget::Kind why);
    void stopTyping();
    void restoreClipboard();
    void forgetClipboard();
};

void ItemInserter::Private::step()
{
    switch (stage) {
    case Stage::Idle:
        return;
    case Stage::Start:
        beginItem();
        return;
    case Stage::Modifiers:
        waitForModifiers();
        return;
    case Stage::Fetch:
    case Stage::Quiet:
        finishItem();
        return;
    case Stage::Typing:
        typeNextPart();
        return;
    }
}

void ItemInserter::Private::beginItem()
{
    job = queue.takeFirst();
    itemPreferences = preferences;
    modifierDeadline = QDeadlineTimer(modifierPatience);
    waitForModifiers();
}

void ItemInserter::Private::waitForModifiers()
{
    if (injector.modifiersHeld()) {
        if (!modifierDeadline.hasExpired()) {
            stage = Stage::Modifiers;
            timer.start(modifierPoll);
            return;
        }
        qCDebug(lcUi, "Modifiers still held after %lld ms; inserting anyway.",
            static_cast<long long>(modifierPatience.count()));
    }
    sendItem();
}

void ItemInserter::Private::sendItem()
{
    const FocusTarget target = injector.focusTarget();
    if (target.kind != FocusTarget::Kind::Other) {
        fallBack(target.kind);
        return;
    }
    if (itemPreferences.method == InsertPreferences::Method::Paste) {
        paste(target);
        return;
    }
    text = decodeItemText(job.bytes);
    typed = 0;
    typing = true;
    typeNextPart();
}

void ItemInserter::Private::paste(const FocusTarget &target)
{
    if (job.bytes.isEmpty()) {
        // Nothing to paste, and the clipboard keeps what it holds, as Copy
        // leaves it for an empty item.
        finishItem();
        return;
    }
    if (!clipboardSaved) {
        savedClipboard = copyOfClipboard();
        clipboardSaved = true;
    }
    QClipboard *board = clipboard();
    // What Copy puts there.
    QMimeData *data = TDropTextSource::createClipboardData(job.bytes);
    board->setMimeData(data, QClipboard::Clipboard);
    if (board->mimeData(QClipboard::Clipboard) != data) {
        qCWarning(lcUi, "Cannot take the clipboard to paste the item; copying it instead.");
        fallBack(FocusTarget::Kind::Unreachable);
        return;
    }
    ourClipboard = data;

    const InjectedKey key = isTerminal(target, itemPreferences.terminalClasses)
        ? InjectedKey::TerminalPaste
        : InjectedKey::Paste;
    // The request may come while the key is still going out.
    stage = Stage::Fetch;
    fetchDeadline = QDeadlineTimer(fetchLimit);
    timer.start(fetchPatience);
    if (!injector.sendKey(key)) {
        qCWarning(
            lcUi, "The window system refused the paste key; the item is on the clipboard instead.");
        fallBack(FocusTarget::Kind::Unreachable);
    }
}

void ItemInserter::Private::fetchRequested()
{
    if (stage != Stage::Fetch && stage != Stage::Quiet)
        return;
    // A program that keeps asking (a clipboard viewer polling the owner)
    // does not hold the next key back for longer than fetchLimit.
    if (stage == Stage::Quiet && fetchDeadline.hasExpired())
        return;
    stage = Stage::Quiet;
    timer.start(fetchQuiet);
}

void ItemInserter::Private::typeNextPart()
{
    if (typed >= text.size()) {
        stopTyping();
        finishItem();
        return;
    }
    const int delay = itemPreferences.typingDelay;
    // With a pause after each key, one character per call: the injector
    // types the first character whole, a surrogate pair or a CR LF too.
    const qsizetype most = delay > 0 ? 1 : fastTypingChunk;
    const TypedPart part = injector.typeText(QStringView(text).mid(typed), most);
    // Nothing typed with a pause asked for: a character the layout lacks
    // was just given a key, which the receiving program must read first.
    if (part.failed || (part.length <= 0 && part.settle.count() == 0)) {
        qCWarning(lcUi,
            "The window system refused the typed keys after %lld of %lld characters; the item "
            "is on the clipboard instead.",
            static_cast<long long>(typed), static_cast<long long>(text.size()));
        fallBack(FocusTarget::Kind::Unreachable);
        return;
    }
    typed += part.length;
    const auto pause = std::max<std::chrono::milliseconds>(
        part.settle, std::chrono::milliseconds(std::max(delay, 0)));
    stage = Stage::Typing;
    timer.start(pause);
}

void ItemInserter::Private::finishItem()
{
    stage = Stage::Start;
    if (job.suffix != InsertPreferences::Suffix::None) {
        const InjectedKey key
            = job.suffix == InsertPreferences::Suffix::Tab ? InjectedKey::Tab : InjectedKey::Enter;
        if (!injector.sendKey(key)) {
            qCWarning(lcUi,
                "The window system refused the key after the item; the item is on the "
                "clipboard instead.");
            fallBack(FocusTarget::Kind::Unreachable);
            return;
        }
    }

    QPointer<ItemInserter> alive(&q);
    Q_EMIT q.inserted();
    if (!alive)
        return;
    if (queue.isEmpty())
        finishRun();
    else
        timer.start(0);
}

void ItemInserter::Private::finishRun()
{
    restoreClipboard();
    stage = Stage::Idle;
    Q_EMIT q.idle();
}

// The item goes on the clipboard as Copy puts it there, for the user to
// paste by hand, and the rest of the queue is dropped: the user has to act
// now. The clipboard is not given back what it held before the run.
void ItemInserter::Private::fallBack(FocusTarget::Kind why)
{
    timer.stop();
    stopTyping();
    queue.clear();
    forgetClipboard();
    TDropTextSource source;
    source.setText(job.bytes);
    try {
        source.CopyToClipboard();
    } catch (const EClipboardError &error) {
        qCWarning(lcUi, "Cannot put the item on the clipboard: %s. The item was not inserted.",
            qUtf8Printable(error.message()));
    }
    stage = Stage::Idle;
    QPointer<ItemInserter> alive(&q);
    Q_EMIT q.fellBack(why);
    if (alive && stage == Stage::Idle)
        Q_EMIT q.idle();
}

void ItemInserter::Private::stopTyping()
{
    if (!typing)
        return;
    typing = false;
    text.clear();
    injector.endTyping();
}

void ItemInserter::Private::restoreClipboard()
{
    QClipboard *board = clipboard();
    if (board && ourClipboard && board->mimeData(QClipboard::Clipboard) == ourClipboard.data()) {
        if (savedClipboard)
            board->setMimeData(savedClipboard.release(), QClipboard::Clipboard);
        else
            board->clear(QClipboard::Clipboard);
    }
    forgetClipboard();
}

void ItemInserter::Private::forgetClipboard()
{
    clipboardSaved = false;
    savedClipboard.reset();
    ourClipboard = nullptr;
}

ItemInserter::ItemInserter(KeyInjector &injector, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(*this, injector))
{
    connect(&d->timer, &QTimer::timeout, this, [this] { d->step(); });
    connect(&injector, &KeyInjector::clipboardRequested, this, [this] { d->fetchRequested(); });
}

ItemInserter::~ItemInserter()
{
    disconnect(&d->injector, nullptr, this, nullptr);
    d->timer.stop();
    d->stopTyping();
    d->restoreClipboard();
}

void ItemInserter::setPreferences(const InsertPreferences &preferences)
{
    d->preferences = preferences;
}

void ItemInserter::insert(const QByteArray &item, InsertPreferences::Suffix suffix)
{
    d->queue.append({item, suffix});
    if (d->stage == Private::Stage::Idle) {
        d->stage = Private::Stage::Start;
        d->timer.start(0);
    }
}

bool ItemInserter::busy() const
{
    return d->stage != Private::Stage::Idle;
}

} // namespace tavrolin

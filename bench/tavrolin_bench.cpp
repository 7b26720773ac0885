// Timing tool for the benchmark script bench/run-bench. Each command does
// one measured run and prints "name value" lines (milliseconds unless the
// name says otherwise); the script repeats and interleaves the runs.
//
//   gen <file> <bytes> <items> <seed> [<script>]
//                                       write an item file: random items of
//                                       10..80 bytes, CR LF, until either
//                                       limit is reached (0: none); script
//                                       ascii (printable, the default),
//                                       cyrillic or cjk-emoji (UTF-8), or
//                                       windows-1252 (lines that are not
//                                       UTF-8)
//   store <file>                        load the file into an item list alone
//   load <file>                         open the file as the main window does
//                                       at start-up, window not shown; then
//                                       wait for the column width
//   edits <file> <rounds> <seed>        the window shown with the file; time
//                                       each kind of edit, repaint included,
//                                       and the repaint of the same rows in
//                                       a bare QListView (the reference),
//                                       then undo and redo of all of them, and
//                                       the heap bytes one undo record takes
//   editor <file> <bytes> <seed>        write a list with one item of <bytes>
//                                       random printable bytes among short
//                                       ones, open it in the shown window and
//                                       time, repaint included: Edit Item
//                                       (F2), Enter unchanged, F2 again, End
//                                       and one typed character, Enter, Undo,
//                                       F2, a character and Esc;
//                                       checks the item's bytes after each,
//                                       and reports resident memory
//   save <file> <target>                write the loaded items to <target>
//   swap <list> <new>                   the window shown with <list>; <new> is
//                                       renamed over it, as another program
//                                       saves: the longest the window's event
//                                       loop went without a turn until the
//                                       new items are shown (what a window
//                                       manager's ping waits for), and when
//                                       they were
//   settings <values>                   a settings file holding that many
//                                       values besides the program's own:
//                                       time reading it as the start-up does
//                                       and the shutdown's read-merge-write
//   question <bytes> <seed>             one item of <bytes> random printable
//                                       bytes among short ones in the shown
//                                       window: Delete on it, to the question
//                                       handed to the window's dialogs, to
//                                       the box (the real one) shown and then
//                                       exposed on the display; the box is
//                                       answered No and the item checked
//   widths <items>                      the list's column width tracker on a
//                                       model of that many short items: its
//                                       start, until the widest is known,
//                                       and three edits (set, delete,
//                                       insert) once it is; checks the widest
//   modeswitch <file> <rounds>          the window shown with the file, the
//                                       column width known: time Ctrl+E (the
//                                       Mode command) into edit mode and back
//                                       out, repaint included, <rounds> times
//                                       each; checks the items' flags follow
//   filter <items> <rounds>             the list's filter on that many items
//                                       of three scripts (ASCII, Cyrillic,
//                                       CJK) built in memory: an ASCII and a
//                                       Cyrillic word typed one key at a
//                                       time, <rounds> times; the GUI
//                                       thread's time in setText and in
//                                       applying each result (the model
//                                       alone, then with the list view and
//                                       its repaint), the worker's time to
//                                       the result, and one edit while
//                                       filtered; checks every result
//
// Run it with HOME and the XDG folders pointed at a scratch folder: the main
// window reads and stores its settings as usual.
#include "app/TavrolinApplication.h"
#include "document/ItemFilter.h"
#include "document/ItemList.h"
#include "document/ItemListModel.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "settings/RegFile.h"
#include "settings/Registry.h"
#include "settings/SettingsResources.h"
#include "ui/common/QtDesktopDialogs.h"
#include "ui/list/ColumnWidthTracker.h"
#include "ui/list/ItemListView.h"
#include "ui/main/MainMenus.h"
#include "ui/main/TForm1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QStringListModel>
#include <QThread>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <malloc.h>

using namespace tavrolin;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char *name, double value)
{
    std::printf("%s %.4f\n", name, value);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "tavrolin_bench: %s\n", qPrintable(message));
    std::exit(2);
}

QByteArray randomItem(std::mt19937_64 &random);

// How the generated items are written: printable ASCII, or text in
// another script with the same lengths in bytes.
enum class Script { Ascii, Cyrillic, CjkEmoji, Windows1252 };

void appendUtf8(QByteArray &text, char32_t c)
{
    const QString s = QString::fromUcs4(&c, 1);
    text += s.toUtf8();
}

// Printable ASCII mixed with the letters and signs of Windows-1252 above
// 0x7F (its five unassigned bytes left out). It starts with a letter
// above 0x7F followed by an ASCII one, a byte that can never begin UTF-8
// so, which makes sure that no line is valid UTF-8: the program reads it
// in the legacy code page.
QByteArray windows1252Item(std::mt19937_64 &random, int length)
{
    static const QByteArray high = [] {
        QByteArray bytes;
        for (int b = 0x80; b <= 0xFF; ++b) {
            if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D && b != 0xA0
                && b != 0xAD)
                bytes += char(b);
        }
        return bytes;
    }();
    std::uniform_int_distribution<int> pick(0, int(high.size()) - 1);
    std::uniform_int_distribution<int> ascii(0x20, 0x7E);
    std::uniform_int_distribution<int> lower('a', 'z');
    std::uniform_int_distribution<int> percent(0, 99);
    QByteArray text;
    text += char(0xC0 + std::uniform_int_distribution<int>(0, 0x3F)(random));
    text += char(lower(random));
    while (text.size() < length)
        text += percent(random) < 25 ? high[pick(random)] : char(ascii(random));
    return text;
}

// UTF-8 text of `length` bytes at most (and at least length - 3, or 10):
// Cyrillic letters with spaces and punctuation, or CJK ideographs mixed
// with colour emoji (outside the Basic Multilingual Plane, so surrogate pairs in
// UTF-16), a few of them joined into ZWJ sequences.
QByteArray utf8Item(std::mt19937_64 &random, int length, Script script)
{
    std::uniform_int_distribution<int> percent(0, 99);
    QByteArray text;
    QByteArray next;
    for (;;) {
        next.clear();
        const int p = percent(random);
        if (script == Script::Cyrillic) {
            if (p < 12)
                next = " ";
            else if (p < 14)
                next = ",";
            else
                appendUtf8(
                    next, char32_t(0x410 + std::uniform_int_distribution<int>(0, 0x3F)(random)));
        } else if (p < 5) {
            next = " ";
        } else if (p < 73) {
            appendUtf8(
                next, char32_t(0x4E00 + std::uniform_int_distribution<int>(0, 0x51FF)(random)));
        } else if (p < 96) {
            appendUtf8(
                next, char32_t(0x1F600 + std::uniform_int_distribution<int>(0, 0x4F)(random)));
        } else {
            // Family, woman technologist, rainbow flag.
            static const char32_t sequences[][5] = {{0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467},
                {0x1F469, 0x200D, 0x1F4BB, 0, 0}, {0x1F3F3, 0xFE0F, 0x200D, 0x1F308, 0}};
            for (char32_t c : sequences[std::uniform_int_distribution<int>(0, 2)(random)]) {
                if (c)
                    appendUtf8(next, c);
            }
        }
        if (text.size() + next.size() > length) {
            if (length - text.size() < 4)
                break;
            continue;
        }
        text += next;
    }
    while (text.size() < 10)
        text += '.';
    // No item may start or end with a space the program might trim.
    if (text.startsWith(' '))
        text[0] = '-';
    if (text.endsWith(' '))
        text[text.size() - 1] = '.';
    return text;
}

QByteArray randomItem(std::mt19937_64 &random, Script script)
{
    if (script == Script::Ascii)
        return randomItem(random);
    const int length = std::uniform_int_distribution<int>(10, 80)(random);
    return script == Script::Windows1252 ? windows1252Item(random, length)
                                         : utf8Item(random, length, script);
}

QByteArray randomItem(std::mt19937_64 &random)
{
    std::uniform_int_distribution<int> length(10, 80);
    std::uniform_int_distribution<int> letter(0x20, 0x7E);
    QByteArray text(length(random), Qt::Uninitialized);
    for (char &c : text)
        c = char(letter(random));
    return text;
}

int generate(const QString &path, qint64 bytes, qint64 items, unsigned seed, Script script)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write ") + path);
    std::mt19937_64 random(seed);
    QByteArray chunk;
    qint64 written = 0;
    qint64 count = 0;
    while ((bytes == 0 || written < bytes) && (items == 0 || count < items)) {
        const QByteArray item = randomItem(random, script);
        chunk += item;
        chunk += "\r\n";
        written += item.size() + 2;
        ++count;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    if (!file.flush())
        fail(QStringLiteral("cannot write ") + path);
    print("items", double(count));
    print("bytes", double(written));
    return 0;
}

// The windows' dialogs: an error shown ends the run, a question (Delete's)
// is answered Yes.
class BenchDialogs : public QtDesktopDialogs
{
public:
    BenchDialogs()
        : QtDesktopDialogs(nullptr)
    { }
    void showError(const QString &message) override { fail(standardErrorText(message)); }
    bool askQuestion(const QString &, const QString &) override { return true; }
};

// A main window with an empty document (no file on its command line). It
// does not keep its last file, so that the next run starts empty too.
std::unique_ptr<TForm1> emptyWindow()
{
    static BenchDialogs dialogs;
    auto window
        = std::make_unique<TForm1>(QStringList{QCoreApplication::applicationFilePath()}, dialogs);
    window->settings().setLastFileKeep(false);
    return window;
}

void openInto(TForm1 &window, const QString &path)
{
    window.document().setCurrentFileName(path);
    window.document().OpenDocument();
}

// A window with the list open, in edit mode when asked (as after View >
// Edit Mode), shown, and its column width known: what is timed after it
// is the command alone.
std::unique_ptr<TForm1> shownWindow(const QString &path, bool editMode)
{
    auto window = emptyWindow();
    openInto(*window, path);
    if (editMode)
        window->document().SetEditMode(true);
    window->show();
    window->listView()->widthTracker()->maxWidth();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return window;
}

// The item store alone: read and split. A process of its own, as the
// memory an open leaves behind makes the next one cheaper.
int store(const QString &path)
{
    ItemList items;
    const auto start = Clock::now();
    items.LoadFromFile(path);
    print("load_core_ms", msSince(start));
    return 0;
}

int load(const QString &path)
{
    // The whole open: store, model reset and the view; the column width is
    // worked out in the background meanwhile, and waited for afterwards.
    auto window = emptyWindow();
    const auto start = Clock::now();
    openInto(*window, path);
    print("load_ms", msSince(start));
    window->listView()->widthTracker()->maxWidth();
    print("width_ms", msSince(start));
    print("items", window->document().items().Count());
    return 0;
}

int swap(const QString &list, const QString &replacement)
{
    auto window = emptyWindow();
    openInto(*window, list);
    window->show();
    const int before = window->document().items().Count();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    // A timer of the event loop's: each turn that takes longer than its
    // interval shows as a gap.
    double longest = 0;
    double longestEnd = 0; // when it ended, from the rename
    auto last = Clock::now();
    const auto start = Clock::now();
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (msSince(last) > longest) {
            longest = msSince(last);
            longestEnd = msSince(start);
        }
        last = Clock::now();
    });
    tick.start();
    if (std::rename(fileNameToBytes(replacement).constData(), fileNameToBytes(list).constData())
        != 0)
        fail(QStringLiteral("cannot rename ") + replacement);
    // The rename is the other program's: on ext4 it may wait for the new
    // file's data to be written out.
    last = Clock::now();
    double shown = -1;
    while (msSince(start) < 60000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (shown < 0 && window->document().items().Count() != before)
            shown = msSince(start);
        // A little longer, for what comes after the items are in place.
        if (shown >= 0 && msSince(start) > shown + 500)
            break;
    }
    if (shown < 0)
        fail(QStringLiteral("the new file was not shown"));
    print("swap_longest_gap_ms", longest);
    print("swap_longest_gap_end_ms", longestEnd);
    print("swap_shown_ms", shown);
    print("items", window->document().items().Count());
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int edits(const QString &path, int rounds, unsigned seed)
{
    // Edits need edit mode; they are timed once the column width is known.
    auto window = shownWindow(path, true);
    ItemListView *view = window->listView();

    std::mt19937_64 random(seed);
    auto row = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    // Brings `at` on screen, untimed, the way a user reaches an item.
    auto showRow = [&](int at) {
        view->scrollTo(window->model()->index(at, 0));
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    };
    // The edit, then whatever it queued, then the repaint of the list.
    auto timed = [&](const std::function<void()> &edit) {
        const auto start = Clock::now();
        edit();
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        return msSince(start);
    };

    // The reference: a bare QListView, as large as the list's viewport, in
    // the same font, showing the rows the list shows after each edit.
    QStringListModel referenceModel;
    QListView reference;
    reference.setModel(&referenceModel);
    reference.setFont(view->font());
    reference.setFrameShape(QFrame::NoFrame);
    reference.resize(view->viewport()->size());
    reference.move(window->geometry().right() + 20, window->geometry().top());
    reference.show();
    const int shownRows = view->viewport()->height() / view->rowHeight() + 1;
    // The repaint of the rows on screen in the reference list.
    auto referenceRepaint = [&] {
        const int first = std::max(view->itemAt(QPoint(1, 1)), 0);
        QStringList texts;
        for (int row = first; row < std::min(first + shownRows, window->model()->rowCount()); ++row)
            texts << window->model()->index(row, 0).data().toString();
        referenceModel.setStringList(texts);
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        reference.viewport()->repaint();
        return msSince(start);
    };

    Document &document = window->document();
    std::vector<double> insert, inPlace, move, remove, references, repaints;
    for (int round = 0; round < rounds; ++round) {
        const int count = document.items().Count();
        int at = row(count);
        showRow(at);
        const QByteArray dropped = randomItem(random);
        insert.push_back(timed([&] { document.InsertDroppedText(at, dropped); }));

        at = row(document.items().Count());
        showRow(at);
        const QString text = QString::fromLatin1(randomItem(random));
        inPlace.push_back(timed([&] { document.ListView1Edited(at, text); }));

        const int from = row(document.items().Count());
        const int to = row(document.items().Count());
        showRow(to);
        move.push_back(timed([&] { document.MoveItem(from, to); }));

        at = row(document.items().Count());
        showRow(at);
        view->selectRow(at);
        remove.push_back(timed([&] { document.Delete1Click(); }));

        references.push_back(referenceRepaint());
        repaints.push_back(timed([] {}));
    }
    if (document.items().Count() != int(window->model()->rowCount()))
        fail(QStringLiteral("the model lost track of the items"));
    print("insert_ms", median(insert));
    print("edit_ms", median(inPlace));
    print("move_ms", median(move));
    print("delete_ms", median(remove));
    print("reference_ms", median(references));
    print("repaint_ms", median(repaints));
    std::vector<double> all;
    for (const auto *kind : {&insert, &inPlace, &move, &remove})
        all.insert(all.end(), kind->begin(), kind->end());
    print("all_ms", median(all));
    print("max_ms", *std::max_element(all.begin(), all.end()));

    // Every edit above undone, one step at a time, then redone.
    std::vector<double> undo, redo;
    while (window->history().stack().canUndo())
        undo.push_back(timed([&] { document.Undo1Click(); }));
    while (window->history().stack().canRedo())
        redo.push_back(timed([&] { document.Redo1Click(); }));
    print("undo_ms", median(undo));
    print("redo_ms", median(redo));

    // What one record costs on the heap: moves (the list itself allocates
    // nothing for a move), then deletes of items whose texts average
    // `textBytes` (a deleted item's slice and text stay in the list's
    // buffers, so the growth is the record's).
    constexpr int records = 20000;
    auto heap = [] { return qint64(mallinfo2().uordblks); };
    qint64 before = heap();
    for (int i = 0; i < records; ++i) {
        view->selectRow(i % (document.items().Count() - 1));
        document.MoveDown1Click();
    }
    print("undo_record_move_bytes", double(heap() - before) / records);
    qint64 textBytes = 0;
    before = heap();
    for (int i = 0; i < records; ++i) {
        const int at = row(document.items().Count());
        textBytes += document.items().view(at).size();
        view->selectRow(at);
        document.Delete1Click();
    }
    print("undo_record_delete_bytes", double(heap() - before) / records);
    print("undo_record_delete_text_bytes", double(textBytes) / records);
    return 0;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

int editor(const QString &path, qint64 bytes, unsigned seed)
{
    std::mt19937_64 random(seed);
    QByteArray item(bytes, Qt::Uninitialized);
    std::uniform_int_distribution<int> letter(0x20, 0x7E);
    for (char &c : item)
        c = char(letter(random));
    const int row = 3;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("cannot write ") + path);
        for (int i = 0; i < 7; ++i)
            file.write(i == row ? item + "\r\n" : randomItem(random) + "\r\n");
        if (!file.flush())
            fail(QStringLiteral("cannot write ") + path);
    }

    auto window = shownWindow(path, true);
    ItemListView *view = window->listView();
    window->selectItem(row);
    QCoreApplication::processEvents();
    print("rss_before_mib", statusMiB("VmRSS"));

    // Every step is work on the GUI thread from the input to the painted
    // window: its time is how long the window does not answer.
    auto settle = [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        window->repaint();
    };
    // Keys go to the open editor, as they would with the window active.
    auto key = [&](Qt::Key k, const QString &text = QString()) {
        auto *target = view->viewport()->findChild<QWidget *>(QStringLiteral("ListView1Editor"));
        if (!target)
            fail(QStringLiteral("no editor is open"));
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    };
    auto timed = [&](const char *name, const std::function<void()> &step) {
        const auto start = Clock::now();
        step();
        settle();
        const double ms = msSince(start);
        print(name, ms);
        return ms;
    };
    auto expect = [&](const QByteArray &wanted, const char *when) {
        if (window->document().items().Get(row) != wanted)
            fail(QStringLiteral("the item is not whole after ") + QLatin1String(when));
    };

    double longest = 0;
    auto f2 = [&] { window->menus().EditItem1->trigger(); };
    longest = std::max(longest, timed("open_ms", f2));
    if (!view->isEditing())
        fail(QStringLiteral("no editor opened"));
    longest = std::max(longest, timed("confirm_unchanged_ms", [&] { key(Qt::Key_Return); }));
    expect(item, "an unchanged confirm");
    longest = std::max(longest, timed("open_again_ms", f2));
    longest = std::max(longest, timed("end_ms", [&] { key(Qt::Key_End); }));
    longest = std::max(longest, timed("type_ms", [&] { key(Qt::Key_X, QStringLiteral("x")); }));
    longest = std::max(longest, timed("confirm_changed_ms", [&] { key(Qt::Key_Return); }));
    expect(item + 'x', "a confirm of a change at the end");
    longest = std::max(longest, timed("undo_ms", [&] { window->document().Undo1Click(); }));
    expect(item, "undo");
    // Edit Item, a character typed, then Esc: the editor closes and the
    // item keeps its bytes.
    longest = std::max(longest, timed("open_third_ms", f2));
    key(Qt::Key_X, QStringLiteral("x"));
    settle();
    longest = std::max(longest, timed("cancel_ms", [&] { key(Qt::Key_Escape); }));
    if (view->isEditing())
        fail(QStringLiteral("Esc left the editor open"));
    expect(item, "a cancel");
    print("longest_ms", longest);
    print("rss_after_mib", statusMiB("VmRSS"));
    print("peak_mib", statusMiB("VmHWM"));
    return 0;
}

// The dialogs of a window whose questions are the real box; `asked` is
// called as the window hands a question to it.
class RealQuestionDialogs : public QtDesktopDialogs
{
public:
    std::function<void()> asked;

    RealQuestionDialogs()
        : QtDesktopDialogs(nullptr)
    { }
    void showError(const QString &message) override { fail(standardErrorText(message)); }
    bool askQuestion(const QString &text, const QString &caption) override
    {
        if (asked)
            asked();
        return QtDesktopDialogs::askQuestion(text, caption);
    }
};

int question(qint64 bytes, unsigned seed)
{
    std::mt19937_64 random(seed);
    QByteArray item(bytes, Qt::Uninitialized);
    std::uniform_int_distribution<int> letter(0x20, 0x7E);
    for (char &c : item)
        c = char(letter(random));

    RealQuestionDialogs dialogs;
    TForm1 window(QStringList{QCoreApplication::applicationFilePath()}, dialogs);
    window.settings().setLastFileKeep(false);
    const int row = 3;
    for (int i = 0; i < 7; ++i)
        window.document().InsertDroppedText(-1, i == row ? item : randomItem(random));
    window.show();
    window.listView()->widthTracker()->maxWidth();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    window.selectItem(row);
    QCoreApplication::processEvents();

    // Polled at every turn of the box's own event loop.
    double asked = -1;
    double shown = -1;
    double exposed = -1;
    Clock::time_point start;
    dialogs.asked = [&] { asked = msSince(start); };
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (shown < 0)
            shown = msSince(start);
        if (!box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        exposed = msSince(start);
        poll.stop();
        box->button(QMessageBox::No)->click();
    });
    poll.start();
    start = Clock::now();
    window.menus().Delete1->trigger();
    const double closed = msSince(start);
    poll.stop();
    if (asked < 0 || shown < 0 || exposed < 0)
        fail(QStringLiteral("no question box was shown"));
    if (window.document().items().Count() != 7 || window.document().items().Get(row) != item)
        fail(QStringLiteral("No did not keep the item"));
    print("asked_ms", asked);
    print("shown_ms", shown);
    print("exposed_ms", exposed);
    print("closed_ms", closed);
    return 0;
}

int save(const QString &path, const QString &target)
{
    ItemList items;
    items.LoadFromFile(path);
    const auto start = Clock::now();
    items.SaveToFile(target);
    print("save_ms", msSince(start));
    return 0;
}

int settings(int count)
{
    const QString key = res::settingsKeyPath();
    const QString file = Registry::fileForKey(key);
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        fail(QStringLiteral("no settings folder"));
    RegKeyData data{(res::currentUserRootName() + u'\\' + key).toUtf8(), {}};
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        data.values.append(RegValue{"Other value " + n, REG_SZ, "text of value " + n + '\0'});
    }
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !out.write(regfile::serialize(data)) || !out.flush())
            fail(QStringLiteral("cannot write ") + file);
    }

    // As LoadSettings: open, read until the first missing value, close.
    auto start = Clock::now();
    {
        Registry reg;
        if (!reg.OpenKey(key, true))
            fail(QStringLiteral("cannot open ") + file);
        if (reg.ValueExists(QStringLiteral("PosKeep")))
            fail(QStringLiteral("unexpected PosKeep"));
        reg.ReadString(QStringLiteral("InitialDir"));
        reg.CloseKey();
    }
    print("settings_load_ms", msSince(start));

    // As SaveSettings at a first shutdown: five values, merged into the
    // file as it is on disk.
    start = Clock::now();
    {
        Registry reg;
        if (!reg.OpenKey(key, true))
            fail(QStringLiteral("cannot open ") + file);
        reg.WriteBool(QStringLiteral("FontKeep"), false);
        reg.WriteBool(QStringLiteral("PosKeep"), false);
        reg.WriteString(QStringLiteral("InitialDir"), QString());
        reg.WriteBool(QStringLiteral("LastFileKeep"), true);
        reg.WriteString(QStringLiteral("LastFile"), QStringLiteral("(untitled)"));
        reg.CloseKey();
    }
    print("settings_save_ms", msSince(start));

    Registry check;
    if (!check.OpenKey(key, false) || !check.ValueExists(QStringLiteral("LastFile"))
        || !check.ValueExists(QStringLiteral("Other value %1").arg(count - 1)))
        fail(QStringLiteral("the settings were not stored"));
    print("values", count);
    return 0;
}

int widths(int count)
{
    ItemList items;
    for (int i = 0; i < count; ++i)
        items.Add(
            QByteArray(QByteArray::number(qint64(i) * 7919) + QByteArrayLiteral(" item text")));
    ItemListModel model(items);
    const QFont font;
    auto start = Clock::now();
    ColumnWidthTracker tracker(&model, font);
    print("reset_ms", msSince(start));
    tracker.maxWidth();
    print("known_ms", msSince(start));

    const QString widest = QStringLiteral("a much longer item text than any of the others");
    start = Clock::now();
    items.Set(count / 2, widest.toUtf8());
    items.Delete(10);
    items.Insert(20, QByteArrayLiteral("x"));
    print("edits_us", msSince(start) * 1000);
    if (tracker.maxWidth() != tracker.measure(widest))
        fail(QStringLiteral("the widest item after the edits was not found"));
    print("items", items.Count());
    return 0;
}

int modeSwitch(const QString &path, int rounds)
{
    auto window = shownWindow(path, false);
    ItemListView *view = window->listView();
    // A row in the middle of the list, shown, as a user reaches it.
    const QModelIndex middle = window->model()->index(window->model()->rowCount() / 2, 0);
    view->scrollTo(middle);
    QCoreApplication::processEvents();
    view->viewport()->repaint();

    // Ctrl+E, then whatever it queued, then the repaint of the window.
    QAction *mode = window->menus().Mode;
    auto timed = [&] {
        const auto start = Clock::now();
        mode->trigger();
        QCoreApplication::processEvents();
        window->repaint();
        return msSince(start);
    };
    auto expect = [&](bool editable) {
        if (window->document().EditMode() != editable
            || middle.flags().testFlag(Qt::ItemIsEditable) != editable)
            fail(QStringLiteral("the items' flags do not follow the mode"));
    };
    std::vector<double> into, outOf;
    for (int round = 0; round < rounds; ++round) {
        into.push_back(timed());
        expect(true);
        outOf.push_back(timed());
        expect(false);
    }
    print("edit_mode_on_ms", median(into));
    print("edit_mode_off_ms", median(outOf));
    std::vector<double> all = into;
    all.insert(all.end(), outOf.begin(), outOf.end());
    print("switch_ms", median(all));
    print("max_ms", *std::max_element(all.begin(), all.end()));
    print("items", window->document().items().Count());
    return 0;
}

// An ASCII item of words (lower case, some capitalised), `word` among them
// when asked.
QByteArray wordsItem(std::mt19937_64 &random, const QByteArray &word)
{
    std::uniform_int_distribution<int> words(3, 9);
    std::uniform_int_distribution<int> length(2, 8);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> percent(0, 99);
    QByteArray text;
    const int n = words(random);
    const int planted = word.isEmpty() ? -1 : std::uniform_int_distribution<int>(0, n - 1)(random);
    for (int w = 0; w < n; ++w) {
        if (w > 0)
            text += ' ';
        if (w == planted) {
            text += word;
            continue;
        }
        const int start = text.size();
        for (int k = length(random); k > 0; --k)
            text += char(letter(random));
        if (percent(random) < 20)
            text[start] = char(text[start] - ('a' - 'A'));
    }
    return text;
}

int filter(int count, int rounds)
{
    // A third each: ASCII words, Cyrillic text, CJK with emoji; one item in
    // 500 holds the typed word (the ASCII one in another case).
    const QByteArray asciiWord("HoUsE");
    const QString cyrillicWord = QStringLiteral("\u0433\u043e\u0440\u043e\u0434");
    ItemList items;
    {
        std::mt19937_64 random(51);
        std::uniform_int_distribution<int> planted(0, 499);
        for (int i = 0; i < count; ++i) {
            const bool plant = planted(random) == 0;
            switch (i % 3) {
            case 0:
                items.Add(wordsItem(random, plant ? asciiWord : QByteArray()));
                break;
            case 1:
                items.Add(plant ? QByteArray(randomItem(random, Script::Cyrillic)
                              + cyrillicWord.toUpper().toUtf8())
                                : randomItem(random, Script::Cyrillic));
                break;
            default:
                items.Add(randomItem(random, Script::CjkEmoji));
                break;
            }
        }
    }
    ItemListModel model(items);
    ItemFilter filter(model);

    // Each key: setText, then the event loop until its result; the result
    // applied as the window does. The list view, once there, handles the
    // model's reset inside setShownRows and is painted afterwards.
    ItemListView *shown = nullptr;
    std::vector<double> setMs, applyMs, paintMs, keyMs;
    Clock::time_point keyStart;
    double toResult = -1;
    std::shared_ptr<const std::vector<int>> result;
    QObject::connect(&filter, &ItemFilter::resultReady, &filter,
        [&](const QString &, std::shared_ptr<const std::vector<int>> rows) {
            toResult = msSince(keyStart);
            const auto start = Clock::now();
            model.setShownRows(rows, filter.matcher());
            applyMs.push_back(msSince(start));
            if (shown) {
                const auto paint = Clock::now();
                shown->viewport()->repaint();
                paintMs.push_back(msSince(paint));
            }
            result = rows;
        });
    auto key = [&](const QString &text) {
        toResult = -1;
        keyStart = Clock::now();
        filter.setText(text);
        setMs.push_back(msSince(keyStart));
        while (toResult < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        keyMs.push_back(setMs.back() + applyMs.back() + (shown ? paintMs.back() : 0));
        if (!text.isEmpty() && model.rowCount() != int(result->size()))
            fail(QStringLiteral("the model does not show the result"));
        return toResult;
    };
    auto check = [&](const QString &text) {
        const ItemFilter::Matcher matcher(text);
        size_t at = 0;
        for (int i = 0; i < items.Count(); ++i) {
            if (matcher.matches(items.view(i))) {
                if (at >= result->size() || (*result)[at] != i)
                    fail(QStringLiteral("a wrong result for ") + text);
                ++at;
            }
        }
        if (at != result->size())
            fail(QStringLiteral("a wrong result for ") + text);
    };

    struct Word
    {
        const char *name;
        QString text;
        std::vector<double> first, later;
        std::vector<size_t> rows;
    };
    std::vector<Word> words{{"ascii", QString::fromLatin1(asciiWord).toLower(), {}, {}, {}},
        {"cyrillic", cyrillicWord, {}, {}, {}}};
    for (int round = 0; round < rounds; ++round) {
        for (Word &word : words) {
            key(QString());
            for (qsizetype k = 1; k <= word.text.size(); ++k) {
                const double ms = key(word.text.left(k));
                (k == 1 ? word.first : word.later).push_back(ms);
                if (round == 0) {
                    word.rows.push_back(result->size());
                    check(word.text.left(k));
                }
            }
        }
    }
    auto printAll = [](const QByteArray &name, const std::vector<double> &values) {
        print(QByteArray(name + "_median_ms").constData(), median(values));
        print(QByteArray(name + "_max_ms").constData(),
            *std::max_element(values.begin(), values.end()));
    };
    printAll("set", setMs);
    printAll("apply", applyMs);
    for (const Word &word : words) {
        const QByteArray name(word.name);
        printAll(name + "_first", word.first);
        printAll(name + "_later", word.later);
        for (size_t k = 0; k < word.rows.size(); ++k)
            print(QByteArray(name + "_rows_" + QByteArray::number(qsizetype(k) + 1)).constData(),
                double(word.rows[k]));
    }

    // One edit at a time while filtered on two letters of the ASCII word
    // (about a tenth of the items shown): an item put in that matches, a
    // shown item changed, a shown item deleted, each with the model's
    // notifications.
    key(words[0].text.left(2));
    std::mt19937_64 random(52);
    auto shownItem = [&] {
        const int row = std::uniform_int_distribution<int>(0, model.rowCount() - 1)(random);
        return model.itemIndex(row);
    };
    std::vector<double> insertMs, setItemMs, deleteMs;
    for (int round = 0; round < 50; ++round) {
        const int at = std::uniform_int_distribution<int>(0, items.Count())(random);
        const int rows = model.rowCount();
        auto start = Clock::now();
        items.Insert(at, "a new house");
        insertMs.push_back(msSince(start));
        const int changed = shownItem();
        start = Clock::now();
        items.Set(changed, "changed");
        setItemMs.push_back(msSince(start));
        if (model.rowCount() != rows + 1 || model.rowOf(changed) < 0)
            fail(QStringLiteral("the rows did not follow the edits"));
        const int removed = shownItem();
        start = Clock::now();
        items.Delete(removed);
        deleteMs.push_back(msSince(start));
        if (model.rowCount() != rows)
            fail(QStringLiteral("the rows did not follow the edits"));
    }
    print("edit_insert_ms", median(insertMs));
    print("edit_set_ms", median(setItemMs));
    print("edit_delete_ms", median(deleteMs));
    std::vector<double> edits = insertMs;
    edits.insert(edits.end(), setItemMs.begin(), setItemMs.end());
    edits.insert(edits.end(), deleteMs.begin(), deleteMs.end());
    printAll("edit", edits);
    print("edit_first_ms", insertMs.front());

    // The same keys with the list view on the model, painted after each
    // result: what the user waits for once the result is in.
    setMs.clear();
    applyMs.clear();
    keyMs.clear();
    ItemListView list;
    list.resize(400, 600);
    list.setModel(&model);
    list.show();
    shown = &list;
    std::vector<double> offMs; // the filter off: every item shown again
    for (int round = 0; round < rounds; ++round) {
        for (Word &word : words) {
            key(QString());
            offMs.push_back(applyMs.back() + paintMs.back());
            for (qsizetype k = 1; k <= word.text.size(); ++k)
                key(word.text.left(k));
        }
    }
    printAll("view_off", offMs);
    printAll("view_set", setMs);
    printAll("view_apply", applyMs);
    printAll("view_paint", paintMs);
    printAll("view_key", keyMs);
    print("items", items.Count());
    print("cpus", QThread::idealThreadCount());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    auto usage = [] {
        std::fprintf(stderr,
            "usage: tavrolin_bench gen|store|load|edits|editor|question|save|swap|settings|widths|"
            "modeswitch ...\n");
        return 2;
    };
    if (args.isEmpty())
        return usage();
    const QString command = args.first();

    if (command == QStringLiteral("gen") && (args.size() == 5 || args.size() == 6)) {
        const QString name = args.value(5, QStringLiteral("ascii"));
        const QStringList names{QStringLiteral("ascii"), QStringLiteral("cyrillic"),
            QStringLiteral("cjk-emoji"), QStringLiteral("windows-1252")};
        if (!names.contains(name))
            return usage();
        return generate(args[1], args[2].toLongLong(), args[3].toLongLong(), args[4].toUInt(),
            Script(names.indexOf(name)));
    }
    if (command == QStringLiteral("save") && args.size() == 3)
        return save(args[1], args[2]);
    if (command == QStringLiteral("settings") && args.size() == 2 && args[1].toInt() > 0)
        return settings(args[1].toInt());
    if (command == QStringLiteral("store") && args.size() == 2)
        return store(args[1]);

    TavrolinApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrolin"));
    if (command == QStringLiteral("load") && args.size() == 2)
        return load(args[1]);
    if (command == QStringLiteral("swap") && args.size() == 3)
        return swap(args[1], args[2]);
    if (command == QStringLiteral("edits") && args.size() == 4)
        return edits(args[1], args[2].toInt(), args[3].toUInt());
    if (command == QStringLiteral("editor") && args.size() == 4)
        return editor(args[1], args[2].toLongLong(), args[3].toUInt());
    if (command == QStringLiteral("question") && args.size() == 3 && args[1].toLongLong() > 0)
        return question(args[1].toLongLong(), args[2].toUInt());
    if (command == QStringLiteral("widths") && args.size() == 2 && args[1].toInt() > 20)
        return widths(args[1].toInt());
    if (command == QStringLiteral("modeswitch") && args.size() == 3 && args[2].toInt() > 0)
        return modeSwitch(args[1], args[2].toInt());
    if (command == QStringLiteral("filter") && args.size() == 3 && args[1].toInt() > 0)
        return filter(args[1].toInt(), std::max(1, args[2].toInt()));
    return usage();
}

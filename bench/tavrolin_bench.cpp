// Timing tool for the benchmark script bench/run-bench. Each command does
// one measured run and prints "name value" lines (milliseconds unless the
// name says otherwise); the script repeats and interleaves the runs.
//
//   gen <file> <bytes> <items> <seed>   write an item file: random items of
//                                       10..80 printable bytes, CR LF, until
//                                       either limit is reached (0: none)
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
//                                       F2, a character typed, then Esc;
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
//
// Run it with HOME and the XDG folders pointed at a scratch folder: the main
// window reads and stores its settings as usual.
#include "app/TavrolinApplication.h"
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

QByteArray randomItem(std::mt19937_64 &random)
{
    std::uniform_int_distribution<int> length(10, 80);
    std::uniform_int_distribution<int> letter(0x20, 0x7E);
    QByteArray text(length(random), Qt::Uninitialized);
    for (char &c : text)
        c = char(letter(random));
    return text;
}

int generate(const QString &path, qint64 bytes, qint64 items, unsigned seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write ") + path);
    std::mt19937_64 random(seed);
    QByteArray chunk;
    qint64 written = 0;
    qint64 count = 0;
    while ((bytes == 0 || written < bytes) && (items == 0 || count < items)) {
        const QByteArray item = randomItem(random);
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
    f2();
    settle();
    key(Qt::Key_End);
    key(Qt::Key_X, QStringLiteral("x"));
    settle();
    longest = std::max(longest, timed("escape_ms", [&] { key(Qt::Key_Escape); }));
    if (view->isEditing())
        fail(QStringLiteral("Esc left the editor open"));
    expect(item, "Esc on a change");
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

    if (command == QStringLiteral("gen") && args.size() == 5)
        return generate(args[1], args[2].toLongLong(), args[3].toLongLong(), args[4].toUInt());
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
    return usage();
}

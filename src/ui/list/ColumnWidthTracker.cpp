#include "ui/list/ColumnWidthTracker.h"

#include "document/ItemListModel.h"
#include "platform/HugePages.h"
#include "platform/Logging.h"
#include "ui/list/ShownText.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>

namespace tavrolin {
namespace {

// Printable ASCII: a byte is its own character, and shaping it needs no
// context beyond its neighbours.
constexpr int firstChar = 0x20;
constexpr int charCount = 0x7F - firstChar;

// Below this many rows every row is simply measured; from this many on the
// bounds are worked out in the background.
constexpr int boundsFromRows = 2000;

qint32 to64(qreal pixels)
{
    return qint32(std::lround(pixels * 64));
}

// The rows moved by a move of the model: first..last go before `row` (an
// index of the list before the move).
void moveRows(ChunkedArray<int> &widths, int first, int last, int row)
{
    if (row < first) {
        for (int i = 0; i <= last - first; ++i)
            widths.move(first + i, row + i);
    } else if (row > last + 1) {
        for (int i = 0; i <= last - first; ++i)
            widths.move(first, row - 1);
    }
}

} // namespace

// Advance of character b after a, kerning included, in 1/64 pixels; first[a]
// is a's advance at the start of a text. Read-only once built, so that the
// background job can share it.
struct ColumnWidthTracker::PairTable
{
    std::vector<qint16> pairs;
    std::vector<qint32> first;

    // ~bound of a text, or needsMeasuring when the table does not cover it.
    // Reads nothing but the text and the table.
    int entryFor(QByteArrayView text) const
    {
        if (text.isEmpty())
            return 0; // exactly: nothing is drawn
        // A text long enough to be cut short is measured as shown.
        if (text.size() > maxShownLength)
            return needsMeasuring;
        const auto *p = reinterpret_cast<const unsigned char *>(text.data());
        const qsizetype n = text.size();
        unsigned previous = unsigned(p[0]) - firstChar;
        if (previous >= unsigned(charCount))
            return needsMeasuring;
        qint64 sum = first[previous];
        const qint16 *const table = pairs.data();
        for (qsizetype i = 1; i < n; ++i) {
            const unsigned c = unsigned(p[i]) - firstChar;
            if (c >= unsigned(charCount))
                return needsMeasuring;
            sum += table[previous * charCount + c];
            previous = c;
        }
        // The pairs give the shaped width to within rounding; the margin
        // covers what a font might do beyond pairs.
        const qint64 bound = (sum + 32) / 64 + 2 + n / 32;
        return ~int(bound);
    }
};

// The bounds of a snapshot of the items, worked out on a thread of its own.
struct ColumnWidthTracker::Job
{
    ItemList::Snapshot items;
    QFont font; // this thread's own copy
    std::shared_ptr<const PairTable> pairs; // built here when null
    std::atomic<bool> cancelled{false};
    bool failed = false; // run() ran out of memory
    ChunkedArray<int> entries; // per row of the snapshot, once done

    // As run(), for the job's own thread: nothing may leave it.
    void runOnThread()
    {
        try {
            run();
        } catch (...) {
            failed = true;
            qCWarning(lcUi,
                "Measuring the items' widths failed on its own thread: it runs again "
                "on the window's thread");
        }
    }

    void run()
    {
        failed = false;
        entries.clear();
        // Qt lays out text on any thread, each with font engines of its own.
        if (!pairs)
            pairs = buildPairTable(font);
        if (!pairs)
            return; // a font too large for the table: no bounds
        const int n = items.count();
        ChunkedArray<int>::Builder built(n, adviseHugePages);
        constexpr int block = 1024;
        std::array<QByteArrayView, block> texts;
        for (int first = 0; first < n; first += block) {
            if (cancelled.load(std::memory_order_relaxed))
                return;
            const int count = std::min(block, n - first);
            items.texts(first, count, texts.data());
            for (int i = 0; i < count; ++i)
                built.push(pairs->entryFor(texts[size_t(i)]));
        }
        entries = built.take();
    }
};

ColumnWidthTracker::ColumnWidthTracker(
    QAbstractItemModel *model, const QFont &font, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_items(qobject_cast<ItemListModel *>(model))
    , m_metrics(font)
    , m_font(font)
{
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnWidthTracker::rowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        &ColumnWidthTracker::rowsAboutToBeRemoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnWidthTracker::notifyIfChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ColumnWidthTracker::rowsMoved);
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this](
            const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            // A change that leaves the shown texts alone (only the
            // flags, say) leaves every width as it was.
            if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                dataChanged(topLeft, bottomRight);
        });
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnWidthTracker::rebuild);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnWidthTracker::rebuild);
    rebuild();
}

ColumnWidthTracker::~ColumnWidthTracker()
{
    cancelJob();
}

void ColumnWidthTracker::setFont(const QFont &font)
{
    m_metrics = QFontMetrics(font);
    m_font = font;
    m_pairs.reset();
    m_boundsTrusted = true;
    rebuild();
}

int ColumnWidthTracker::maxWidth() const
{
    if (m_job) {
        // Asked for now: the job's result is waited for rather than queued.
        auto *self = const_cast<ColumnWidthTracker *>(this);
        const std::shared_ptr<Job> job = m_job;
        self->finishJob(job);
    }
    return m_max;
}

int ColumnWidthTracker::measure(const QString &text) const
{
    return m_metrics.horizontalAdvance(shownText(text));
}

int ColumnWidthTracker::widthOfRow(int row) const
{
    return measure(m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString());
}

std::shared_ptr<const ColumnWidthTracker::PairTable> ColumnWidthTracker::buildPairTable(
    const QFont &font)
{
    const QFontMetricsF metrics(font);
    auto table = std::make_shared<PairTable>();
    table->first.assign(charCount, 0);
    table->pairs.assign(size_t(charCount) * charCount, 0);
    std::vector<qreal> single(charCount);
    for (int a = 0; a < charCount; ++a) {
        single[size_t(a)] = metrics.horizontalAdvance(QString(QChar(firstChar + a)));
        table->first[size_t(a)] = to64(single[size_t(a)]);
    }
    QString pair(2, QChar());
    for (int a = 0; a < charCount; ++a) {
        pair[0] = QChar(firstChar + a);
        for (int b = 0; b < charCount; ++b) {
            pair[1] = QChar(firstChar + b);
            const qint32 advance = to64(metrics.horizontalAdvance(pair) - single[size_t(a)]);
            // A table small enough to stay in the first-level cache; fonts
            // too large for it are measured row by row.
            if (advance < std::numeric_limits<qint16>::min()
                || advance > std::numeric_limits<qint16>::max())
                return nullptr;
            table->pairs[size_t(a) * charCount + size_t(b)] = qint16(advance);
        }
    }
    return table;
}

int ColumnWidthTracker::entryForRow(int row)
{
    if (!m_items || !m_boundsTrusted || !m_pairs)
        return widthOfRow(row);
    const int entry = m_pairs->entryFor(m_items->items().view(row));
    return entry == needsMeasuring ? widthOfRow(row) : entry;
}

int ColumnWidthTracker::exactWidth(int row)
{
    const int entry = m_widths[row];
    if (entry >= 0)
        return entry;
    const int bound = ~entry;
    const int width = widthOfRow(row);
    m_widths.set(row, width);
    if (width > bound) {
        m_boundsTrusted = false;
        m_maxValid = false;
    }
    return width;
}

int ColumnWidthTracker::settle(int row)
{
    // A bound that reaches the widest width is replaced by the width.
    const int entry = m_widths[row];
    if (entry < 0 && m_maxValid && ~entry >= m_max)
        return exactWidth(row);
    return entry;
}

void ColumnWidthTracker::add(int entry)
{
    if (!m_maxValid)
        return;
    if (entry < 0)
        return; // below the widest width (settle)
    if (entry > m_max) {
        m_max = entry;
        m_maxCount = 1;
    } else if (entry == m_max) {
        ++m_maxCount;
    }
}

void ColumnWidthTracker::remove(int entry)
{
    if (!m_maxValid || entry != m_max)
        return;
    if (--m_maxCount == 0)
        m_maxValid = false;
}

void ColumnWidthTracker::findMaximum()
{
    const int rows = int(m_widths.size());
    if (!m_boundsTrusted) {
        for (int row = 0; row < rows; ++row)
            exactWidth(row);
    }
    // The widest exact width, then every row whose bound reaches it is
    // measured, widest bound first, so that few rows need measuring.
    for (;;) {
        int best = 0;
        qsizetype count = 0;
        int topBound = -1;
        m_widths.forEach([&](qsizetype, int entry) {
            if (entry >= 0) {
                if (entry > best) {
                    best = entry;
                    count = 1;
                } else if (entry == best) {
                    ++count;
                }
            } else {
                topBound = std::max(topBound, ~entry);
            }
        });
        std::vector<std::pair<int, int>> candidates;
        int window = 16;
        int floorBound = topBound + 1;
        while (topBound >= best) {
            // Rows with a bound in [max(best, topBound - window), floorBound).
            const int low = std::max(best, topBound - window);
            candidates.clear();
            m_widths.forEach([&](qsizetype row, int entry) {
                if (entry < 0 && ~entry >= low && ~entry < floorBound)
                    candidates.emplace_back(~entry, int(row));
            });
            std::sort(candidates.begin(), candidates.end(), std::greater<>());
            for (const auto &[bound, row] : candidates) {
                if (bound < best)
                    break;
                const int width = exactWidth(row);
                if (!m_boundsTrusted)
                    break;
                if (width > best) {
                    best = width;
                    count = 1;
                } else if (width == best) {
                    ++count;
                }
            }
            if (!m_boundsTrusted || low <= best)
                break;
            floorBound = low;
            window *= 4;
        }
        if (!m_boundsTrusted && topBound >= 0) {
            // A bound was wrong: this font is measured row by row from now on.
            for (int row = 0; row < rows; ++row)
                exactWidth(row);
            continue;
        }
        m_max = best;
        m_maxCount = count;
        m_maxValid = true;
        return;
    }
}

void ColumnWidthTracker::rebuild()
{
    cancelJob();
    const int rows = m_model->rowCount();
    m_widths.clear();
    m_maxValid = false;
    if (m_items && rows >= boundsFromRows && m_boundsTrusted) {
        startJob();
        return;
    }
    std::vector<int> widths;
    widths.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        widths.push_back(entryForRow(row));
    m_widths = ChunkedArray<int>(std::move(widths));
    notifyIfChanged();
}

void ColumnWidthTracker::startJob()
{
    auto job = std::make_shared<Job>();
    job->items = m_items->items().snapshot();
    job->pairs = m_pairs;
    // A font that shares nothing with this thread's (setting its size makes
    // the copy a font of its own).
    job->font = m_font;
    if (m_font.pixelSize() > 0)
        job->font.setPixelSize(m_font.pixelSize());
    else
        job->font.setPointSizeF(m_font.pointSizeF());
    // The job keeps what it reads (the snapshot shares the item texts and
    // keeps them alive) and touches nothing of this object; once done it
    // asks for finishJob to run on this object's thread. The thread is
    // joined before this object goes.
    try {
        m_thread = std::thread([this, job] {
            job->runOnThread();
            if (!job->cancelled.load())
                QMetaObject::invokeMethod(
                    this, [this, job] { finishJob(job); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error &error) {
        // No thread to be had: the bounds are worked out here and now.
        qCWarning(lcUi,
            "No thread for measuring the items' widths: %s. They are measured on the "
            "window's thread",
            error.what());
        job->run();
        m_job = job;
        finishJob(job);
        return;
    }
    m_job = job;
    m_reportedMax = -1; // so that the width is reported once known
    emit measuringStarted();
}

void ColumnWidthTracker::cancelJob()
{
    if (m_job)
        m_job->cancelled.store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_job.reset();
    m_pending.clear();
}

void ColumnWidthTracker::finishJob(const std::shared_ptr<Job> &job)
{
    if (job != m_job)
        return; // a job that was cancelled, or whose result was taken already
    if (m_thread.joinable())
        m_thread.join();
    m_job.reset();
    if (job->failed)
        job->run(); // once more, here, where a failure is reported
    job->items = ItemList::Snapshot(); // the items' memory is the list's own again
    if (!job->pairs) {
        // No bounds for this font: every row is measured, here.
        m_pending.clear();
        m_boundsTrusted = false;
        rebuild();
        return;
    }
    m_pairs = job->pairs;
    ChunkedArray<int> widths = std::move(job->entries);
    for (const PendingChange &change : m_pending)
        applyChange(widths, change);
    m_pending.clear();
    // The rows the bounds did not cover are measured here: text shaping
    // belongs to this thread.
    widths.forEachMutable([&](qsizetype row, int &entry) {
        if (entry == needsMeasuring)
            entry = widthOfRow(int(row));
    });
    m_widths = std::move(widths);
    m_maxValid = false;
    notifyIfChanged();
}

void ColumnWidthTracker::applyChange(ChunkedArray<int> &widths, const PendingChange &change)
{
    switch (change.kind) {
    case PendingChange::Insert:
        widths.insert(change.first, change.entry);
        break;
    case PendingChange::Remove:
        for (int row = change.last; row >= change.first; --row)
            widths.erase(row);
        break;
    case PendingChange::Move:
        moveRows(widths, change.first, change.last, change.row);
        break;
    case PendingChange::Set:
        widths.set(change.first, change.entry);
        break;
    }
}

void ColumnWidthTracker::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (m_job) {
        for (int row = first; row <= last; ++row)
            m_pending.push_back({PendingChange::Insert, row, row, 0, entryForRow(row)});
        return;
    }
    for (int row = first; row <= last; ++row)
        m_widths.insert(row, entryForRow(row));
    for (int row = first; row <= last; ++row)
        add(settle(row));
    notifyIfChanged();
}

void ColumnWidthTracker::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (m_job) {
        m_pending.push_back({PendingChange::Remove, first, last, 0, 0});
        return;
    }
    for (int row = first; row <= last; ++row)
        remove(m_widths[row]);
    for (int row = last; row >= first; --row)
        m_widths.erase(row);
}

void ColumnWidthTracker::rowsMoved(
    const QModelIndex &parent, int first, int last, const QModelIndex &destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    if (m_job) {
        m_pending.push_back({PendingChange::Move, first, last, row, 0});
        return;
    }
    moveRows(m_widths, first, last, row);
}

void ColumnWidthTracker::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (m_job) {
            m_pending.push_back({PendingChange::Set, row, row, 0, entryForRow(row)});
            continue;
        }
        remove(m_widths[row]);
        m_widths.set(row, entryForRow(row));
        add(settle(row));
    }
    notifyIfChanged();
}

void ColumnWidthTracker::notifyIfChanged()
{
    if (m_job)
        return; // reported once the job is done
    if (!m_maxValid)
        findMaximum();
    const int width = m_max;
    if (width == m_reportedMax)
        return;
    m_reportedMax = width;
    emit maxWidthChanged(width);
}

} // namespace tavrolin

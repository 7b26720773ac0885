#include "ui/list/ColumnWidthTracker.h"

#include "document/ItemListModel.h"
#include "document/ItemText.h"
#include "platform/HugePages.h"
#include "platform/Logging.h"
#include "ui/list/ShownText.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace tavrolin {
namespace {

// Printable ASCII: a byte is its own character, and shaping it needs no
// context beyond its neighbours.
constexpr int firstChar = 0x20;
constexpr int charCount = 0x7F - firstChar;

// Below this many rows every row is simply measured; from this many on the
// width is worked out in the background.
constexpr int boundsFromRows = 2000;

// The most rows the window's thread measures for one change of a long
// list; a change that needs more is worked out in the background.
constexpr int measuredHere = 16;

// A row's entry while nothing is known of its width.
constexpr int needsMeasuring = std::numeric_limits<int>::min();

// What every bound is, when set (forceBoundsForTest).
std::atomic<int> forcedBound{0};

// The entry for an upper bound of `pixels`.
int boundEntry(qint64 pixels)
{
    const int forced = forcedBound.load(std::memory_order_relaxed);
    return ~int(forced > 0 ? forced : pixels);
}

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

// The text an item's row shows: what the model gives, cut as the delegate
// cuts it.
QString shownItemText(QByteArrayView bytes)
{
    return shownText(decodeItemTextStart(bytes, ItemListModel::DisplayLength));
}

// The widest exact width among `entries` (per row: the exact width, or the
// bitwise complement of an upper bound, or needsMeasuring), measuring the
// rows whose bound reaches it, widest bound first, so that few rows need
// measuring. measure(row) gives a row's exact width, or -1 to stop. A bound
// found below its row's width clears `trusted`, and every row is measured
// then. Returns false when it stopped: measure() said so, or more than
// `budget` rows (-1: any number) would have to be measured.
template <typename Measure>
bool findWidest(ChunkedArray<int> &entries, bool &trusted, int &max, qsizetype &maxCount,
    qsizetype budget, Measure &&measure)
{
    qsizetype measured = 0;
    const auto exact = [&](qsizetype row) -> int {
        if (budget >= 0 && measured >= budget)
            return -1;
        ++measured;
        const int entry = entries[row];
        const int width = measure(row);
        if (width < 0)
            return -1;
        entries.set(row, width);
        if (entry != needsMeasuring && width > ~entry)
            trusted = false;
        return width;
    };
    for (;;) {
        if (!trusted) {
            qsizetype open = 0;
            entries.forEach([&](qsizetype, int entry) { open += entry < 0 ? 1 : 0; });
            if (budget >= 0 && open > budget - measured)
                return false;
            for (qsizetype row = 0; row < entries.size(); ++row) {
                if (entries[row] < 0 && exact(row) < 0)
                    return false;
            }
        }
        int best = 0;
        qsizetype count = 0;
        qint64 topBound = -1;
        qsizetype unknown = 0;
        entries.forEach([&](qsizetype, int entry) {
            if (entry >= 0) {
                if (entry > best) {
                    best = entry;
                    count = 1;
                } else if (entry == best) {
                    ++count;
                }
            } else {
                unknown += entry == needsMeasuring ? 1 : 0;
                topBound = std::max<qint64>(topBound, ~entry);
            }
        });
        if (budget >= 0 && unknown > budget - measured)
            return false;
        std::vector<std::pair<int, qsizetype>> candidates;
        qint64 window = 16;
        qint64 floorBound = topBound + 1;
        bool wrong = false;
        while (topBound >= best) {
            // Rows with a bound in [max(best, topBound - window), floorBound).
            const qint64 low = std::max<qint64>(best, topBound - window);
            candidates.clear();
            entries.forEach([&](qsizetype row, int entry) {
                if (entry < 0 && qint64(~entry) >= low && qint64(~entry) < floorBound)
                    candidates.emplace_back(~entry, row);
            });
            std::sort(candidates.begin(), candidates.end(), std::greater<>());
            for (const auto &[bound, row] : candidates) {
                if (bound < best)
                    break;
                const int width = exact(row);
                if (width < 0)
                    return false;
                if (!trusted) {
                    wrong = true;
                    break;
                }
                if (width > best) {
                    best = width;
                    count = 1;
                } else if (width == best) {
                    ++count;
                }
            }
            if (wrong || low <= best)
                break;
            floorBound = low;
            window *= 4;
        }
        if (wrong)
            continue; // every row is measured now
        max = best;
        maxCount = count;
        return true;
    }
}

// A character of a representative script, for the scripts whose text is
// bounded by the advances of its characters alone: letters that keep their
// shape beside their neighbours (marks and joined sequences are measured
// with their base). 0 for every other script: its rows are measured.
char32_t representative(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Latin:
        return U'n';
    case QChar::Script_Greek:
        return U'\u03bf';
    case QChar::Script_Cyrillic:
        return U'\u043e';
    case QChar::Script_Armenian:
        return U'\u0578';
    case QChar::Script_Hebrew:
        return U'\u05d5';
    case QChar::Script_Georgian:
        return U'\u10dd';
    case QChar::Script_Han:
        return U'\u4e00';
    case QChar::Script_Hiragana:
        return U'\u3042';
    case QChar::Script_Katakana:
        return U'\u30a2';
    case QChar::Script_Hangul:
        return U'\uac00';
    case QChar::Script_Bopomofo:
        return U'\u3105';
    default:
        return 0;
    }
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// A character drawn as part of the one before it: a mark (variation
// selectors included), an emoji modifier or tag, a Hangul vowel or final
// consonant after its syllable's start.
bool extendsCluster(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    return (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F)
        || (c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// Whether a character's advance alone bounds what it takes in a text: not
// a control character (a tab's advance depends on where it stands), a line
// or paragraph separator, a soft hyphen or a lone surrogate half.
bool measurableAlone(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return c != 0xAD;
    }
}

// The code point at text[i], i moved past it; false for a lone surrogate.
bool nextCodePoint(QStringView text, qsizetype &i, char32_t &c)
{
    const char16_t u = text[i].unicode();
    ++i;
    if (QChar::isHighSurrogate(u) && i < text.size() && text[i].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(u, text[i].unicode());
        ++i;
        return true;
    }
    c = u;
    return !QChar::isSurrogate(u);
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
        return boundEntry((sum + 32) / 64 + 2 + n / 32);
    }
};

// The advance of each character (with the marks and joiners drawn with it:
// a cluster) outside printable ASCII, measured alone once in the font and
// kept, in 1/64 pixels. Their sum bounds a text's width. Belongs to one
// thread at a time: a running job has it.
//
// Characters of no script of their own (punctuation, digits, symbols,
// marks) take the script of the text around them, the one before them or
// at the start the first one after them, and the font that draws them can
// depend on it: those are measured, and kept, per script they stand in.
struct ColumnWidthTracker::Advances
{
    // [script][character of the first plane]: the advance, or -1.
    std::vector<std::vector<qint32>> single;
    // The others, keyed by the script as one QChar, then the cluster.
    QHash<QString, qint32> clusters;
    QString key;

    // ~bound of a shown text, or needsMeasuring when it has to be measured.
    int entryFor(QStringView text, const PairTable *pairs, const QFontMetricsF &metrics)
    {
        if (text.isEmpty())
            return 0;
        const qsizetype n = text.size();
        QChar::Script context = QChar::Script_Common;
        for (qsizetype i = 0; i < n;) {
            char32_t c = 0;
            nextCodePoint(text, i, c);
            const QChar::Script script = QChar::script(c);
            if (script > QChar::Script_Common) {
                context = script;
                break;
            }
        }
        qint64 sum = 0;
        qsizetype clusterCount = 0;
        int previousAscii = -1;
        for (qsizetype i = 0; i < n;) {
            const qsizetype start = i;
            char32_t c = 0;
            if (!nextCodePoint(text, i, c) || !measurableAlone(c))
                return needsMeasuring;
            const QChar::Script own = QChar::script(c);
            if (own > QChar::Script_Common) {
                if (!representative(own))
                    return needsMeasuring;
                context = own;
            }
            // What is drawn with it.
            bool flag = false;
            while (i < n) {
                qsizetype next = i;
                char32_t d = 0;
                if (!nextCodePoint(text, next, d))
                    return needsMeasuring;
                if (d == 0x200D) { // a joiner: the next character joins too
                    i = next;
                    if (i < n && (!nextCodePoint(text, i, d) || !measurableAlone(d)))
                        return needsMeasuring;
                } else if (extendsCluster(d)) {
                    i = next;
                } else if (!flag && isRegionalIndicator(c) && isRegionalIndicator(d)
                    && next - start <= 4) {
                    i = next;
                    flag = true;
                } else {
                    break;
                }
                const QChar::Script script = QChar::script(d);
                if (script > QChar::Script_Common && !representative(script))
                    return needsMeasuring;
            }
            const QStringView cluster = text.sliced(start, i - start);
            const QChar::Script script = own > QChar::Script_Common ? own : context;
            if (pairs && cluster.size() == 1 && c >= firstChar && c < firstChar + charCount
                && (script == QChar::Script_Latin || script == QChar::Script_Common)) {
                const int a = int(c) - firstChar;
                sum += previousAscii < 0 ? pairs->first[size_t(a)]
                                         : pairs->pairs[size_t(previousAscii * charCount + a)];
                previousAscii = a;
            } else {
                previousAscii = -1;
                sum += advance(cluster, script, own > QChar::Script_Common, metrics);
            }
            ++clusterCount;
        }
        // Kerning between the clusters is left out; the margin covers it.
        const qint64 bound = (sum + 63) / 64 + 2 + clusterCount / 16;
        if (bound > std::numeric_limits<int>::max() / 2)
            return needsMeasuring;
        return boundEntry(bound);
    }

private:
    qint32 advance(
        QStringView cluster, QChar::Script script, bool ownScript, const QFontMetricsF &metrics)
    {
        if (cluster.size() == 1) {
            if (single.size() <= size_t(script))
                single.resize(size_t(script) + 1);
            std::vector<qint32> &table = single[size_t(script)];
            if (table.empty())
                table.assign(0x10000, -1);
            qint32 &known = table[cluster[0].unicode()];
            if (known < 0)
                known = measure(cluster, script, ownScript, metrics);
            return known;
        }
        key.resize(0);
        key.append(QChar(char16_t(script)));
        key.append(cluster);
        const auto found = clusters.constFind(key);
        if (found != clusters.cend())
            return *found;
        const qint32 measured = measure(cluster, script, ownScript, metrics);
        clusters.insert(key, measured);
        return measured;
    }

    static qint32 measure(
        QStringView cluster, QChar::Script script, bool ownScript, const QFontMetricsF &metrics)
    {
        const QString text = cluster.toString();
        if (ownScript || script <= QChar::Script_Common)
            return to64(std::max<qreal>(metrics.horizontalAdvance(text), 0));
        // Within a run of `script`: after one of its letters, and after one
        // and a space, so that kerning with the one before rarely takes
        // from the advance.
        const char32_t letter = representative(script);
        const QString before = QString::fromUcs4(&letter, 1);
        const QString spaced = before + QLatin1Char(' ');
        const qreal after
            = metrics.horizontalAdvance(before + text) - metrics.horizontalAdvance(before);
        const qreal afterSpace
            = metrics.horizontalAdvance(spaced + text) - metrics.horizontalAdvance(spaced);
        return to64(std::max<qreal>({after, afterSpace, 0}));
    }
};

// The width of a snapshot of the items, worked out on a thread of its own.
struct ColumnWidthTracker::Job
{
    ItemList::Snapshot items;
    QFont font; // this thread's own copy
    std::shared_ptr<const PairTable> pairs; // built here when null
    std::shared_ptr<Advances> advances; // made here when null
    bool trusted = true; // the bounds of this font
    bool again = false; // entries holds what is known already
    std::atomic<bool> cancelled{false};
    bool failed = false; // run() ran out of memory
    bool done = false;
    // Per row of the snapshot: in, what is known already (when `again`);
    // out, once done, the exact width or a bound of each row.
    ChunkedArray<int> entries;
    // The widest exact width, and how many rows have it, once done.
    int max = 0;
    qsizetype maxCount = 0;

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
        done = false;
        // Qt lays out text on any thread, each with font engines of its own.
        const QFontMetrics exactMetrics(font);
        const QFontMetricsF metrics(font);
        if (!advances)
            advances = std::make_shared<Advances>();
        if (trusted && !pairs) {
            pairs = buildPairTable(font, cancelled); // null for a font too large for it
            if (cancelled.load(std::memory_order_relaxed))
                return;
        }
        const auto entryFor = [&](QByteArrayView bytes) {
            if (trusted) {
                if (pairs) {
                    const int entry = pairs->entryFor(bytes);
                    if (entry != needsMeasuring)
                        return entry;
                }
                const QString text = shownItemText(bytes);
                const int entry = advances->entryFor(text, pairs.get(), metrics);
                return entry != needsMeasuring ? entry : exactMetrics.horizontalAdvance(text);
            }
            return exactMetrics.horizontalAdvance(shownItemText(bytes));
        };
        const int n = items.count();
        if (!again) {
            ChunkedArray<int>::Builder built(n, adviseHugePages);
            constexpr int block = 1024;
            std::array<QByteArrayView, block> texts;
            for (int first = 0; first < n; first += block) {
                const int count = std::min(block, n - first);
                items.texts(first, count, texts.data());
                for (int i = 0; i < count; ++i) {
                    if (cancelled.load(std::memory_order_relaxed))
                        return;
                    built.push(entryFor(texts[size_t(i)]));
                }
            }
            entries = built.take();
        } else {
            entries.forEachMutable([&](qsizetype row, int &entry) {
                if (entry != needsMeasuring || cancelled.load(std::memory_order_relaxed))
                    return;
                QByteArrayView bytes;
                items.texts(int(row), 1, &bytes);
                entry = entryFor(bytes);
            });
        }
        const bool found = findWidest(entries, trusted, max, maxCount, -1, [&](qsizetype row) {
            if (cancelled.load(std::memory_order_relaxed))
                return -1;
            QByteArrayView bytes;
            items.texts(int(row), 1, &bytes);
            return exactMetrics.horizontalAdvance(shownItemText(bytes));
        });
        done = found && !cancelled.load();
    }
};

ColumnWidthTracker::ColumnWidthTracker(
    QAbstractItemModel *model, const QFont &font, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_items(qobject_cast<ItemListModel *>(model))
    , m_metrics(font)
    , m_metricsF(font)
    , m_font(font)
{
    // While the list is filtered the model's rows are some of the items:
    // the column keeps the width of the whole list, worked out again once
    // the filter ends if the items changed meanwhile (another list too).
    const auto filtered = [this] { return m_items && m_items->isFiltered(); };
    connect(model, &QAbstractItemModel::rowsInserted, this,
        [this, filtered](const QModelIndex &parent, int first, int last) {
            if (!filtered())
                rowsInserted(parent, first, last);
        });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this, filtered](const QModelIndex &parent, int first, int last) {
            if (!filtered())
                rowsAboutToBeRemoved(parent, first, last);
        });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this, filtered] {
        if (!filtered())
            notifyIfChanged();
    });
    connect(model, &QAbstractItemModel::rowsMoved, this,
        [this, filtered](const QModelIndex &parent, int start, int end,
            const QModelIndex &destination, int row) {
            if (!filtered())
                rowsMoved(parent, start, end, destination, row);
        });
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this, filtered](
            const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            // A change that leaves the shown texts alone (only the
            // flags, say) leaves every width as it was.
            if (!filtered() && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                dataChanged(topLeft, bottomRight);
        });
    connect(model, &QAbstractItemModel::modelReset, this, [this, filtered] {
        if (filtered()) {
            if (!m_measuredAtChange)
                m_measuredAtChange = m_items->changeCount();
            return;
        }
        // The filter ended with the items as they were: the widths are too.
        const std::optional<quint64> measured = std::exchange(m_measuredAtChange, std::nullopt);
        if (measured && *measured == m_items->changeCount())
            return;
        rebuild();
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnWidthTracker::rebuild);
    rebuild();
}

ColumnWidthTracker::~ColumnWidthTracker()
{
    cancelJob();
    // Each stops at its next row.
    for (auto &[job, thread] : m_retired)
        thread.join();
}

void ColumnWidthTracker::setFont(const QFont &font)
{
    m_metrics = QFontMetrics(font);
    m_metricsF = QFontMetricsF(font);
    m_font = font;
    m_metricsReady = false;
    m_pairs.reset();
    m_advances.reset();
    m_boundsTrusted = true;
    rebuild();
}

int ColumnWidthTracker::maxWidth() const
{
    // Asked for now: the job's result is waited for rather than queued,
    // and so is any job that it leaves to do.
    auto *self = const_cast<ColumnWidthTracker *>(this);
    while (m_job) {
        const std::shared_ptr<Job> job = m_job;
        self->finishJob(job);
    }
    return m_max;
}

void ColumnWidthTracker::forceBoundsForTest(int pixels)
{
    forcedBound.store(pixels);
}

int ColumnWidthTracker::measure(const QString &text) const
{
    return m_metrics.horizontalAdvance(shownText(text));
}

int ColumnWidthTracker::widthOfRow(int row) const
{
    // An item list's row is its item, filtered or not.
    if (m_items)
        return m_metrics.horizontalAdvance(shownItemText(m_items->items().view(row)));
    return measure(m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString());
}

std::shared_ptr<const ColumnWidthTracker::PairTable> ColumnWidthTracker::buildPairTable(
    const QFont &font, const std::atomic<bool> &cancelled)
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
        if (cancelled.load(std::memory_order_relaxed))
            return nullptr;
        pair[0] = QChar(firstChar + a);
        for (int b = 0; b < charCount; ++b) {
            pair[1] = QChar(firstChar + b);
            const qint32 advance = to64(metrics.horizontalAdvance(pair) - single[size_t(a)]);
            // A table small enough to stay in the first-level cache; fonts
            // too large for it are bounded by the advances alone.
            if (advance < std::numeric_limits<qint16>::min()
                || advance > std::numeric_limits<qint16>::max())
                return nullptr;
            table->pairs[size_t(a) * charCount + size_t(b)] = qint16(advance);
        }
    }
    return table;
}

bool ColumnWidthTracker::measuresHere(int rows) const
{
    return !m_items || rows <= measuredHere || m_model->rowCount() < boundsFromRows;
}

int ColumnWidthTracker::entryForRow(int row, bool mayMeasure)
{
    if (m_items && m_boundsTrusted) {
        const QByteArrayView bytes = m_items->items().view(row);
        if (m_pairs) {
            const int entry = m_pairs->entryFor(bytes);
            if (entry != needsMeasuring)
                return entry;
        }
        if (m_advances) { // not while a job has them
            const QString text = shownItemText(bytes);
            const int entry = m_advances->entryFor(text, m_pairs.get(), m_metricsF);
            if (entry != needsMeasuring || !mayMeasure)
                return entry;
            return m_metrics.horizontalAdvance(text);
        }
    }
    return mayMeasure || !m_items ? widthOfRow(row) : needsMeasuring;
}

int ColumnWidthTracker::exactWidth(int row)
{
    const int entry = m_widths[row];
    if (entry >= 0)
        return entry;
    const int width = widthOfRow(row);
    m_widths.set(row, width);
    if (entry != needsMeasuring && width > ~entry) {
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
    // Here, a few rows at most; more are measured in the background.
    const bool background = m_items && m_widths.size() >= boundsFromRows;
    bool trusted = m_boundsTrusted;
    const bool found = findWidest(m_widths, trusted, m_max, m_maxCount,
        background ? measuredHere : -1, [this](qsizetype row) { return widthOfRow(int(row)); });
    m_boundsTrusted = trusted;
    if (found) {
        m_maxValid = true;
        return;
    }
    startJob(true);
}

void ColumnWidthTracker::rebuild()
{
    cancelJob();
    // The whole list's rows, filtered or not.
    const int rows = m_items ? m_items->items().Count() : m_model->rowCount();
    m_widths.clear();
    m_maxValid = false;
    if (m_items && rows >= boundsFromRows) {
        startJob(false);
        return;
    }
    // A short list gets its bounds here; its characters are measured alone
    // once, and only the rows that may be the widest whole.
    if (m_items && !m_advances)
        m_advances = std::make_shared<Advances>();
    std::vector<int> widths;
    widths.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        widths.push_back(entryForRow(row, true));
    m_widths = ChunkedArray<int>(std::move(widths));
    notifyIfChanged();
}

void ColumnWidthTracker::startJob(bool again)
{
    auto job = std::make_shared<Job>();
    job->items = m_items->items().snapshot();
    job->pairs = m_pairs;
    job->advances = std::move(m_advances);
    job->trusted = m_boundsTrusted;
    job->again = again;
    if (again)
        job->entries = std::move(m_widths);
    m_widths.clear();
    // A font that shares nothing with this thread's (setting its size makes
    // the copy a font of its own).
    job->font = m_font;
    if (m_font.pixelSize() > 0)
        job->font.setPixelSize(m_font.pixelSize());
    else
        job->font.setPointSizeF(m_font.pointSizeF());
    // The job keeps what it reads (the snapshot shares the item texts and
    // keeps them alive) and touches nothing of this object; once done or
    // cancelled it asks for finishJob to run on this object's thread. The
    // thread is joined before this object goes.
    m_job = job;
    if (!again) {
        m_reportedMax = -1; // so that the width is reported once known
        emit measuringStarted();
    }
    try {
        m_thread = std::thread([this, job] {
            job->runOnThread();
            QMetaObject::invokeMethod(
                this, [this, job] { finishJob(job); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error &error) {
        // No thread to be had: the width is worked out here and now.
        qCWarning(lcUi,
            "No thread for measuring the items' widths: %s. They are measured on the "
            "window's thread",
            error.what());
        job->run();
        finishJob(job);
    }
}

void ColumnWidthTracker::cancelJob()
{
    if (m_job) {
        m_job->cancelled.store(true);
        if (m_thread.joinable())
            m_retired.emplace_back(m_job, std::move(m_thread));
    }
    m_job.reset();
    m_pending.clear();
}

void ColumnWidthTracker::finishJob(const std::shared_ptr<Job> &job)
{
    if (job != m_job) {
        // Cancelled, or its result taken already: its thread has ended.
        const auto retired = std::find_if(m_retired.begin(), m_retired.end(),
            [&](const auto &entry) { return entry.first == job; });
        if (retired != m_retired.end()) {
            retired->second.join();
            m_retired.erase(retired);
        }
        return;
    }
    if (m_thread.joinable())
        m_thread.join();
    m_job.reset();
    if (job->failed)
        job->run(); // once more, here, where a failure is reported
    job->items = ItemList::Snapshot(); // the items' memory is the list's own again
    if (!m_metricsReady) {
        // The job measured in fonts of its own thread. This thread's first
        // measurement in the font loads it and sets up its shaping (a few
        // ms): done now rather than by the first edit.
        m_metrics.horizontalAdvance(QStringLiteral("x"));
        m_metricsReady = true;
    }
    m_pairs = job->pairs;
    m_advances = std::move(job->advances);
    m_boundsTrusted = job->trusted;
    m_widths = std::move(job->entries);
    m_max = job->max;
    m_maxCount = job->maxCount;
    m_maxValid = job->done;
    // The changes made meanwhile, in order, each where it was made.
    for (const PendingChange &change : m_pending)
        applyChange(change);
    m_pending.clear();
    notifyIfChanged();
}

void ColumnWidthTracker::applyChange(const PendingChange &change)
{
    // Nothing is measured here: a row's index is the one it had then. A row
    // that may be the widest leaves the widest to be found again.
    const auto added = [this](int entry) {
        if (entry >= 0)
            add(entry);
        else if (entry == needsMeasuring || ~entry >= m_max || !m_boundsTrusted)
            m_maxValid = false;
    };
    switch (change.kind) {
    case PendingChange::Insert:
        m_widths.insert(change.first, change.entry);
        added(change.entry);
        break;
    case PendingChange::Remove:
        for (int row = change.last; row >= change.first; --row) {
            remove(m_widths[row]);
            m_widths.erase(row);
        }
        break;
    case PendingChange::Move:
        moveRows(m_widths, change.first, change.last, change.row);
        break;
    case PendingChange::Set:
        remove(m_widths[change.first]);
        m_widths.set(change.first, change.entry);
        added(change.entry);
        break;
    }
}

void ColumnWidthTracker::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (m_job) {
        for (int row = first; row <= last; ++row)
            m_pending.push_back({PendingChange::Insert, row, row, 0, entryForRow(row, false)});
        return;
    }
    const bool here = measuresHere(last - first + 1);
    for (int row = first; row <= last; ++row)
        m_widths.insert(row, entryForRow(row, here));
    if (here) {
        for (int row = first; row <= last; ++row)
            add(settle(row));
    } else {
        m_maxValid = false;
    }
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
    const bool here = measuresHere(bottomRight.row() - topLeft.row() + 1);
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (m_job) {
            m_pending.push_back({PendingChange::Set, row, row, 0, entryForRow(row, false)});
            continue;
        }
        remove(m_widths[row]);
        m_widths.set(row, entryForRow(row, here));
        if (here)
            add(settle(row));
        else
            m_maxValid = false;
    }
    notifyIfChanged();
}

void ColumnWidthTracker::notifyIfChanged()
{
    if (m_job)
        return; // reported once the job is done
    if (!m_maxValid) {
        findMaximum();
        if (m_job)
            return;
    }
    const int width = m_max;
    if (width == m_reportedMax)
        return;
    m_reportedMax = width;
    emit maxWidthChanged(width);
}

} // namespace tavrolin

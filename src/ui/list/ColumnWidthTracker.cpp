#include "ui/list/ColumnWidthTracker.h"

#include "document/ItemListModel.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace tavrolin {
namespace {

// Printable ASCII: a byte is its own character, and shaping it needs no
// context beyond its neighbours.
constexpr int firstChar = 0x20;
constexpr int charCount = 0x7F - firstChar;

// Below this many rows every row is simply measured.
constexpr int boundsFromRows = 2000;

qint32 to64(qreal pixels)
{
    return qint32(std::lround(pixels * 64));
}

} // namespace

ColumnWidthTracker::ColumnWidthTracker(QAbstractItemModel *model, const QFont &font, QObject *parent)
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
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // A change that leaves the shown texts alone (only the
                // flags, say) leaves every width as it was.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    dataChanged(topLeft, bottomRight);
            });
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnWidthTracker::rebuild);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnWidthTracker::rebuild);
    rebuild();
}

void ColumnWidthTracker::setFont(const QFont &font)
{
    m_metrics = QFontMetrics(font);
    m_font = font;
    m_pairs.clear();
    m_first.clear();
    m_boundsTrusted = true;
    rebuild();
}

int ColumnWidthTracker::maxWidth() const
{
    return m_max;
}

int ColumnWidthTracker::measure(const QString &text) const
{
    return m_metrics.horizontalAdvance(text);
}

int ColumnWidthTracker::widthOfRow(int row) const
{
    return measure(m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString());
}

void ColumnWidthTracker::buildPairTable()
{
    const QFontMetricsF metrics(m_font);
    m_first.assign(charCount, 0);
    m_pairs.assign(size_t(charCount) * charCount, 0);
    std::vector<qreal> single(charCount);
    bool fits = true;
    for (int a = 0; a < charCount; ++a) {
        single[size_t(a)] = metrics.horizontalAdvance(QString(QChar(firstChar + a)));
        m_first[size_t(a)] = to64(single[size_t(a)]);
    }
    QString pair(2, QChar());
    for (int a = 0; a < charCount; ++a) {
        pair[0] = QChar(firstChar + a);
        for (int b = 0; b < charCount; ++b) {
            pair[1] = QChar(firstChar + b);
            const qint32 advance = to64(metrics.horizontalAdvance(pair) - single[size_t(a)]);
            fits = fits && advance >= std::numeric_limits<qint16>::min() && advance <= std::numeric_limits<qint16>::max();
            m_pairs[size_t(a) * charCount + size_t(b)] = qint16(advance);
        }
    }
    // A table small enough to stay in the first-level cache; fonts too
    // large for it are measured row by row.
    if (!fits)
        m_boundsTrusted = false;
}

int ColumnWidthTracker::boundForText(QByteArrayView text) const
{
    if (text.isEmpty())
        return needsMeasuring;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    unsigned previous = unsigned(p[0]) - firstChar;
    if (previous >= unsigned(charCount))
        return needsMeasuring;
    qint64 sum = m_first[previous];
    const qint16 *const pairs = m_pairs.data();
    for (qsizetype i = 1; i < n; ++i) {
        const unsigned c = unsigned(p[i]) - firstChar;
        if (c >= unsigned(charCount))
            return needsMeasuring;
        sum += pairs[previous * charCount + c];
        previous = c;
    }
    // The pairs give the shaped width to within rounding; the margin covers
    // what a font might do beyond pairs.
    const qint64 bound = (sum + 32) / 64 + 2 + n / 32;
    if (bound >= qint64(std::numeric_limits<int>::max()))
        return needsMeasuring;
    return ~int(bound);
}

int ColumnWidthTracker::entryForRow(int row)
{
    if (!m_items || !m_boundsTrusted || m_pairs.empty())
        return widthOfRow(row);
    const int entry = boundForText(m_items->items().view(row));
    return entry == needsMeasuring ? widthOfRow(row) : entry;
}

int ColumnWidthTracker::exactWidth(int row)
{
    int &entry = m_widths[size_t(row)];
    if (entry >= 0)
        return entry;
    const int bound = ~entry;
    entry = widthOfRow(row);
    if (entry > bound) {
        m_boundsTrusted = false;
        m_maxValid = false;
    }
    return entry;
}

int ColumnWidthTracker::settle(int row)
{
    // A bound that reaches the widest width is replaced by the width.
    const int entry = m_widths[size_t(row)];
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
    if (!m_boundsTrusted) {
        for (int row = 0, rows = int(m_widths.size()); row < rows; ++row)
            exactWidth(row);
    }
    // The widest exact width, then every row whose bound reaches it is
    // measured, widest bound first, so that few rows need measuring.
    for (;;) {
        int best = 0;
        qsizetype count = 0;
        int topBound = -1;
        for (int entry : m_widths) {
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
        }
        std::vector<std::pair<int, int>> candidates;
        int window = 16;
        int floorBound = topBound + 1;
        while (topBound >= best) {
            // Rows with a bound in [max(best, topBound - window), floorBound).
            const int low = std::max(best, topBound - window);
            candidates.clear();
            for (int row = 0, rows = int(m_widths.size()); row < rows; ++row) {
                const int entry = m_widths[size_t(row)];
                if (entry < 0 && ~entry >= low && ~entry < floorBound)
                    candidates.emplace_back(~entry, row);
            }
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
            for (int row = 0, rows = int(m_widths.size()); row < rows; ++row)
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
    const int rows = m_model->rowCount();
    m_widths.clear();
    m_widths.shrink_to_fit();
    if (m_items && rows >= boundsFromRows && m_pairs.empty() && m_boundsTrusted)
        buildPairTable();
    if (m_items && rows >= boundsFromRows && m_boundsTrusted && !m_pairs.empty()) {
        // The bounds only read the item bytes and the pair table, so the
        // first half of the rows is worked on by a second thread while this
        // one does the rest; the rows the bounds do not cover are measured
        // here afterwards, as Qt's text shaping belongs to this thread.
        m_widths.resize(static_cast<std::size_t>(rows));
        const ItemList &items = m_items->items();
        const auto bounds = [this, &items](int from, int to) {
            for (int row = from; row < to; ++row)
                m_widths[size_t(row)] = boundForText(items.view(row));
        };
        const int half = rows / 2;
        std::thread helper;
        try {
            helper = std::thread(bounds, 0, half);
        } catch (const std::system_error &) {
            bounds(0, half); // no thread to be had: all of it here
        }
        bounds(half, rows);
        if (helper.joinable())
            helper.join();
        for (int row = 0; row < rows; ++row) {
            if (m_widths[size_t(row)] == needsMeasuring)
                m_widths[size_t(row)] = widthOfRow(row);
        }
    } else {
        m_widths.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            m_widths.push_back(entryForRow(row));
    }
    m_maxValid = false;
    notifyIfChanged();
}

void ColumnWidthTracker::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    std::vector<int> inserted;
    inserted.reserve(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row)
        inserted.push_back(entryForRow(row));
    m_widths.insert(m_widths.begin() + first, inserted.begin(), inserted.end());
    for (int row = first; row <= last; ++row)
        add(settle(row));
    notifyIfChanged();
}

void ColumnWidthTracker::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int row = first; row <= last; ++row)
        remove(m_widths[static_cast<std::size_t>(row)]);
    m_widths.erase(m_widths.begin() + first, m_widths.begin() + last + 1);
}

void ColumnWidthTracker::rowsMoved(const QModelIndex &parent, int first, int last,
                                   const QModelIndex &destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    // The rows first..last go before `row` (an index of the list before the move).
    const auto begin = m_widths.begin();
    if (row < first)
        std::rotate(begin + row, begin + first, begin + last + 1);
    else if (row > last + 1)
        std::rotate(begin + first, begin + last + 1, begin + row);
}

void ColumnWidthTracker::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        int &stored = m_widths[static_cast<std::size_t>(row)];
        remove(stored);
        stored = entryForRow(row);
        add(settle(row));
    }
    notifyIfChanged();
}

void ColumnWidthTracker::notifyIfChanged()
{
    if (!m_maxValid)
        findMaximum();
    const int width = maxWidth();
    if (width == m_reportedMax)
        return;
    m_reportedMax = width;
    emit maxWidthChanged(width);
}

} // namespace tavrolin

/*
 * Keeps the pixel width of the widest text in column 0 of a model's top-level rows, and signals
 * when that maximum changes. Two structures move together: m_widths holds one width per row in
 * model order, and m_histogram counts how many rows have each width. The model's signals drive
 * incremental updates to both, while a reset, a layout change or a new font measures all rows
 * again. An edit therefore measures just the changed rows, and the maximum is read from the
 * histogram's last key.
 */
#include "ui/main/ColumnWidthTracker.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace tavrolin {

ColumnWidthTracker::ColumnWidthTracker(QAbstractItemModel *model, const QFont &font, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_metrics(font)
{
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnWidthTracker::rowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &ColumnWidthTracker::rowsAboutToBeRemoved);
    // The widths are already gone by now; the report waits until the model has finished removing,
    // so a listener that queries the model sees the new rows.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnWidthTracker::notifyIfChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ColumnWidthTracker::rowsMoved);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                dataChanged(topLeft, bottomRight);
            });
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnWidthTracker::rebuild);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnWidthTracker::rebuild);
    // Nothing can be connected to maxWidthChanged yet, so the creator reads the first value
    // through maxWidth().
    rebuild();
}

void ColumnWidthTracker::setFont(const QFont &font)
{
    m_metrics = QFontMetrics(font);
    rebuild();
}

int ColumnWidthTracker::maxWidth() const
{
    return m_histogram.empty() ? 0 : m_histogram.rbegin()->first;
}

int ColumnWidthTracker::measure(const QString &text) const
{
    return m_metrics.horizontalAdvance(text);
}

int ColumnWidthTracker::widthOfRow(int row) const
{
    return measure(m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString());
}

void ColumnWidthTracker::add(int width)
{
    ++m_histogram[width];
}

void ColumnWidthTracker::remove(int width)
{
    const auto it = m_histogram.find(width);
    if (it == m_histogram.end())
        return;
    // Erasing a count of zero keeps the last key a width still in use. With widths 40, 70, 70,
    // removing one 70 leaves the maximum at 70; removing the second drops it to 40.
    if (--it->second == 0)
        m_histogram.erase(it);
}

void ColumnWidthTracker::rebuild()
{
    const int rows = m_model->rowCount();
    m_widths.clear();
    m_widths.reserve(static_cast<std::size_t>(rows));
    m_histogram.clear();
    for (int row = 0; row < rows; ++row) {
        const int width = widthOfRow(row);
        m_widths.push_back(width);
        add(width);
    }
    notifyIfChanged();
}

void ColumnWidthTracker::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    std::vector<int> inserted;
    inserted.reserve(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        const int width = widthOfRow(row);
        inserted.push_back(width);
        add(width);
    }
    m_widths.insert(m_widths.begin() + first, inserted.begin(), inserted.end());
    notifyIfChanged();
}

void ColumnWidthTracker::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int row = first; row <= last; ++row)
        remove(m_widths[static_cast<std::size_t>(row)]);
    // `last` is inclusive, the end of an erase is not, hence the + 1.
    m_widths.erase(m_widths.begin() + first, m_widths.begin() + last + 1);
}

void ColumnWidthTracker::rowsMoved(const QModelIndex &parent, int first, int last,
                                   const QModelIndex &destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    // The rows first..last go before `row` (an index of the list before the move).
    const auto begin = m_widths.begin();
    // Widths only change places, so the histogram and maximum stay valid. With a b c d e, moving
    // rows 1..2 before 4 gives a d b c e.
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
        // The old width must leave the histogram before it is overwritten, or its count would
        // outlive the row's text.
        remove(stored);
        stored = widthOfRow(row);
        add(stored);
    }
    notifyIfChanged();
}

void ColumnWidthTracker::notifyIfChanged()
{
    const int width = maxWidth();
    if (width == m_reportedMax)
        return;
    m_reportedMax = width;
    emit maxWidthChanged(width);
}

} // namespace tavrolin

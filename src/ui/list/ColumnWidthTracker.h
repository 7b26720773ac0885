#pragma once

#include "document/ChunkedArray.h"

#include <QByteArrayView>
#include <QFont>
#include <QFontMetrics>
#include <QObject>

#include <limits>
#include <memory>
#include <thread>
#include <vector>

class QAbstractItemModel;
class QModelIndex;

namespace tavrolin {

class ItemListModel;

// Keeps the exact width of the widest item text of a one-column model, in
// a given font, as rows are inserted, removed, moved, changed or reset. A
// text is measured as the list shows it (shownText: a very long text is
// cut short).
//
// Measuring a text means shaping it, which is far too slow for a list of a
// million items. Over an ItemListModel, a row of printable ASCII therefore
// first gets a cheap upper bound from a table of character advances that
// includes the kerning of each pair; only rows whose bound reaches the
// widest exact width found so far are measured. Every exact measurement is
// checked against its bound; should one ever exceed it (a font that shapes
// beyond pairs), every row is measured exactly from then on.
//
// For a long list the bounds are worked out on a thread of their own, over
// a snapshot of the items, while the list is already shown: until they are
// in, the width is not known (isKnown() is false). Changes made meanwhile
// are noted and applied to the bounds when they arrive, so the width is
// exact all the same once known.
class ColumnWidthTracker : public QObject
{
    Q_OBJECT

public:
    ColumnWidthTracker(QAbstractItemModel *model, const QFont &font, QObject *parent = nullptr);
    ~ColumnWidthTracker() override;

    // Measures every row again in the new font.
    void setFont(const QFont &font);
    // The widest text in pixels (0 for an empty model). While the bounds are
    // being worked out in the background, waits for them.
    int maxWidth() const;
    // False while the bounds of a long list are being worked out.
    bool isKnown() const { return !m_job; }
    // The measured width of one text, as the tracker measures it.
    int measure(const QString &text) const;

signals:
    // The width is known and changed (also when it becomes known again).
    void maxWidthChanged(int width);
    // The width is being worked out in the background; maxWidthChanged
    // follows once it is known.
    void measuringStarted();

private:
    struct PairTable;
    struct Job;
    // A change noted while a job runs, applied to its result.
    struct PendingChange
    {
        enum Kind { Insert, Remove, Move, Set } kind;
        int first;
        int last;
        int row; // Move: the row the moved rows go before
        int entry; // Insert, Set: the new row's entry
    };

    void rebuild();
    void rowsInserted(const QModelIndex &parent, int first, int last);
    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void rowsMoved(
        const QModelIndex &parent, int first, int last, const QModelIndex &destination, int row);
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    int widthOfRow(int row) const;
    // The row's exact width (>= 0), or ~bound when only a bound is known.
    int entryForRow(int row);
    static constexpr int needsMeasuring = std::numeric_limits<int>::min();
    int exactWidth(int row);
    int settle(int row);
    void add(int entry);
    void remove(int entry);
    void findMaximum();
    void notifyIfChanged();

    void startJob();
    void cancelJob();
    // The job's bounds are in: the rows they did not cover are measured,
    // the changes made meanwhile applied.
    void finishJob(const std::shared_ptr<Job> &job);
    static void applyChange(ChunkedArray<int> &widths, const PendingChange &change);
    // The pair table of a font, or null when its advances do not fit it.
    static std::shared_ptr<const PairTable> buildPairTable(const QFont &font);

    QAbstractItemModel *m_model;
    ItemListModel *m_items = nullptr;
    QFontMetrics m_metrics;
    QFont m_font;
    // Per row: the exact width, or the bitwise complement of an upper bound.
    ChunkedArray<int> m_widths;
    // The widest exact width, and how many rows have it. Every row's exact
    // width is at most m_max.
    int m_max = 0;
    qsizetype m_maxCount = 0;
    bool m_maxValid = true;
    std::shared_ptr<const PairTable> m_pairs;
    bool m_boundsTrusted = true;
    int m_reportedMax = 0;

    // The bounds being worked out in the background, and the changes since.
    std::shared_ptr<Job> m_job;
    std::thread m_thread;
    std::vector<PendingChange> m_pending;
};

} // namespace tavrolin

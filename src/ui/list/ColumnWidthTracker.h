#pragma once

#include "document/ChunkedArray.h"

#include <QByteArrayView>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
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
// million items. Over an ItemListModel a row therefore first gets a cheap
// upper bound: a row of printable ASCII from a table of character advances
// that includes the kerning of each pair, any other row from the advance of
// each of its characters (a letter with its marks, an emoji sequence)
// measured alone once and summed, with a margin for kerning. Only rows whose
// bound reaches the widest exact width found so far are measured, and rows
// no bound can cover (tabs and other control characters, scripts whose
// letters change shape with their neighbours). Every exact measurement is
// checked against its bound; should one ever exceed it, every row is
// measured exactly in that font from then on.
//
// A short list is measured here and now, in the same way: its characters
// alone, then the rows that may be the widest whole.
//
// For a long list all of that is done on a thread of its own, over a
// snapshot of the items and with a copy of the font, while the list is
// already shown: until it is done the width is not known (isKnown() is
// false). Changes made meanwhile are noted and applied to its result, so
// the width is exact all the same once known. The window's thread measures
// at most a few rows at a time (a row edited while the width is known);
// when a change needs more (the widest row removed from a list of many
// rows about as wide), the width is worked out again in the background,
// and the last width stays meanwhile (currentWidth()).
class ColumnWidthTracker : public QObject
{
    Q_OBJECT

public:
    ColumnWidthTracker(QAbstractItemModel *model, const QFont &font, QObject *parent = nullptr);
    ~ColumnWidthTracker() override;

    // Measures every row again in the new font.
    void setFont(const QFont &font);
    // The widest text in pixels (0 for an empty model). While it is being
    // worked out in the background, waits for it: for tests and the
    // benchmark, never for a key, a paint or a resize (currentWidth()).
    int maxWidth() const;
    // The widest text as last worked out, without waiting: -1 while the
    // width of a new list or font is not known yet. While a change is being
    // worked out again it is the width from before the change.
    int currentWidth() const { return m_reportedMax; }
    // False while the width is being worked out in the background.
    bool isKnown() const { return !m_job; }
    // The measured width of one text, as the tracker measures it.
    int measure(const QString &text) const;

    // For tests: every bound worked out from now on is `pixels` (0: the
    // real bounds again), as for a font that shapes far wider than its
    // characters measured alone; the tracker has to find that out and
    // measure every row.
    static void forceBoundsForTest(int pixels);

signals:
    // The width is known and changed (also when it becomes known again).
    void maxWidthChanged(int width);
    // The width is being worked out in the background; maxWidthChanged
    // follows once it is known.
    void measuringStarted();

private:
    struct PairTable;
    struct Advances;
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
    // The width of row `row`: of item `row` for an item list, filtered or not.
    int widthOfRow(int row) const;
    // The row's exact width (>= 0), or ~bound when only a bound is known;
    // unless `mayMeasure`, the entry for "not known yet" when a bound is
    // not to be had here.
    int entryForRow(int row, bool mayMeasure);
    // Whether a change of `rows` rows is measured here and now.
    bool measuresHere(int rows) const;
    int exactWidth(int row);
    int settle(int row);
    void add(int entry);
    void remove(int entry);
    void findMaximum();
    void notifyIfChanged();

    // Works the width out in the background: from scratch, or (`again`)
    // from the entries known so far, keeping the last width shown.
    void startJob(bool again);
    void cancelJob();
    // The job's result is in: the changes made meanwhile are applied.
    void finishJob(const std::shared_ptr<Job> &job);
    void applyChange(const PendingChange &change);
    // The pair table of a font, or null when its advances do not fit it or
    // it was cancelled.
    static std::shared_ptr<const PairTable> buildPairTable(
        const QFont &font, const std::atomic<bool> &cancelled);

    QAbstractItemModel *m_model;
    ItemListModel *m_items = nullptr;
    // While the model shows a filtered view (its rows are some of the
    // items): the items' change count the widths were last right for.
    std::optional<quint64> m_measuredAtChange;
    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    QFont m_font;
    // Whether this thread has measured in the font yet.
    bool m_metricsReady = false;
    // Per row: the exact width, or the bitwise complement of an upper bound.
    ChunkedArray<int> m_widths;
    // The widest exact width, and how many rows have it. Every row's exact
    // width is at most m_max.
    int m_max = 0;
    qsizetype m_maxCount = 0;
    bool m_maxValid = true;
    std::shared_ptr<const PairTable> m_pairs;
    // The advances measured so far in this font; a running job has them.
    std::shared_ptr<Advances> m_advances;
    bool m_boundsTrusted = true;
    int m_reportedMax = 0;

    // The bounds being worked out in the background, and the changes since.
    std::shared_ptr<Job> m_job;
    std::thread m_thread;
    std::vector<PendingChange> m_pending;
    // Cancelled jobs whose threads are still to be joined: each stops at
    // its next row and says so, and is joined then, so that nothing waits
    // for one.
    std::vector<std::pair<std::shared_ptr<Job>, std::thread>> m_retired;
};

} // namespace tavrolin

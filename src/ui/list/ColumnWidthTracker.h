#pragma once

#include <QFont>
#include <QByteArrayView>
#include <QFontMetrics>
#include <QObject>

#include <limits>
#include <vector>

class QAbstractItemModel;
class QModelIndex;

namespace tavrolin {

// Keeps the exact width of the widest item text of a one-column model, in
// a given font, as rows are inserted, removed, moved, changed or reset.
//
// Measuring a text means shaping it, which is far too slow for a list of a
// million items. Over an ItemListModel, a row of printable ASCII therefore
// first gets a cheap upper bound from a table of character advances that
// includes the kerning of each pair; only rows whose bound reaches the
// widest exact width found so far are measured. Every exact measurement is
// checked against its bound; should one ever exceed it (a font that shapes
// beyond pairs), every row is measured exactly from then on.
class ItemListModel;

class ColumnWidthTracker : public QObject
{
    Q_OBJECT

public:
    ColumnWidthTracker(QAbstractItemModel *model, const QFont &font, QObject *parent = nullptr);

    // Measures every row again in the new font.
    void setFont(const QFont &font);
    // The widest text in pixels (0 for an empty model).
    int maxWidth() const;
    // The measured width of one text, as the tracker measures it.
    int measure(const QString &text) const;

signals:
    void maxWidthChanged(int width);

private:
    void rebuild();
    void rowsInserted(const QModelIndex &parent, int first, int last);
    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void rowsMoved(const QModelIndex &parent, int first, int last, const QModelIndex &destination, int row);
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    int widthOfRow(int row) const;
    // The row's exact width (>= 0), or ~bound when only a bound is known.
    int entryForRow(int row);
    // ~bound of a text from the pair table, or needsMeasuring when the
    // table does not cover it. Reads nothing but the text and the table.
    int boundForText(QByteArrayView text) const;
    static constexpr int needsMeasuring = std::numeric_limits<int>::min();
    int exactWidth(int row);
    int settle(int row);
    void add(int entry);
    void remove(int entry);
    void findMaximum();
    void buildPairTable();
    void notifyIfChanged();

    QAbstractItemModel *m_model;
    ItemListModel *m_items = nullptr;
    QFontMetrics m_metrics;
    QFont m_font;
    // Per row: the exact width, or the bitwise complement of an upper bound.
    std::vector<int> m_widths;
    // The widest exact width, and how many rows have it. Every row's exact
    // width is at most m_max.
    int m_max = 0;
    qsizetype m_maxCount = 0;
    bool m_maxValid = true;
    // Advance of character b after a, kerning included, in 1/64 pixels;
    // m_first[a] is a's advance at the start of a text.
    std::vector<qint16> m_pairs;
    std::vector<qint32> m_first;
    bool m_boundsTrusted = true;
    int m_reportedMax = 0;
};

} // namespace tavrolin

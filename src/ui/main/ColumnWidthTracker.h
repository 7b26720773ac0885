#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QObject>

#include <map>
#include <vector>

class QAbstractItemModel;
class QModelIndex;

namespace tavrolin {

// Keeps the exact width of the widest item text of a one-column model, in
// a given font, as rows are inserted, removed, moved, changed or reset.
// Each row's width is kept, and a histogram of widths gives the maximum, so
// an edit costs one measurement instead of a pass over every row.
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
    void add(int width);
    void remove(int width);
    void notifyIfChanged();

    QAbstractItemModel *m_model;
    QFontMetrics m_metrics;
    std::vector<int> m_widths;
    std::map<int, qsizetype> m_histogram;
    int m_reportedMax = 0;
};

} // namespace tavrolin

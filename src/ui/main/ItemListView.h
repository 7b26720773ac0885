#pragma once

#include <QTableView>

namespace tavrolin {

class ColumnWidthTracker;
class ItemDelegate;

// The list control: one column without headers, fixed row height, at most
// one selected item, no grid. The column is exactly as wide as the widest
// item text in the current font. In-place editing is possible only while
// the view is editable (edit mode); a confirmed edit is reported through
// `edited`, not written into the model.
class ItemListView : public QTableView
{
    Q_OBJECT

public:
    explicit ItemListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // Edit mode: clicking the selected item again opens the editor.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // The row under a point of the viewport, or -1.
    int itemAt(const QPoint &viewportPos) const;
    // The row shown drop-highlighted, or -1.
    int dropTargetRow() const { return m_dropTargetRow; }
    void setDropTargetRow(int row);

    // The selected row when exactly one is selected, else -1.
    int selectedRow() const;
    bool isEditing() const;
    // Focuses the list and opens the editor on `row`.
    void editRow(int row);
    // No item selected, focused or drop-highlighted.
    void clearSelectionAndFocus();
    // Selects `row` alone.
    void selectRow(int row);

    // The width the column gets: the widest text plus the item margins.
    int fittedColumnWidth() const;
    const ColumnWidthTracker *widthTracker() const { return m_tracker; }

signals:
    void edited(int row, const QString &text);
    // A double-click anywhere in the list, on an item or not.
    void listDoubleClicked();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fitRowHeight();
    void fitColumn();

    ItemDelegate *m_delegate;
    ColumnWidthTracker *m_tracker = nullptr;
    bool m_editable = false;
    int m_dropTargetRow = -1;
};

} // namespace tavrolin

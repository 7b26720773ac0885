#pragma once

#include "FakeDesktopDialogs.h"
#include "ui/common/DesktopDialogsHolder.h"
#include "ui/dnd/TDropTextSource.h"
#include "ui/dnd/TDropTextTarget.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QWidget>

class QListWidget;

namespace tavrolin {

// A stand-in for the main window in the drag-and-drop tests: a list of
// items (exact bytes) with DropTextSource1 and DropTextTarget1 plugged in
// the way the main window plugs them in. Its errors go to `dialogs`.
class DndTestHost
    : public QWidget
    , public DesktopDialogsHolder
{
    Q_OBJECT

public:
    explicit DndTestHost(QWidget *parent = nullptr);

    mutable test::FakeDesktopDialogs dialogs;
    DesktopDialogs &desktopDialogs() const override { return dialogs; }

    QListWidget *ListView1 = nullptr;
    TDropTextSource *DropTextSource1 = nullptr;
    TDropTextTarget *DropTextTarget1 = nullptr;

    bool EditMode = true;
    bool Modified = false;
    TDropTextSource::DragResult lastDragResult = TDropTextSource::DragResult::Failed;
    int dragOutCount = 0;

    void setItems(const QList<QByteArray> &items);
    QList<QByteArray> items() const;

    // What the main window's list gives the handlers.
    int itemAt(const QPoint &viewportPos) const;
    void setDropTargetRow(int row);
    int dropTargetRow() const { return m_dropTargetRow; }

    void FormShow();
    void FormDestroy();
    void Copy1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DropTextTarget1Enter();
    void DropTextTarget1DragOver(const QPoint &point);
    void DropTextTarget1Drop();
    void DropTextTarget1Leave();
    void ListView1StartDrag();

    int m_dropTargetRow = -1;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace tavrolin

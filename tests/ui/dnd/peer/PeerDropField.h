#pragma once

#include <QLabel>

// The peer's drop field: accepts any drop that offers text/plain as a copy
// and prints what arrived, one line on stdout:
//   DROPPED <hex of the text/plain bytes> FORMATS <offered types, comma-separated>
class PeerDropField : public QLabel
{
    Q_OBJECT

public:
    explicit PeerDropField(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

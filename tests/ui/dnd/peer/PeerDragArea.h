#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPoint>
#include <QString>

// The peer's drag area: pressing the left button here and moving past the
// drag distance starts a drag of the given bytes under the given type
// (text/plain unless told otherwise) with the given actions. When the
// drag ends it prints one line on stdout: DRAGRESULT <Qt::DropAction value>
class PeerDragArea : public QLabel
{
    Q_OBJECT

public:
    PeerDragArea(
        QByteArray bytes, QString format, Qt::DropActions actions, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QByteArray m_bytes;
    QString m_format;
    Qt::DropActions m_actions;
    QPoint m_pressPos;
    bool m_pressed = false;
};

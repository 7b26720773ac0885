#pragma once

#include <QLineEdit>

class PeerReport;

// One text field of the peer. It reports every key press that has Ctrl
// down and every Return; as a terminal's field it pastes on Ctrl+Shift+V
// and takes nothing on Ctrl+V.
class PeerField : public QLineEdit
{
    Q_OBJECT

public:
    PeerField(PeerReport &report, bool terminal, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PeerReport &m_report;
    bool m_terminal;
};

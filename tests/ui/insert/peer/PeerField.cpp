/*
 * Reports a key press before acting on it, so its key or enter line precedes the text line of any
 * change it causes.
 */
#include "PeerField.h"

#include "PeerReport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

PeerField::PeerField(PeerReport &report, bool terminal, QWidget *parent)
    : QLineEdit(parent)
    , m_report(report)
    , m_terminal(terminal)
{ }

void PeerField::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    const bool modifierKey = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt
        || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L
        || key == Qt::Key_Super_R;
    // Shift pressed while Ctrl is down carries Ctrl too; without the second test, Ctrl+Shift+V
    // would report an extra line for Shift.
    if (modifiers.testFlag(Qt::ControlModifier) && !modifierKey) {
        m_report.line("key "
            + QKeySequence(event->keyCombination()).toString(QKeySequence::PortableText).toUtf8());
        if (m_terminal && key == Qt::Key_V) {
            // Plain Ctrl+V ends here as well, since QLineEdit would paste on it.
            if (modifiers.testFlag(Qt::ShiftModifier))
                insert(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        m_report.line("enter " + objectName().toUtf8());
    QLineEdit::keyPressEvent(event);
}

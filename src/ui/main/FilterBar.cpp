/*
 * Turns what the user does in one text field into signals, and filters nothing itself. Typing goes
 * straight out as `textChanged`, while an event filter on the field turns Enter into `accepted`
 * and Esc into `closed`, which the button sends too. None of these hides the bar or empties the
 * field here: that is left to whoever receives them.
 */
#include "ui/main/FilterBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tavrolin {

FilterBar::FilterBar(QWidget *parent)
    : QFrame(parent)
    , m_edit(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("FilterBar1"));
    m_edit->setObjectName(QStringLiteral("FilterEdit"));
    m_count->setObjectName(QStringLiteral("FilterCount"));
    m_close->setObjectName(QStringLiteral("FilterCloseButton"));
    m_edit->setPlaceholderText(tr("Filter"));
    m_edit->setAccessibleName(tr("Filter"));
    m_edit->setClearButtonEnabled(false);
    m_close->setText(tr("Close"));
    m_close->setToolTip(tr("Close the filter (Esc)"));
    m_close->setAutoRaise(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_close);
    connect(m_edit, &QLineEdit::textChanged, this, &FilterBar::textChanged);
    connect(m_close, &QToolButton::clicked, this, &FilterBar::closed);
    m_edit->installEventFilter(this);
    hide();
}

void FilterBar::setCount(int shown, int all)
{
    // Equal numbers empty the label, 0 of 0 included.
    m_count->setText(shown == all ? QString() : tr("%1 of %2").arg(shown).arg(all));
}

bool FilterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            emit closed();
            // True ends the key press here: the line edit does not get it, nor do the widgets
            // around the bar.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit accepted();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tavrolin

#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tavrolin {

// The filter field above the list: the list shows only the items that
// contain what is typed there. Enter takes the first item shown, Esc
// closes the field and brings the whole list back.
class FilterBar : public QFrame
{
    Q_OBJECT

public:
    explicit FilterBar(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    // "3 of 120", or nothing while the whole list shows.
    void setCount(int shown, int all);

Q_SIGNALS:
    void textChanged(const QString &text);
    void accepted();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QLabel *m_count;
    QToolButton *m_close;
};

} // namespace tavrolin

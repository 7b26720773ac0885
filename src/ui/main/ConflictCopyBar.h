#pragma once

#include <QFrame>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

class QLabel;
class QPushButton;

namespace tavrolin {

class Document;

// The line above the list that tells of a sync tool's conflict copy beside
// the open list and offers to add the copy's items that the list lacks,
// as one step that Undo takes back. The copy is only read. A copy the user
// dismissed, or whose items were added, is not told of again while it stays
// as it is. The folder is looked at when a list is opened or saved, when
// the program becomes active, and every half minute.
class ConflictCopyBar : public QFrame
{
    Q_OBJECT

public:
    ConflictCopyBar(Document &document, QWidget *parent = nullptr);

    // Looks for conflict copies of the open list now.
    void check();
    // The copy the bar tells of, or empty.
    const QString &copy() const { return m_copy; }
    int missingCount() const { return int(m_missing.size()); }

    QLabel *label() const { return m_label; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *dismissButton() const { return m_dismiss; }

private:
    void add();
    void dismiss();
    // The copy as it is now: its name and when it last changed.
    static QString stateOf(const QString &copy);

    Document &m_document;
    QLabel *m_label;
    QPushButton *m_add;
    QPushButton *m_dismiss;
    QTimer m_timer;
    QString m_copy;
    QList<QByteArray> m_missing;
    // Copies (with their state) not to tell of again.
    QSet<QString> m_done;
};

} // namespace tavrolin

#pragma once

#include "settings/InsertPreferences.h"

#include <QDialog>

#include <array>

class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace tavrolin {

// The Insert Options dialog: how an item is put where the user is typing
// (pasted or typed, which windows are terminals, the typing pace), what
// Next Item sends after each item, and the keys that work from any
// program. OK keeps the choices unless two keys are the same; Cancel drops
// them. The caller reads them back with preferences().
class InsertOptionsBox : public QDialog
{
    Q_OBJECT

public:
    // The global keys in the order setKeyProblem counts them: Next Item,
    // Show/Hide, then Insert Item 1 to 9 (InsertPreferences::key).
    static constexpr int keyCount = InsertPreferences::keyCount;
    // The command a key runs, as the dialog and the window's notices name it.
    static QString keyCaption(int keyIndex);

    explicit InsertOptionsBox(const InsertPreferences &preferences, QWidget *parent = nullptr);

    // What the controls say now; what the dialog does not show (Insert on
    // Click) is as it was given.
    InsertPreferences preferences() const;
    // Shows `text` beside the key `keyIndex` (0 = Next Item, 1 = Show/Hide,
    // 2..10 = Insert Item 1..9), say a key that could not be registered;
    // an empty text hides it.
    void setKeyProblem(int keyIndex, const QString &text);

public slots:
    // Refuses while two keys are the same, and says which.
    void accept() override;

private:
    struct KeyRow
    {
        QKeySequenceEdit *edit = nullptr;
        QLabel *problem = nullptr;
    };

    QWidget *makeInsertByGroup();
    QWidget *makeGlobalKeysGroup();
    void showPreferences(const InsertPreferences &preferences);
    QString keyText(int keyIndex) const;
    // The first key given twice, as the user reads it; empty when none is.
    QString duplicateKey() const;

    InsertPreferences m_given;
    QRadioButton *m_pasteRadio = nullptr;
    QRadioButton *m_typeRadio = nullptr;
    QLineEdit *m_terminalClasses = nullptr;
    QSpinBox *m_typingDelay = nullptr;
    QComboBox *m_nextItemSuffix = nullptr;
    std::array<KeyRow, keyCount> m_keys;
    QLabel *m_duplicateKey = nullptr;
};

} // namespace tavrolin

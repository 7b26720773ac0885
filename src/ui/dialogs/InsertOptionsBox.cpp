#include "ui/dialogs/InsertOptionsBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrolin {
namespace {

// The start of the object names of a key's row: NextItemKeyEdit,
// ShowHideKeyClearButton, ItemKey3ProblemLabel.
QString keyStem(int keyIndex)
{
    if (keyIndex == 0)
        return QStringLiteral("NextItemKey");
    if (keyIndex == 1)
        return QStringLiteral("ShowHideKey");
    return QStringLiteral("ItemKey%1").arg(keyIndex - 1);
}

// One key combination at most: a longer sequence keeps its first.
QKeySequence firstCombination(const QKeySequence &keys)
{
    return keys.isEmpty() ? QKeySequence() : QKeySequence(keys[0]);
}

template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

InsertOptionsBox::InsertOptionsBox(const InsertPreferences &preferences, QWidget *parent)
    : QDialog(parent)
    , m_given(preferences)
{
    setObjectName(QStringLiteral("InsertOptionsBox"));
    setWindowTitle(tr("Insert Options"));
    setModal(true);

    // Made first: every key's change hides it.
    m_duplicateKey = named(new QLabel(this), QStringLiteral("DuplicateKeyLabel"));
    m_duplicateKey->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeInsertByGroup());

    auto *form = new QFormLayout;
    m_terminalClasses = named(new QLineEdit(this), QStringLiteral("TerminalClassesEdit"));
    auto *terminalLabel
        = named(new QLabel(tr("&Terminals paste with Ctrl+Shift+V; their window classes:"), this),
            QStringLiteral("TerminalClassesLabel"));
    terminalLabel->setBuddy(m_terminalClasses);
    // The list is long: the field takes the whole width below its label.
    form->addRow(terminalLabel);
    form->addRow(m_terminalClasses);

    m_typingDelay = named(new QSpinBox(this), QStringLiteral("TypingDelaySpin"));
    m_typingDelay->setRange(0, 1000);
    auto *delayLabel = named(new QLabel(tr("Pause after each typed &key (ms):"), this),
        QStringLiteral("TypingDelayLabel"));
    delayLabel->setBuddy(m_typingDelay);
    form->addRow(delayLabel, m_typingDelay);

    m_nextItemSuffix = named(new QComboBox(this), QStringLiteral("NextItemSuffixCombo"));
    // In the order of InsertPreferences::Suffix.
    m_nextItemSuffix->addItems({tr("Nothing"), tr("Tab"), tr("Enter")});
    auto *suffixLabel = named(
        new QLabel(tr("After each &Next Item:"), this), QStringLiteral("NextItemSuffixLabel"));
    suffixLabel->setBuddy(m_nextItemSuffix);
    form->addRow(suffixLabel, m_nextItemSuffix);
    layout->addLayout(form);

    layout->addWidget(makeGlobalKeysGroup());

    layout->addWidget(m_duplicateKey);

    auto *buttons
        = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this),
            QStringLiteral("ButtonBox"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &InsertOptionsBox::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &InsertOptionsBox::reject);
    layout->addWidget(buttons);

    // The pause is between typed keys: it means nothing to a paste.
    connect(m_typeRadio, &QRadioButton::toggled, m_typingDelay, &QWidget::setEnabled);
    connect(m_typeRadio, &QRadioButton::toggled, delayLabel, &QWidget::setEnabled);

    showPreferences(preferences);
}

QWidget *InsertOptionsBox::makeInsertByGroup()
{
    auto *group = named(new QGroupBox(tr("Insert by"), this), QStringLiteral("InsertBy"));
    m_pasteRadio
        = named(new QRadioButton(tr("&Pasting (Ctrl+V)"), group), QStringLiteral("PasteRadio"));
    m_typeRadio
        = named(new QRadioButton(tr("T&yping the keys"), group), QStringLiteral("TypeRadio"));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_pasteRadio);
    layout->addWidget(m_typeRadio);
    return group;
}

QWidget *InsertOptionsBox::makeGlobalKeysGroup()
{
    auto *group
        = named(new QGroupBox(tr("Keys from any program"), this), QStringLiteral("GlobalKeys"));
    auto *grid = new QGridLayout(group);
    for (int i = 0; i < keyCount; ++i) {
        const QString stem = keyStem(i);
        auto *edit = named(new QKeySequenceEdit(group), stem + u"Edit");
        auto *label = named(new QLabel(keyCaption(i), group), stem + u"Label");
        label->setBuddy(edit);
        auto *clear = named(new QToolButton(group), stem + u"ClearButton");
        clear->setText(tr("Clear"));
        auto *problem = named(new QLabel(group), stem + u"ProblemLabel");
        problem->hide();

        connect(clear, &QToolButton::clicked, edit, &QKeySequenceEdit::clear);
        // The editor records up to four combinations; a global key is one.
        connect(edit, &QKeySequenceEdit::editingFinished, edit, [edit] {
            const QKeySequence keys = edit->keySequence();
            if (keys.count() > 1)
                edit->setKeySequence(firstCombination(keys));
        });
        // A message about the keys as they were no longer holds.
        connect(edit, &QKeySequenceEdit::keySequenceChanged, m_duplicateKey, &QWidget::hide);

        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(clear, i, 2);
        grid->addWidget(problem, i, 3);
        m_keys[static_cast<std::size_t>(i)] = {edit, problem};
    }
    return group;
}

void InsertOptionsBox::showPreferences(const InsertPreferences &preferences)
{
    const bool typing = preferences.method == InsertPreferences::Method::Type;
    m_pasteRadio->setChecked(!typing);
    m_typeRadio->setChecked(typing);
    // toggled() only fires on a change, and Paste is checked from the start.
    m_typingDelay->setEnabled(typing);
    m_typingDelay->setValue(preferences.typingDelay);
    m_terminalClasses->setText(preferences.terminalClasses.join(u"; "));
    m_nextItemSuffix->setCurrentIndex(static_cast<int>(preferences.nextItemSuffix));

    for (int i = 0; i < keyCount; ++i) {
        m_keys[static_cast<std::size_t>(i)].edit->setKeySequence(firstCombination(
            QKeySequence::fromString(preferences.key(i), QKeySequence::PortableText)));
    }
    m_duplicateKey->hide();
}

QString InsertOptionsBox::keyCaption(int keyIndex)
{
    if (keyIndex == 0)
        return tr("Next Item");
    if (keyIndex == 1)
        return tr("Show/Hide");
    return tr("Insert Item %1").arg(keyIndex - 1);
}

QString InsertOptionsBox::keyText(int keyIndex) const
{
    return firstCombination(m_keys[static_cast<std::size_t>(keyIndex)].edit->keySequence())
        .toString(QKeySequence::PortableText);
}

InsertPreferences InsertOptionsBox::preferences() const
{
    InsertPreferences p = m_given;
    p.method = m_typeRadio->isChecked() ? InsertPreferences::Method::Type
                                        : InsertPreferences::Method::Paste;
    p.terminalClasses.clear();
    for (const QString &part : m_terminalClasses->text().split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            p.terminalClasses.append(name);
    }
    p.typingDelay = m_typingDelay->value();
    p.nextItemSuffix = static_cast<InsertPreferences::Suffix>(m_nextItemSuffix->currentIndex());
    for (int i = 0; i < keyCount; ++i)
        p.key(i) = keyText(i);
    return p;
}

void InsertOptionsBox::setKeyProblem(int keyIndex, const QString &text)
{
    Q_ASSERT(keyIndex >= 0 && keyIndex < keyCount);
    if (keyIndex < 0 || keyIndex >= keyCount)
        return;
    QLabel *problem = m_keys[static_cast<std::size_t>(keyIndex)].problem;
    problem->setText(text);
    problem->setVisible(!text.isEmpty());
}

QString InsertOptionsBox::duplicateKey() const
{
    for (int i = 0; i < keyCount; ++i) {
        const QKeySequence key
            = firstCombination(m_keys[static_cast<std::size_t>(i)].edit->keySequence());
        if (key.isEmpty())
            continue;
        for (int j = i + 1; j < keyCount; ++j) {
            if (firstCombination(m_keys[static_cast<std::size_t>(j)].edit->keySequence()) == key)
                return key.toString(QKeySequence::NativeText);
        }
    }
    return QString();
}

void InsertOptionsBox::accept()
{
    const QString twice = duplicateKey();
    if (!twice.isEmpty()) {
        m_duplicateKey->setText(tr("The key %1 is given twice.").arg(twice));
        m_duplicateKey->show();
        return;
    }
    QDialog::accept();
}

} // namespace tavrolin

/*
 * Shows one conflict copy at a time and keeps its path and its missing items together until the
 * user answers. The timer, a return to the program and each dismissal all lead to check(), which
 * takes the first copy whose state is not in m_done, reads it and fills the label. Both buttons
 * end in dismiss(), which records that state and calls check() again, so several copies are gone
 * through one by one.
 */
#include "ui/main/ConflictCopyBar.h"

#include "document/ConflictCopies.h"
#include "document/Document.h"
#include "document/FileIdentity.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/Logging.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace std::chrono_literals;

namespace tavrolin {

ConflictCopyBar::ConflictCopyBar(Document &document, QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_label(new QLabel(this))
    , m_add(new QPushButton(tr("&Add Them"), this))
    , m_dismiss(new QPushButton(tr("&Dismiss"), this))
{
    setObjectName(QStringLiteral("ConflictCopyBar1"));
    m_label->setObjectName(QStringLiteral("ConflictCopyLabel"));
    m_add->setObjectName(QStringLiteral("ConflictCopyAddButton"));
    m_dismiss->setObjectName(QStringLiteral("ConflictCopyDismissButton"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_add);
    layout->addWidget(m_dismiss);
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    connect(m_dismiss, &QPushButton::clicked, this, [this] { dismiss(); });
    // An explicit hide() keeps Qt from showing the bar together with its parent; from here on only
    // check() shows it.
    hide();

    m_timer.setInterval(30s);
    connect(&m_timer, &QTimer::timeout, this, &ConflictCopyBar::check);
    m_timer.start();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                check();
        });
}

// The key is compared as a whole, so a copy whose size or modification time changes no longer
// matches its entry in m_done and is told of again. Without a readable identity the path alone is
// the key.
QString ConflictCopyBar::stateOf(const QString &copy)
{
    const std::optional<FileIdentity> identity = FileIdentity::of(copy);
    if (!identity)
        return copy;
    return QStringLiteral("%1\n%2 %3 %4 %5")
        .arg(copy)
        .arg(identity->device)
        .arg(identity->inode)
        .arg(identity->size)
        .arg(identity->modifiedNs);
}

void ConflictCopyBar::check()
{
    const QString list = m_document.CurrentFileName();
    QString found;
    // None for an untitled list.
    for (const QString &copy : findConflictCopies(list)) {
        if (!m_done.contains(stateOf(copy))) {
            found = copy;
            break;
        }
    }
    if (found.isEmpty()) {
        m_copy.clear();
        m_missing.clear();
        hide();
        return;
    }
    // While the same copy is on show, a timer turn ends here without reading the file again. After
    // a failed read the bar is hidden, so the next turn gets past this and retries.
    if (found == m_copy && isVisible())
        return;
    try {
        m_missing = itemsMissingFromCopy(m_document.items(), found);
    } catch (const EError &error) {
        // A copy still being written by the sync tool, say: looked at again
        // at the next turn.
        qCWarning(lcFile, "Cannot read the conflict copy %s: %s. It is looked at again later",
            qUtf8Printable(fileNameForDisplay(found)), qUtf8Printable(error.message()));
        hide();
        return;
    }
    m_copy = found;
    const QString name = Document::nameForDisplay(found, true);
    if (m_missing.isEmpty()) {
        m_label->setText(
            tr("A sync conflict copy of this list lies beside it: %1. It holds no item "
               "this list lacks.")
                .arg(name));
    } else {
        // tr() puts the count in for %n and picks the plural form by it, leaving %1 for the name:
        // with three missing items the text says 3.
        m_label->setText(tr("A sync conflict copy of this list lies beside it: %1. It holds %n "
                            "item(s) this list lacks.",
            nullptr, int(m_missing.size()))
                             .arg(name));
    }
    m_add->setVisible(!m_missing.isEmpty());
    show();
}

void ConflictCopyBar::add()
{
    // Must come before dismiss(), which empties both m_missing and m_copy.
    m_document.AddItemsFromConflictCopy(m_missing, m_copy);
    dismiss();
}

void ConflictCopyBar::dismiss()
{
    // The state has to be recorded before m_copy is cleared, or the check() below would find the
    // same copy again.
    if (!m_copy.isEmpty())
        m_done.insert(stateOf(m_copy));
    m_copy.clear();
    m_missing.clear();
    hide();
    // Another copy may be waiting behind this one.
    check();
}

} // namespace tavrolin

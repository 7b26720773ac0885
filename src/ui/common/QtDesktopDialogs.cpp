#include "ui/common/QtDesktopDialogs.h"

#include "ui/common/MessageBoxes.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QUrl>

namespace tavrolin {

QtDesktopDialogs::QtDesktopDialogs(QWidget *window)
    : m_window(window)
{ }

std::optional<QString> QtDesktopDialogs::chooseFile(
    FileDialogKind kind, const QString &startFolder, const QStringList &nameFilters)
{
    const bool save = kind == FileDialogKind::Save;
    FileDialogMemory &memory = save ? m_saveDialog : m_openDialog;

    QFileDialog dialog(m_window);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters);
    // The first entry at first use, then the one last chosen in it.
    if (!memory.nameFilter.isEmpty())
        dialog.selectNameFilter(memory.nameFilter);
    else if (!nameFilters.isEmpty())
        dialog.selectNameFilter(nameFilters.first());
    // Open accepts the name of a missing file; Save replaces a file without asking.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(QString());
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    // The starting folder asked for; without one, the folder the dialog was
    // last in.
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    else if (!memory.folder.isEmpty())
        dialog.setDirectory(memory.folder);
    // Nothing sets a dialog's file name: it shows the one last chosen in it.
    if (!memory.chosen.isEmpty())
        dialog.selectFile(memory.chosen.mid(memory.chosen.lastIndexOf(u'/') + 1));

    const bool accepted = dialog.exec() == QDialog::Accepted;
    memory.nameFilter = dialog.selectedNameFilter();
    memory.folder = dialog.directory().absolutePath();
    if (!accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    memory.chosen = dialog.selectedFiles().first();
    return memory.chosen;
}

std::optional<QFont> QtDesktopDialogs::chooseFont(const QFont &current)
{
    QFontDialog dialog(current, m_window);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

bool QtDesktopDialogs::askQuestion(const QString &text, const QString &caption)
{
    return tavrolin::askQuestion(text, caption);
}

void QtDesktopDialogs::showError(const QString &message)
{
    showStandardError(message);
}

void QtDesktopDialogs::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace tavrolin

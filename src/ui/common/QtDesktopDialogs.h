#pragma once

#include "ui/common/DesktopDialogs.h"

class QWidget;

namespace tavrolin {

// The desktop's real dialogs and boxes, for one window. The file and font
// dialogs are Qt's own (not the platform's native ones), modal on the
// window; the font dialog has a row of its own for the text colour, which
// opens Qt's colour dialog. The boxes are those of MessageBoxes.h.
class QtDesktopDialogs : public DesktopDialogs
{
public:
    // `window` owns the file and font dialogs while they are open; null
    // leaves them without an owner.
    explicit QtDesktopDialogs(QWidget *window);

    std::optional<QString> chooseFile(
        FileDialogKind kind, const QString &startFolder, const QStringList &nameFilters) override;
    std::optional<FontChoice> chooseFont(const FontChoice &current) override;
    bool askQuestion(const QString &text, const QString &caption) override;
    void showError(const QString &message) override;
    void openUrl(const QUrl &url) override;

private:
    // What a file dialog shows again at its next use. Each use makes the
    // dialog afresh (a kept QFileDialog leaves its completion list up after
    // a typed name and Enter, and that list then takes the window's keys),
    // so the dialog's own memory lives here, one for each kind.
    struct FileDialogMemory
    {
        QString nameFilter;
        QString folder;
        QString chosen;
    };

    QWidget *m_window = nullptr;
    FileDialogMemory m_openDialog;
    FileDialogMemory m_saveDialog;
};

} // namespace tavrolin

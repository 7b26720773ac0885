#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QUrl;

namespace tavrolin {

// Test seams of the main window: when set, they replace the file dialogs,
// the font dialog and the desktop's opening of a URL.
enum class FileDialogKind { Open, Save };
// Receives the kind and the starting folder; returns the chosen path or
// nothing for Cancel.
using FileDialogHook
    = std::function<std::optional<QString>(FileDialogKind kind, const QString &initialDir)>;
using FontDialogHook = std::function<std::optional<QFont>(const QFont &current)>;
using OpenUrlHook = std::function<void(const QUrl &url)>;

void setFileDialogHook(FileDialogHook hook);
void setFontDialogHook(FontDialogHook hook);
void setOpenUrlHook(OpenUrlHook hook);

const FileDialogHook &fileDialogHook();
const FontDialogHook &fontDialogHook();
const OpenUrlHook &openUrlHook();

} // namespace tavrolin

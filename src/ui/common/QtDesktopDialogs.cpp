#include "ui/common/QtDesktopDialogs.h"

#include "ui/common/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QScopeGuard>
#include <QStringListModel>
#include <QUrl>

#include <memory>

namespace tavrolin {
namespace {

// Qt's font dialog cannot show a family that the font database lists but
// has no style of: it takes the family's first style and there is none
// (QFontDatabase::font reads past the end, and the program crashes). On
// Windows Qt lists the system's message font as a family of its own even
// when no font of that name is installed: Wine without its own fonts says
// "MS Shell Dlg" and draws it in another font. The dialog selects the
// application's font family when it knows no better, so such a family
// would be shown as soon as the dialog is made.
bool listedWithoutStyles(const QString &family)
{
    return !family.isEmpty() && QFontDatabase::families().contains(family)
        && QFontDatabase::styles(family).isEmpty();
}

// The families that may be listed without styles: the system's and the
// application's font, and the font the dialog starts from. Every other
// family is one of an installed font.
QStringList familiesWithoutStyles(const QFont &current)
{
    QStringList candidates = QGuiApplication::font().families();
    candidates += QFontDatabase::systemFont(QFontDatabase::GeneralFont).families();
    candidates += current.families();
    candidates.removeDuplicates();
    candidates.removeIf([](const QString &family) { return !listedWithoutStyles(family); });
    return candidates;
}

// `font`, its family named as the font it is drawn in.
QFont namedAsDrawn(const QFont &font, const QStringList &withoutStyles)
{
    if (!withoutStyles.contains(font.families().value(0)))
        return font;
    QFont drawn = font;
    drawn.setFamilies({QFontInfo(font).family()});
    return drawn;
}

// Takes `families` out of the dialog's family list, now and whenever the
// dialog lists its families again (another writing system chosen).
void leaveOutOfFamilyList(QFontDialog &dialog, const QStringList &families)
{
    const auto leaveOut = [&dialog, families] {
        for (QListView *list : dialog.findChildren<QListView *>()) {
            auto *model = qobject_cast<QStringListModel *>(list->model());
            if (!model)
                continue;
            for (int row = model->rowCount() - 1; row >= 0; --row) {
                if (families.contains(model->index(row).data().toString()))
                    model->removeRows(row, 1);
            }
        }
    };
    leaveOut();
    if (auto *writingSystems = dialog.findChild<QComboBox *>())
        QObject::connect(writingSystems, &QComboBox::activated, &dialog, leaveOut);
}

// The dialog, made to start from `current`. It starts from the application's
// font first: while it is made, that font is named as drawn.
std::unique_ptr<QFontDialog> makeFontDialog(
    const QFont &current, QWidget *parent, const QStringList &withoutStyles)
{
    std::optional<QFont> applicationFont;
    if (withoutStyles.contains(QGuiApplication::font().families().value(0))) {
        applicationFont = QApplication::font();
        QApplication::setFont(namedAsDrawn(*applicationFont, withoutStyles));
    }
    const auto restore = qScopeGuard([&] {
        if (applicationFont)
            QApplication::setFont(*applicationFont);
    });
    return std::make_unique<QFontDialog>(namedAsDrawn(current, withoutStyles), parent);
}

} // namespace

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
    const QStringList withoutStyles = familiesWithoutStyles(current);
    const std::unique_ptr<QFontDialog> made = makeFontDialog(current, m_window, withoutStyles);
    QFontDialog &dialog = *made;
    leaveOutOfFamilyList(dialog, withoutStyles);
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

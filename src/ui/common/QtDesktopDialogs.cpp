#include "ui/common/QtDesktopDialogs.h"

#include "ui/common/MessageBoxes.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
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

// Captions of Qt's font dialog that the program translates itself, ahead
// of Qt's own translation: Qt's German gives Size and Strikeout the same
// access letter ("&Größe", "Durch&gestrichen"), and Writing System the
// letter of Font ("&Schriftart", "&Schriftsystem"). Only these two are
// listed; Qt's translation gives the rest.
[[maybe_unused]] constexpr const char *fontDialogCaptions[] = {
    QT_TRANSLATE_NOOP("QFontDialog", "Stri&keout"),
    QT_TRANSLATE_NOOP("QFontDialog", "Wr&iting System"),
};

// The font dialog's text colour: a swatch of it, "&Colour..." to choose
// one in the colour dialog, "Default colour" to go back to the desktop's
// own text colour. The row stands under the dialog's effects (Strikeout,
// Underline), and the dialog's sample shows its text in the colour.
class FontColorRow
{
public:
    FontColorRow(QFontDialog &dialog, const QColor &initial)
        : m_dialog(dialog)
        , m_color(initial)
    {
        auto *row = new QHBoxLayout;
        m_swatch = new QLabel;
        m_swatch->setObjectName(QStringLiteral("FontColorSwatch"));
        m_swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_swatch->setAutoFillBackground(true);
        const int height = dialog.fontMetrics().height();
        m_swatch->setFixedSize(2 * height, height);
        m_choose = new QPushButton(QCoreApplication::translate("QtDesktopDialogs", "&Colour..."));
        m_choose->setObjectName(QStringLiteral("FontColorButton"));
        m_choose->setAutoDefault(false);
        m_default
            = new QPushButton(QCoreApplication::translate("QtDesktopDialogs", "Default colour"));
        m_default->setObjectName(QStringLiteral("FontDefaultColorButton"));
        m_default->setAutoDefault(false);
        row->addWidget(m_swatch);
        row->addWidget(m_choose);
        row->addWidget(m_default);
        row->addStretch(1);
        place(row);

        QObject::connect(m_choose, &QPushButton::clicked, &dialog, [this] { chooseColor(); });
        QObject::connect(m_default, &QPushButton::clicked, &dialog, [this] { setColor(QColor()); });
        showColor();
    }

    // Invalid: the desktop's text colour.
    QColor color() const { return m_color; }

private:
    // Under the effects' check boxes; in a Qt whose dialog has no such box,
    // at the foot of the dialog.
    void place(QHBoxLayout *row)
    {
        for (QGroupBox *group : m_dialog.findChildren<QGroupBox *>()) {
            auto *column = qobject_cast<QBoxLayout *>(group->layout());
            if (column && group->findChild<QCheckBox *>()) {
                column->addLayout(row);
                return;
            }
        }
        auto *holder = new QWidget(&m_dialog);
        holder->setLayout(row);
        if (auto *grid = qobject_cast<QGridLayout *>(m_dialog.layout()))
            grid->addWidget(holder, grid->rowCount(), 0, 1, grid->columnCount());
        else if (m_dialog.layout())
            m_dialog.layout()->addWidget(holder);
    }

    void chooseColor()
    {
        QColorDialog colors(shownColor(), &m_dialog);
        colors.setObjectName(QStringLiteral("FontColorDialog"));
        colors.setOption(QColorDialog::DontUseNativeDialog);
        if (colors.exec() == QDialog::Accepted)
            setColor(colors.selectedColor());
    }

    void setColor(const QColor &color)
    {
        m_color = color;
        showColor();
    }

    QColor shownColor() const
    {
        return m_color.isValid() ? m_color : m_dialog.palette().color(QPalette::Text);
    }

    void showColor()
    {
        const QColor shown = shownColor();
        QPalette swatch = m_swatch->palette();
        swatch.setColor(QPalette::Window, shown);
        m_swatch->setPalette(swatch);
        m_default->setEnabled(m_color.isValid());
        if (auto *sample
            = m_dialog.findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"))) {
            QPalette text = sample->palette();
            text.setColor(QPalette::Text, shown);
            sample->setPalette(text);
        }
    }

    QFontDialog &m_dialog;
    QColor m_color;
    QLabel *m_swatch = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_default = nullptr;
};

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

std::optional<FontChoice> QtDesktopDialogs::chooseFont(const FontChoice &current)
{
    const QStringList withoutStyles = familiesWithoutStyles(current.font);
    const std::unique_ptr<QFontDialog> made = makeFontDialog(current.font, m_window, withoutStyles);
    QFontDialog &dialog = *made;
    leaveOutOfFamilyList(dialog, withoutStyles);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    const FontColorRow color(dialog, current.color);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FontChoice(dialog.selectedFont(), color.color());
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

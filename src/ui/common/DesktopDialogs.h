#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QUrl;

namespace tavrolin {

enum class FileDialogKind { Open, Save };

// What the font dialog chooses: a font and the colour of text drawn in it.
struct FontChoice
{
    FontChoice() = default;
    // A font alone comes with the desktop's text colour.
    FontChoice(const QFont &chosenFont, const QColor &chosenColor = QColor())
        : font(chosenFont)
        , color(chosenColor)
    { }

    QFont font;
    // Invalid: the desktop's own text colour, whatever it is at the time.
    QColor color;
};

// What the program asks of the desktop: the file and font dialogs, the
// question box, the error display and the opening of a web page or help
// file. A window gets one from its creator; QtDesktopDialogs shows the real
// ones, tests answer with a fake.
class DesktopDialogs
{
public:
    virtual ~DesktopDialogs() = default;

    // The Open or Save As dialog, starting in `startFolder` (empty: where
    // that dialog was last), offering `nameFilters` (the first one at first
    // use). The chosen full path, or nothing for Cancel.
    virtual std::optional<QString> chooseFile(
        FileDialogKind kind, const QString &startFolder, const QStringList &nameFilters)
        = 0;
    // The font dialog, showing `current`: the font with its effects
    // (underline, strikeout) and the text colour. The chosen font and
    // colour, or nothing for Cancel.
    virtual std::optional<FontChoice> chooseFont(const FontChoice &current) = 0;
    // The question box: Yes and No, Yes the default, no icon; true for Yes.
    virtual bool askQuestion(const QString &text, const QString &caption) = 0;
    // The standard error display. `message` is the error's own message; the
    // display shows standardErrorText(message).
    virtual void showError(const QString &message) = 0;
    // Opens `url` with the desktop's handler for it. A failure is not
    // reported.
    virtual void openUrl(const QUrl &url) = 0;
};

} // namespace tavrolin

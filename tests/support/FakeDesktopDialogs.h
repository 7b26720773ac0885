#pragma once

#include "platform/Errors.h"
#include "ui/common/DesktopDialogs.h"

#include <QFont>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tavrolin::test {

// Stands in for the desktop's dialogs: writes down every request and
// answers from queues. A dialog with nothing queued is cancelled, a
// question with nothing queued answered No.
class FakeDesktopDialogs : public DesktopDialogs
{
public:
    struct FileRequest
    {
        FileDialogKind kind;
        QString startFolder;
        QStringList nameFilters;
    };

    // Errors as the display shows them (standardErrorText).
    QStringList errors;
    // Questions as "caption|text".
    QStringList questions;
    QList<bool> answers;
    QList<FileRequest> fileRequests;
    QList<std::optional<QString>> fileAnswers;
    // The font and, beside it, the colour each font dialog started from.
    QList<QFont> fontRequests;
    QList<QColor> fontColorRequests;
    QList<std::optional<FontChoice>> fontAnswers;
    QList<QUrl> openedUrls;

    QList<FileDialogKind> fileKinds() const
    {
        QList<FileDialogKind> kinds;
        for (const FileRequest &request : fileRequests)
            kinds.append(request.kind);
        return kinds;
    }

    std::optional<QString> chooseFile(
        FileDialogKind kind, const QString &startFolder, const QStringList &nameFilters) override
    {
        fileRequests.append({kind, startFolder, nameFilters});
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }
    std::optional<FontChoice> chooseFont(const FontChoice &current) override
    {
        fontRequests.append(current.font);
        fontColorRequests.append(current.color);
        return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.takeFirst();
    }
    bool askQuestion(const QString &text, const QString &caption) override
    {
        questions.append(caption + u'|' + text);
        return !answers.isEmpty() && answers.takeFirst();
    }
    void showError(const QString &message) override { errors.append(standardErrorText(message)); }
    void openUrl(const QUrl &url) override { openedUrls.append(url); }
};

} // namespace tavrolin::test

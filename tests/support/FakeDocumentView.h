#pragma once

#include "document/DocumentView.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrolin::test {

// Stands in for the main window: writes down every call (the keyboard
// positions apart, in `keyboardPositions`), and answers the question box
// and the file dialogs from scripts. A question or dialog
// that the script did not expect is written down as such and answered
// No / Cancel.
class FakeDocumentView : public DocumentView
{
public:
    QStringList calls;
    QList<bool> answers;
    QList<std::optional<QString>> saveDialogAnswers;
    QList<std::optional<QString>> openDialogAnswers;
    int selected = -1;
    bool editing = false;
    QString caption;
    bool editModeShown = false;
    // Every keyboard position set, in order, and the current item as the
    // window has it: set by selectItem and setKeyboardPosition, none after
    // a rebuild.
    QList<int> keyboardPositions;
    int current = -1;
    // Runs while a question is open, before it is answered.
    std::function<void()> duringQuestion;

    QString applicationTitle() const override { return QStringLiteral("Tavrolin"); }
    void setCaption(const QString &c) override
    {
        caption = c;
        calls << QStringLiteral("caption ") + c;
    }
    void applyEditMode(bool editMode) override
    {
        editModeShown = editMode;
        calls << QStringLiteral("mode %1").arg(editMode);
    }
    int selectedIndex() const override { return selected; }
    bool isEditing() const override { return editing; }
    void editItem(int index) override { calls << QStringLiteral("edit %1").arg(index); }
    void selectItem(int index) override
    {
        selected = index;
        current = index;
        calls << QStringLiteral("select %1").arg(index);
    }
    void setKeyboardPosition(int index) override
    {
        keyboardPositions.append(index);
        current = index;
    }
    void listRebuilt() override
    {
        selected = -1;
        current = -1;
        calls << QStringLiteral("rebuilt");
    }
    bool askYesNo(const QString &text, const QString &cap) override
    {
        calls << QStringLiteral("ask ") + text + QStringLiteral(" | ") + cap;
        if (duringQuestion)
            duringQuestion();
        if (answers.isEmpty()) {
            calls << QStringLiteral("UNEXPECTED question");
            return false;
        }
        return answers.takeFirst();
    }
    std::optional<QString> executeSaveDialog() override
    {
        calls << QStringLiteral("save dialog");
        if (saveDialogAnswers.isEmpty()) {
            calls << QStringLiteral("UNEXPECTED save dialog");
            return std::nullopt;
        }
        return saveDialogAnswers.takeFirst();
    }
    std::optional<QString> executeOpenDialog() override
    {
        calls << QStringLiteral("open dialog");
        if (openDialogAnswers.isEmpty()) {
            calls << QStringLiteral("UNEXPECTED open dialog");
            return std::nullopt;
        }
        return openDialogAnswers.takeFirst();
    }
    void terminate() override { calls << QStringLiteral("terminate"); }
};

} // namespace tavrolin::test

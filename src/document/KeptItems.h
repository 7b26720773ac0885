#pragma once

#include <QList>
#include <QString>

namespace tavrolin {

// When the desktop session ends, nothing is asked: the unsaved items of the
// document go to a file of their own (Document::keepUnsavedItems), and a
// note in the program's data folder tells the next start where they are.
struct KeptItemsNote
{
    QString listName; // the document's CurrentFileName, "(untitled)" included
    QString keptPath;
};

// Adds a note to those in `dataFolder`. False when it could not be stored.
bool noteKeptItems(const QString &dataFolder, const KeptItemsNote &note);

// The notes in `dataFolder`, oldest first.
QList<KeptItemsNote> keptItemsNotes(const QString &dataFolder);
// Removes the notes once the user was told.
void forgetKeptItemsNotes(const QString &dataFolder);

// What the next start tells the user about a note.
QString keptItemsMessage(const KeptItemsNote &note);

} // namespace tavrolin

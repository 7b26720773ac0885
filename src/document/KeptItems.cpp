#include "document/KeptItems.h"

#include "platform/FileName.h"
#include "platform/OwnFile.h"

#include <QCoreApplication>

namespace tavrolin {
namespace {

// One record per note: the list's name and the kept file's path, each
// ended by a NUL, which no file name holds.
QString notesPath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/unsaved-items-kept");
}

constexpr qsizetype MaxNotesSize = qsizetype(1) << 20;

} // namespace

bool noteKeptItems(const QString &dataFolder, const KeptItemsNote &note)
{
    if (!makeOwnFolder(dataFolder))
        return false;
    const QByteArray record
        = fileNameToBytes(note.listName) + '\0' + fileNameToBytes(note.keptPath) + '\0';
    return appendToOwnFile(notesPath(dataFolder), record);
}

QList<KeptItemsNote> keptItemsNotes(const QString &dataFolder)
{
    QList<KeptItemsNote> notes;
    const std::optional<QByteArray> contents = readOwnFile(notesPath(dataFolder), MaxNotesSize);
    if (!contents)
        return notes;
    const QByteArrayList fields = contents->split('\0');
    // The last field is what follows the last NUL: empty, or the rest of a
    // record cut short.
    for (qsizetype i = 0; i + 2 < fields.size(); i += 2) {
        if (!fields.at(i + 1).isEmpty())
            notes.append({fileNameFromBytes(fields.at(i)), fileNameFromBytes(fields.at(i + 1))});
    }
    return notes;
}

void forgetKeptItemsNotes(const QString &dataFolder)
{
    removeOwnFile(notesPath(dataFolder));
}

QString keptItemsMessage(const KeptItemsNote &note)
{
    return QCoreApplication::translate(
        "KeptItems", "The unsaved items of %1 were kept in %2 when the session ended")
        .arg(note.listName, note.keptPath);
}

} // namespace tavrolin

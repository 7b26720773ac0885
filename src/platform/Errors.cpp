/*
 * Builds the program's exceptions: each factory puts its fixed English text together and hands it
 * to EError, which keeps it both as a QString and as UTF-8 bytes. what() points into those bytes,
 * so the pointer lasts as long as the exception.
 */
#include "platform/Errors.h"

#include "platform/FileName.h"

namespace tavrolin {

EError::EError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{ }

EFCreateError EFCreateError::forPath(const QString &path)
{
    return EFCreateError(QStringLiteral("Cannot create file %1").arg(fileNameForDisplay(path)));
}

EFCreateError EFCreateError::linkNotFollowed(const QString &path, const QString &target)
{
    // Both names go into one arg() call, so a "%2" inside `path` is not taken for the place of
    // `target`.
    return EFCreateError(
        QStringLiteral("Cannot create file %1: it is now a symbolic link to %2, which is not "
                       "followed. Save As saves the list elsewhere")
            .arg(path, target));
}

EFOpenError EFOpenError::forPath(const QString &path)
{
    return EFOpenError(QStringLiteral("Cannot open file %1").arg(fileNameForDisplay(path)));
}

EWriteError EWriteError::standard()
{
    return EWriteError(QStringLiteral("Stream write error"));
}

EStringListError EStringListError::indexOutOfBounds(qsizetype index)
{
    return EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

ERegistryException ERegistryException::failedToSetData(const QString &valueName)
{
    return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(valueName));
}

EClipboardError EClipboardError::cannotOpen()
{
    return EClipboardError(QStringLiteral("Cannot open clipboard"));
}

QString standardErrorText(const QString &message)
{
    // "Cannot open clipboard" ends in "d" (0x64) and gets a "."; a text ending in ")" (0x29) stays
    // as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

} // namespace tavrolin

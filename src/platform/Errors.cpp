/*
 * Builds the program's exceptions with translated messages, and ends a message with a full stop
 * where it needs one. The factories return the exception by value and do not throw it, so a caller
 * writes the throw itself, as in throw EFOpenError::forPath(path).
 */
#include "platform/Errors.h"

#include "platform/FileName.h"

#include <QCoreApplication>

namespace tavrolin {

// The UTF-8 copy is made from m_message, as message is already moved from; m_message must
// therefore stay declared before m_what in the class.
EError::EError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{ }

EFCreateError EFCreateError::forPath(const QString &path)
{
    return EFCreateError(QCoreApplication::translate("Errors", "Cannot create file %1")
                             .arg(fileNameForDisplay(path)));
}

EFCreateError EFCreateError::linkNotFollowed(const QString &path, const QString &target)
{
    // One arg call fills both places in a single pass, so a "%2" within the path is not replaced
    // by the target.
    return EFCreateError(QCoreApplication::translate("Errors",
        "Cannot create file %1: it is now a symbolic link to %2, which is not "
        "followed. Save As saves the list elsewhere")
                             .arg(path, target));
}

EFOpenError EFOpenError::forPath(const QString &path)
{
    return EFOpenError(
        QCoreApplication::translate("Errors", "Cannot open file %1").arg(fileNameForDisplay(path)));
}

EWriteError EWriteError::standard()
{
    return EWriteError(QCoreApplication::translate("Errors", "Stream write error"));
}

EStringListError EStringListError::indexOutOfBounds(qsizetype index)
{
    return EStringListError(
        QCoreApplication::translate("Errors", "List index out of bounds (%1)").arg(index));
}

ERegistryException ERegistryException::failedToSetData(const QString &valueName)
{
    return ERegistryException(
        QCoreApplication::translate("Errors", "Failed to set data for '%1'").arg(valueName));
}

EClipboardError EClipboardError::cannotOpen()
{
    return EClipboardError(QCoreApplication::translate("Errors", "Cannot open clipboard"));
}

QString standardErrorText(const QString &message)
{
    // The full stop of the language shown: a Japanese message ends in its own.
    const QString stop = QCoreApplication::translate("Errors", ".");
    // Characters up to '.' in code order get no stop: "List index out of bounds (5)" ends in ')'
    // and stays as it is, while "Stream write error" gains one. The Japanese stop lies above '.',
    // hence the endsWith test.
    if (!message.isEmpty() && message.back().unicode() > u'.' && !message.endsWith(stop))
        return message + stop;
    return message;
}

} // namespace tavrolin

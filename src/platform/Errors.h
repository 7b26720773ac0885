#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tavrolin {

// Every error the program reports to the user is an EError (or a subclass).
// Errors travel as C++ exceptions up to the event dispatch, where the
// application shows them in the standard error display.
class EError : public std::exception
{
public:
    explicit EError(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A file could not be created or opened for writing: "Cannot create file %s".
class EFCreateError : public EError
{
public:
    using EError::EError;
    static EFCreateError forPath(const QString &path);
    // A save that would go through a symbolic link it must not follow: one
    // that another program put in place of the file, or one that another
    // user planted in a shared folder. Says what is at the path now.
    static EFCreateError linkNotFollowed(const QString &path, const QString &target);
};

// A file could not be opened for reading: "Cannot open file %s".
class EFOpenError : public EError
{
public:
    using EError::EError;
    static EFOpenError forPath(const QString &path);
};

// A write stopped short: "Stream write error".
class EWriteError : public EError
{
public:
    using EError::EError;
    static EWriteError standard();
};

// An item index out of range: "List index out of bounds (%d)".
class EStringListError : public EError
{
public:
    using EError::EError;
    static EStringListError indexOutOfBounds(qsizetype index);
};

// A settings or desktop-registration store operation failed.
class ERegistryException : public EError
{
public:
    using EError::EError;
    // "Failed to set data for '%s'"
    static ERegistryException failedToSetData(const QString &valueName);
};

// The clipboard could not be taken: "Cannot open clipboard".
class EClipboardError : public EError
{
public:
    using EError::EError;
    static EClipboardError cannotOpen();
};

// The text of the standard error display for a message: a "." is appended
// when the message is not empty and its last character's code is above
// that of ".".
QString standardErrorText(const QString &message);

} // namespace tavrolin

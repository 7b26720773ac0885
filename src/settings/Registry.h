#pragma once

#include "settings/RegKeyData.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace tavrolin {

// A small registry of typed values below the current user's root, one file
// per key: "Software\<Maker>\<Product>" lives in
// $XDG_CONFIG_HOME/<Maker>/<Product>.reg (see RegFile.h for its syntax).
//
// Reads come from the file as it was when the key was opened. Writes are
// collected and committed when the key is closed, as one locked
// read-merge-write: the file is read again under the lock, only the values
// written through this object are replaced, every other value stays as it
// is on disk, and the file is replaced atomically. When the lock cannot be
// had within LockTimeout, or the file cannot be written, nothing is
// written and nothing is reported. A file that cannot be parsed is never
// lost: at commit a copy of its contents is first kept aside as
// "<file>.bad" (or "<file>.bad.N" when that name is taken) and a fresh file
// is written. A settings file that is a symbolic link is written through
// only when it leads to a valid settings file; otherwise the link itself is
// replaced by a regular file and what it pointed at is left untouched.
//
// Read failures raise ERegistryException:
//  - ReadBool/ReadInteger: the value is missing, or is not a 4-byte
//    REG_DWORD;
//  - ReadString: the value has data and is neither REG_SZ nor
//    REG_EXPAND_SZ (a missing value or one without data reads as "");
//  - any read while the key's file cannot be parsed.
class Registry
{
public:
    static constexpr std::chrono::milliseconds LockTimeout{1500};

    Registry() = default;
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Opens the key (creating its file, and the folders above it, when
    // canCreate is set and it does not exist). False when the key has no
    // file name, its folder or file cannot be created, or the path is not
    // a readable regular file.
    bool OpenKey(const QString &path, bool canCreate);
    // Commits the collected writes and closes the key. Never throws.
    void CloseKey();

    bool ValueExists(const QString &name) const;
    // Whether the key holds no value at all, as a fresh key does (false
    // when its file cannot be parsed).
    bool isEmpty() const;
    bool ReadBool(const QString &name) const;
    int ReadInteger(const QString &name) const;
    QString ReadString(const QString &name) const;
    void WriteBool(const QString &name, bool value);
    void WriteInteger(const QString &name, int value);
    void WriteString(const QString &name, const QString &value);

    // The file that holds the key at `path`, or empty when the path does
    // not name one (it must be "Software\<Maker>\<Product>...").
    static QString fileForKey(const QString &path);

private:
    const RegValue &dwordValue(const QString &name) const;
    const RegKeyData &contents() const;
    void write(RegValue value);
    void commit();

    bool m_open = false;
    QString m_file;
    QByteArray m_keyName;
    std::optional<RegKeyData> m_contents; // nullopt: the file cannot be parsed
    QList<RegValue> m_pending;
};

} // namespace tavrolin

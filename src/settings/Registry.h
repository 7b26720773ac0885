#pragma once

#include "settings/RegValue.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrolin {

// A small registry of typed values below the current user's root
// (HKEY_CURRENT_USER), one key open at a time.
//
// Value kinds: a Boolean or integer is a REG_DWORD of 4 bytes (a Boolean
// written as 0 or 1, read back true for any non-zero number); a string is a
// REG_SZ with one terminating zero, read back up to its first zero from a
// REG_SZ or REG_EXPAND_SZ value, never expanded.
//
// Read failures raise ERegistryException:
//  - ReadBool/ReadInteger: the value is missing ("Failed to get data for
//    '<name>'"), or is not a 4-byte REG_DWORD ("Invalid data type for
//    '<name>'");
//  - ReadString: the value has data and is neither REG_SZ nor
//    REG_EXPAND_SZ ("Invalid data type for '<name>'"; a missing value or
//    one without data reads as "");
//  - any read while the key cannot be read.
//
// On Windows this is the registry itself. OpenKey opens the key with all
// access rights, every write goes to the registry at once, in the order it
// is made, and a write that the registry refuses raises
// ERegistryException "Failed to set data for '<name>'".
//
// On Linux each key is one file: "Software\<Maker>\<Product>" lives in
// $XDG_CONFIG_HOME/<Maker>/<Product>.reg (see RegFile.h for its syntax).
// Reads come from the file as it was when the key was opened (and the
// changes made since). Writes and deletions are collected and committed
// when the key is closed, in the order they were made, as one locked
// read-merge-write: the file is read again under the lock, only the values
// written or deleted through this object change, every other value stays
// as it is on disk, and the file is replaced atomically.
// When the lock cannot be had within LockTimeout, or the file cannot be
// written, nothing is written and nothing is reported. A file that cannot
// be parsed is never lost: at commit a copy of its contents is first kept
// aside as "<file>.bad" (or "<file>.bad.N" when that name is taken) and a
// fresh file is written. A settings file that is a symbolic link is written
// through only when it leads to a valid settings file; otherwise the link
// itself is replaced by a regular file and what it pointed at is left
// untouched. Any read while the key's file cannot be parsed fails.
class Registry
{
public:
    // On Linux: how long a commit waits for another copy's lock.
    static constexpr std::chrono::milliseconds LockTimeout{1500};

    Registry();
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Opens the key at `path` (no leading backslash), closing the one that
    // was open; with canCreate, a missing key is created with the keys
    // above it. False when it cannot be opened (or created). On Linux also
    // when the key has no file name, its folder or file cannot be created,
    // or the path is not a readable regular file.
    bool OpenKey(const QString &path, bool canCreate);
    // Closes the key (on Linux: commits the collected changes). Never
    // throws.
    void CloseKey();

    // Whether the open key holds a value of that name, of any type.
    bool ValueExists(const QString &name) const;
    // Whether the key holds no value at all, as a fresh key does (false
    // when it cannot be read).
    bool isEmpty() const;
    bool ReadBool(const QString &name) const;
    int ReadInteger(const QString &name) const;
    QString ReadString(const QString &name) const;
    // The empty name is the key's default value.
    void WriteBool(const QString &name, bool value);
    void WriteInteger(const QString &name, int value);
    void WriteString(const QString &name, const QString &value);
    // Deletes the value; false when it was not there or could not be
    // deleted (on Linux the deletion is committed with the writes).
    bool DeleteValue(const QString &name);
    // The value as the store holds it, type and data unchanged (on Windows
    // a string's data is UTF-16), or nullopt when the key holds none of
    // that name or it cannot be read.
    std::optional<RegValue> rawValue(const QString &name) const;

    // Where the key at `path` is kept, as messages name it: on Windows the
    // registry key ("HKEY_CURRENT_USER\<path>"), on Linux its file.
    static QString keyForDisplay(const QString &path);
    // On Linux the file that holds the key at `path`, or empty when the
    // path does not name one (it must be "Software\<Maker>\<Product>...").
    // On Windows always empty: the key is no file.
    static QString fileForKey(const QString &path);

private:
    struct Key; // the open key, as the platform holds it
    std::unique_ptr<Key> m_key; // null while no key is open
};

} // namespace tavrolin

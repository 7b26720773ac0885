#include "settings/Registry.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FileName.h"
#include "platform/Logging.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"
#include "settings/FileLock.h"
#include "settings/RegFile.h"
#include "settings/SettingsResources.h"
#include "settings/XdgPaths.h"

#include <QCoreApplication>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavrolin {
namespace {

enum class ReadResult { Ok, Missing, Unusable, TooLarge };

// Reads the settings file whole. A path that is not a regular file (a
// folder, a FIFO, a device) or cannot be read is Unusable.
ReadResult readSettingsFile(const QString &path, QByteArray &out)
{
    RegularFile file = readRegularFile(path, {.maxSize = regfile::MaxFileSize});
    out = std::move(file.contents);
    switch (file.status) {
    case RegularFile::Read:
        return ReadResult::Ok;
    case RegularFile::Missing:
        return ReadResult::Missing;
    case RegularFile::TooLarge:
        return ReadResult::TooLarge;
    case RegularFile::Unusable:
    case RegularFile::Stopped:
        break;
    }
    return ReadResult::Unusable;
}

// Copies what is left to read of `from` to `to`.
bool copyAll(int from, int to)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!writeAll(to, buf, n))
            return false;
    }
}

std::optional<RegKeyData> parseKeyFile(const QByteArray &bytes, const QByteArray &keyName)
{
    std::optional<RegKeyData> parsed = regfile::parse(bytes);
    if (parsed && parsed->key.compare(keyName, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return parsed;
}

// Keeps an unreadable settings file aside under a name that is not taken
// yet: a copy of its contents, made durable before the fresh file is
// written. The file itself (or, when the settings file is a link, the file
// the link points at) is not moved or changed. The copy's name, or nothing
// when no copy could be made.
std::optional<QString> keepAside(const QString &file)
{
    const FileDescriptor from(
        ::open(fileNameToBytes(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st = {};
    if (from.get() < 0 || ::fstat(from.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    for (int n = 0; n < 1000; ++n) {
        const QString aside
            = n == 0 ? file + QStringLiteral(".bad") : file + QStringLiteral(".bad.%1").arg(n);
        const QByteArray to = fileNameToBytes(aside);
        FileDescriptor copy(
            ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (copy.get() < 0 && errno == EEXIST)
            continue;
        if (copy.get() < 0)
            return std::nullopt;
        bool kept = copyAll(from.get(), copy.get()) && ::fchmod(copy.get(), st.st_mode & 0777) == 0
            && ::fsync(copy.get()) == 0;
        kept = copy.close() && kept;
        if (!kept) {
            ::unlink(to.constData());
            return std::nullopt;
        }
        return aside;
    }
    return std::nullopt;
}

// Names and strings of the store are 8-bit text, kept byte for byte: a
// string carries its bytes the way a file name does, so that a path value
// (LastFile, InitialDir) that is not UTF-8 comes back as the same file.
QByteArray fromText(const QString &text)
{
    return fileNameToBytes(text);
}

QString toText(const QByteArray &bytes)
{
    return fileNameFromBytes(bytes);
}

} // namespace

// The open key: its file, the key's name in it, the contents read when it
// was opened (nullopt: the file cannot be parsed) and the changes to
// commit, in the order they were made.
struct Registry::Key
{
    struct Change
    {
        RegValue value; // for a deletion only its name
        bool deleted = false;
    };

    QString file;
    QByteArray keyName;
    std::optional<RegKeyData> contents;
    QList<Change> pending;

    const RegKeyData &readable() const;
    void write(RegValue value);
    void commit();
};

Registry::Registry() = default;

Registry::~Registry()
{
    CloseKey();
}

QString Registry::fileForKey(const QString &path)
{
    QStringList parts = path.split(u'\\');
    if (parts.size() < 3
        || parts.front().compare(QStringLiteral("Software"), Qt::CaseInsensitive) != 0)
        return {};
    parts.removeFirst();
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u'.' || part == QStringLiteral("..") || part.contains(u'/')
            || part.contains(QChar(0)))
            return {};
    }
    return xdg::configHome() + u'/' + parts.join(u'/') + QStringLiteral(".reg");
}

QString Registry::keyForDisplay(const QString &path)
{
    return fileNameForDisplay(fileForKey(path));
}

bool Registry::OpenKey(const QString &path, bool canCreate)
{
    CloseKey();
    const QString file = fileForKey(path);
    if (file.isEmpty())
        return false;
    const QByteArray keyName = fromText(res::currentUserRootName() + u'\\' + path);

    const QString folder = folderOfFileName(file);
    if (!isFolder(folder) && (!canCreate || !makeFolders(folder)))
        return false;

    QByteArray bytes;
    std::optional<RegKeyData> contents;
    switch (readSettingsFile(file, bytes)) {
    case ReadResult::Ok:
        contents = parseKeyFile(bytes, keyName);
        break;
    case ReadResult::TooLarge:
        break;
    case ReadResult::Unusable:
        return false;
    case ReadResult::Missing: {
        if (!canCreate)
            return false;
        FileLock lock(file + QStringLiteral(".lock"));
        if (!lock.tryLockFor(LockTimeout))
            return false;
        const ReadResult again = readSettingsFile(file, bytes);
        if (again == ReadResult::Ok) {
            contents = parseKeyFile(bytes, keyName); // another copy made it meanwhile
        } else if (again == ReadResult::Missing) {
            RegKeyData empty{keyName, {}};
            try {
                // A dangling link is replaced, not followed (see commit()).
                safeWriteFile(file, regfile::serialize(empty), LinkHandling::ReplaceLink);
            } catch (const EError &error) {
                qCWarning(lcSettings,
                    "Cannot create the settings file %s: %s. The settings are neither read nor "
                    "stored",
                    qUtf8Printable(fileNameForDisplay(file)), error.what());
                return false;
            }
            contents = std::move(empty);
        } else if (again == ReadResult::Unusable) {
            return false;
        }
        break;
    }
    }

    m_key = std::make_unique<Key>(Key{file, keyName, std::move(contents), {}});
    return true;
}

void Registry::CloseKey()
{
    if (!m_key)
        return;
    if (!m_key->pending.isEmpty())
        m_key->commit();
    m_key.reset();
}

void Registry::Key::commit()
{
    try {
        FileLock lock(file + QStringLiteral(".lock"));
        if (!lock.tryLockFor(LockTimeout)) {
            qCWarning(lcSettings,
                "Cannot store the settings in %s: another copy of the program holds it. "
                "The file stays as it was",
                qUtf8Printable(fileNameForDisplay(file)));
            return;
        }

        // The settings are written through a symbolic link only into a file
        // that was a valid settings file. Otherwise (a dangling link, or a
        // link to something else) the link itself is replaced by a regular
        // file and whatever it pointed at stays untouched.
        QByteArray onDisk;
        RegKeyData merged{keyName, {}};
        LinkHandling links = LinkHandling::ReplaceLink;
        switch (readSettingsFile(file, onDisk)) {
        case ReadResult::Missing:
            break;
        case ReadResult::Unusable:
            qCWarning(lcSettings,
                "Cannot store the settings in %s: it is no regular file the program may "
                "replace. It stays as it was",
                qUtf8Printable(fileNameForDisplay(file)));
            return;
        case ReadResult::Ok:
            if (std::optional<RegKeyData> parsed = parseKeyFile(onDisk, keyName)) {
                merged = std::move(*parsed);
                links = LinkHandling::FollowLink;
                break;
            }
            [[fallthrough]];
        case ReadResult::TooLarge:
            if (const std::optional<QString> aside = keepAside(file)) {
                qCWarning(lcSettings,
                    "The settings file %s could not be read. It is kept as %s, and the "
                    "settings are stored in a new file",
                    qUtf8Printable(fileNameForDisplay(file)),
                    qUtf8Printable(fileNameForDisplay(*aside)));
            } else {
                qCWarning(lcSettings,
                    "The settings file %s could not be read, nor copied aside. It stays as it "
                    "was, and the settings are not stored",
                    qUtf8Printable(fileNameForDisplay(file)));
                return;
            }
            onDisk.clear();
            break;
        }

        for (const Change &change : std::as_const(pending)) {
            if (change.deleted)
                merged.remove(change.value.name);
            else
                merged.set(change.value);
        }
        const QByteArray bytes = regfile::serialize(merged);
        if (bytes != onDisk)
            safeWriteFile(file, bytes, links);
    } catch (const std::exception &error) {
        // A failed write leaves the old file; the user is not told.
        qCWarning(lcSettings, "Cannot store the settings in %s: %s. The file stays as it was",
            qUtf8Printable(fileNameForDisplay(file)), error.what());
    }
}

const RegKeyData &Registry::Key::readable() const
{
    if (!contents)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Failed to get data for the key"));
    return *contents;
}

bool Registry::ValueExists(const QString &name) const
{
    return m_key && m_key->contents && m_key->contents->find(fromText(name)) != nullptr;
}

bool Registry::isEmpty() const
{
    return m_key && m_key->contents && m_key->contents->values.isEmpty();
}

std::optional<RegValue> Registry::rawValue(const QString &name) const
{
    if (!m_key || !m_key->contents)
        return std::nullopt;
    if (const RegValue *value = m_key->contents->find(fromText(name)))
        return *value;
    return std::nullopt;
}

int Registry::ReadInteger(const QString &name) const
{
    if (!m_key)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Failed to get data for the key"));
    return static_cast<int>(dwordOfValue(m_key->readable().find(fromText(name)), name));
}

bool Registry::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

QString Registry::ReadString(const QString &name) const
{
    if (!m_key)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Failed to get data for the key"));
    const RegValue *value = m_key->readable().find(fromText(name));
    if (!hasStringData(value, name))
        return {};
    const qsizetype end = value->data.indexOf('\0');
    return toText(end < 0 ? value->data : value->data.left(end));
}

void Registry::Key::write(RegValue value)
{
    if (contents)
        contents->set(value);
    pending.append(Change{std::move(value)});
}

void Registry::WriteInteger(const QString &name, int value)
{
    if (!m_key)
        throw ERegistryException::failedToSetData(name);
    const auto number = static_cast<std::uint32_t>(value);
    QByteArray data(4, '\0');
    for (int b = 0; b < 4; ++b)
        data[b] = static_cast<char>((number >> (8 * b)) & 0xff);
    m_key->write(RegValue{fromText(name), REG_DWORD, data});
}

void Registry::WriteBool(const QString &name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void Registry::WriteString(const QString &name, const QString &value)
{
    if (!m_key)
        throw ERegistryException::failedToSetData(name);
    QByteArray data = fromText(value);
    data.append('\0');
    m_key->write(RegValue{fromText(name), REG_SZ, data});
}

bool Registry::DeleteValue(const QString &name)
{
    // Only a value the key holds: one that is not there (or a key whose
    // file cannot be parsed, which the commit replaces) has nothing to
    // delete.
    if (!m_key || !m_key->contents || !m_key->contents->remove(fromText(name)))
        return false;
    m_key->pending.append(Key::Change{RegValue{fromText(name), REG_NONE, {}}, true});
    return true;
}

} // namespace tavrolin

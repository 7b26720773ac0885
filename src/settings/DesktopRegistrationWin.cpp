#include "settings/DesktopRegistration.h"

#include "platform/Errors.h"
#include "platform/FileName.h"
#include "settings/Registry.h"

#include <optional>

// After the program's headers: <windows.h> defines REG_SZ and the other
// type numbers as macros, which RegValue.h names as enumerators.
#include "platform/Win32.h"

#include <shlobj.h>

namespace tavrolin {
namespace {

// The current user's classes, which HKEY_CLASSES_ROOT shows merged with the
// machine's; writing to HKEY_CLASSES_ROOT itself needs an administrator.
QString classesKey(const QString &key)
{
    return QStringLiteral("Software\\Classes\\") + key;
}

const QString &newMenuKey()
{
    static const QString key = QStringLiteral(".tvl\\shellnew");
    return key;
}

const QString &nullFile()
{
    static const QString name = QStringLiteral("NullFile");
    return name;
}

// Writes a string value; whether that changed what the key holds (a value
// of the same text but another type, or more data, is a change).
bool writeString(Registry &reg, const QString &name, const QString &text)
{
    const std::optional<RegValue> before = reg.rawValue(name);
    reg.WriteString(name, text);
    return before != reg.rawValue(name);
}

// One step of the registration: the key's default value. A key that cannot
// be opened or created skips the step. Whether it changed anything.
bool registerDefaultValue(const QString &key, const QString &text)
{
    Registry reg;
    if (!reg.OpenKey(classesKey(key), true))
        return false;
    const bool changed = writeString(reg, QString(), text);
    reg.CloseKey();
    return changed;
}

// Explorer reads the file types once; it learns of a change only when told.
void tellExplorer()
{
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace

void RegisterFileType()
{
    const QString program = QString(programFilePath()).replace(u'/', u'\\');
    bool changed = false;
    try {
        changed |= registerDefaultValue(QStringLiteral(".tvl"), QStringLiteral("TavrolinFile"));
        // The shell puts the document's path in place of %1; in quotes it
        // arrives whole, blanks and all, as the first argument.
        changed |= registerDefaultValue(QStringLiteral("TavrolinFile\\shell\\open\\command"),
            u'"' + program + QStringLiteral("\" \"%1\""));
        // No icon index: the program file's first icon.
        changed |= registerDefaultValue(QStringLiteral("TavrolinFile\\DefaultIcon"), program);
    } catch (...) {
        if (changed)
            tellExplorer();
        throw;
    }
    if (changed)
        tellExplorer();
}

QString newMenuEntryPath()
{
    return Registry::keyForDisplay(classesKey(newMenuKey()));
}

bool HasNewMenuEntry()
{
    Registry reg;
    // A key that cannot be opened with all access rights counts as absent.
    if (!reg.OpenKey(classesKey(newMenuKey()), false))
        return false;
    const bool present = reg.ValueExists(nullFile());
    reg.CloseKey();
    return present;
}

void SetNewMenuEntry(bool include)
{
    Registry reg;
    // Made for either choice, so that removing leaves the key in place.
    if (!reg.OpenKey(classesKey(newMenuKey()), true))
        return;
    const bool changed = include ? writeString(reg, nullFile(), QString())
                                 : reg.DeleteValue(nullFile()); // none there is no error
    reg.CloseKey();
    if (changed)
        tellExplorer();
}

} // namespace tavrolin

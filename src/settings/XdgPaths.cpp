/*
 * Works out the user's base and templates folders from environment variables, with fallbacks below
 * the home folder. The templates folder also depends on user-dirs.dirs in the configuration
 * folder, whose entry overrides the environment. An empty result from templatesDir() means that
 * there is no folder to use.
 */
#include "settings/XdgPaths.h"

#include "platform/FileName.h"

namespace tavrolin::xdg {
namespace {

// $HOME as the system gives it; "/" without one.
QString homeFolder()
{
    const QString home = fileNameFromEnvironment("HOME");
    return home.isEmpty() ? QStringLiteral("/") : cleanFileName(home);
}

QString baseDir(const char *variable, const QString &fallback)
{
    const QString value = fileNameFromEnvironment(variable);
    if (value.startsWith(u'/'))
        return cleanFileName(value);
    return cleanFileName(homeFolder() + u'/' + fallback);
}

// The value of a user-dirs.dirs line: "$HOME/Templates" or "/abs/path",
// with backslash escapes. Empty when the line is not of that form.
QString userDirValue(QByteArrayView raw)
{
    raw = raw.trimmed();
    // A lone quote both starts and ends with one; the size test keeps the slice length below from
    // going negative.
    if (raw.size() < 2 || !raw.startsWith('"') || !raw.endsWith('"'))
        return {};
    raw = raw.sliced(1, raw.size() - 2);
    QByteArray path;
    if (raw.startsWith("$HOME")) {
        path = fileNameToBytes(homeFolder());
        raw = raw.sliced(5);
    }
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash is dropped and the next byte taken as it is; one at the very end stays.
        if (raw[i] == '\\' && i + 1 < raw.size())
            ++i;
        path.append(raw[i]);
    }
    return fileNameFromBytes(path);
}

} // namespace

QString configHome()
{
    return baseDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataHome()
{
    return baseDir("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString templatesDir()
{
    // Kept apart from dir, so that a malformed entry gives no folder instead of falling back to
    // ~/Templates.
    bool configured = qEnvironmentVariableIsSet("XDG_TEMPLATES_DIR");
    QString dir = fileNameFromEnvironment("XDG_TEMPLATES_DIR");
    if (const std::optional<QByteArray> contents
        = readSmallFile(configHome() + QStringLiteral("/user-dirs.dirs"), 1024 * 1024 - 1)) {
        // No early exit: the last matching line wins.
        for (const QByteArray &rawLine : contents->split('\n')) {
            const QByteArray line = rawLine.trimmed();
            if (line.startsWith("XDG_TEMPLATES_DIR=")) {
                configured = true;
                dir = userDirValue(QByteArrayView(line).sliced(18));
            }
        }
    }
    const QString home = homeFolder();
    if (!configured) {
        // Nothing set: the XDG default, when the user has that folder.
        const QString fallback = cleanFileName(home + QStringLiteral("/Templates"));
        if (isFolder(fallback))
            dir = fallback;
    }
    if (!dir.startsWith(u'/'))
        return {};
    dir = cleanFileName(dir);
    if (dir == home)
        return {};
    // Catches a link that leads home. Without the empty test, two names that cannot be resolved
    // would count as equal.
    const QString canonical = canonicalFileName(dir);
    if (!canonical.isEmpty() && canonical == canonicalFileName(home))
        return {};
    return dir;
}

} // namespace tavrolin::xdg

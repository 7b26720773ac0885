#include "settings/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrolin::xdg {
namespace {

QString baseDir(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + fallback);
}

// The value of a user-dirs.dirs line: "$HOME/Templates" or "/abs/path",
// with backslash escapes. Empty when the line is not of that form.
QString userDirValue(QByteArrayView raw)
{
    raw = raw.trimmed();
    if (raw.size() < 2 || !raw.startsWith('"') || !raw.endsWith('"'))
        return {};
    raw = raw.sliced(1, raw.size() - 2);
    QByteArray path;
    if (raw.startsWith("$HOME")) {
        path = QFile::encodeName(QDir::homePath());
        raw = raw.sliced(5);
    }
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size())
            ++i;
        path.append(raw[i]);
    }
    return QFile::decodeName(path);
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
    bool configured = qEnvironmentVariableIsSet("XDG_TEMPLATES_DIR");
    QString dir = qEnvironmentVariable("XDG_TEMPLATES_DIR");
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    const QFileInfo info(file);
    if (info.isFile() && info.size() < 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
        const QByteArray contents = file.readAll();
        for (const QByteArray &rawLine : contents.split('\n')) {
            const QByteArray line = rawLine.trimmed();
            if (line.startsWith("XDG_TEMPLATES_DIR=")) {
                configured = true;
                dir = userDirValue(QByteArrayView(line).sliced(18));
            }
        }
    }
    if (!configured) {
        // Nothing set: the XDG default, when the user has that folder.
        const QString fallback = QDir::cleanPath(QDir::homePath() + QStringLiteral("/Templates"));
        if (QFileInfo(fallback).isDir())
            dir = fallback;
    }
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return {};
    dir = QDir::cleanPath(dir);
    const QString home = QDir::cleanPath(QDir::homePath());
    if (dir == home)
        return {};
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(home).canonicalFilePath())
        return {};
    return dir;
}

} // namespace tavrolin::xdg

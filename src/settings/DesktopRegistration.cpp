#include "settings/DesktopRegistration.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FileName.h"
#include "platform/SafeWrite.h"
#include "settings/XdgPaths.h"

#include "Resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QResource>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace tavrolin {
namespace {

const QString &newMenuEntryFileName()
{
    static const QString name = QStringLiteral("Tavrolin list.tvl");
    return name;
}

// Whether the file of ours at `path` holds `bytes`. A link there is never
// ours, whatever it leads to: it is replaced.
bool hasContents(const QString &path, const QByteArray &bytes)
{
    const std::optional<QByteArray> contents = readSmallFile(path, bytes.size(), false);
    return contents && *contents == bytes;
}

// The desktop did not take a registration file: what the user sees.
ERegistryException registrationRefused(const QString &path)
{
    return ERegistryException(QCoreApplication::translate("DesktopRegistration",
        "Tavrolin cannot register itself to open .tvl files: %1 cannot be "
        "written. Lists still open and save as usual")
                                  .arg(path));
}

// A folder that is not the user's own, where a tool would write.
ERegistryException folderRefused(const QString &folder)
{
    return ERegistryException(QCoreApplication::translate("DesktopRegistration",
        "Tavrolin cannot register itself to open .tvl files: %1 is a link or a "
        "folder of another user, and is left as it is. Lists still open and save "
        "as usual")
                                  .arg(fileNameForDisplay(folder)));
}

// Writes one registration file unless it already holds `bytes`. Returns
// whether it wrote. A folder that cannot be made skips the file. The file
// is the program's own: a link in its place is replaced, never written
// through.
bool updateFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (!makeFolders(folder))
        return false;
    const QString path = folder + u'/' + name;
    if (hasContents(path, bytes))
        return false;
    try {
        safeWriteFile(path, bytes, LinkHandling::ReplaceLink);
    } catch (const EError &) {
        throw registrationRefused(fileNameForDisplay(path));
    }
    return true;
}

// Starts a desktop cache tool on `folder`, when it is installed, and does
// not wait for it. The folder goes to the tool byte for byte.
void runTool(const char *tool, const QString &folder)
{
    QByteArray argument = fileNameToBytes(folder);
    char *argv[] = {const_cast<char *>(tool), argument.data(), nullptr};
    // A session of its own, as a detached process: a hang-up or Ctrl+C that
    // ends the program leaves the tool to finish.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, tool, nullptr, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return; // not installed
    // Someone has to collect the tool's exit status.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
}

// A compiled-in file (the icon's renderings and design); empty when there
// is none.
QByteArray resourceContents(const QString &path)
{
    ensureResources();
    const QResource resource(path);
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

// The icon at every size and its scalable design, where the icon theme
// looks for them: hicolor/<size>x<size>/apps, hicolor/scalable/apps.
void updateIcons(const QString &data)
{
    const QString theme = data + QStringLiteral("/icons/hicolor/");
    for (const int size : iconSizes()) {
        const QByteArray icon = resourceContents(iconFile(size));
        if (!icon.isEmpty())
            updateFile(theme + QStringLiteral("%1x%1/apps").arg(size),
                QStringLiteral("tavrolin.png"), icon);
    }
    const QByteArray design = resourceContents(iconDesignFile());
    if (!design.isEmpty())
        updateFile(theme + QStringLiteral("scalable/apps"), QStringLiteral("tavrolin.svg"), design);
}

} // namespace

QByteArray mimePackageContents()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-tavrolin\">\n"
        "    <comment>Tavrolin list</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <glob pattern=\"*.tvl\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

namespace {

// The desktop file's own string escapes: \\, \n, \t, \r.
QString escapedDesktopString(const QString &text)
{
    QString value;
    for (const QChar c : text) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

} // namespace

namespace {

// The program as the first word of an Exec value.
QString quotedProgram(const QString &programPath)
{
    // Inside a quoted argument ", `, $ and \ take a backslash; a literal %
    // is %%. The file's own string escapes come on top.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return escapedDesktopString(quoted);
}

} // namespace

QString desktopExecValue(const QString &programPath)
{
    return quotedProgram(programPath) + QStringLiteral(" %f");
}

QByteArray desktopEntryContents(const QString &programPath)
{
    // The texts as packaging/tavrolin.desktop has them, translations included.
    return QByteArrayLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Tavrolin\n"
               "Name[de]=Tavrolin\n"
               "Name[ja]=Tavrolin\n"
               "Comment=Keep short text items ready to drop into other applications\n"
               "Comment[de]=Kurze Texteinträge bereithalten, um sie in andere "
               "Anwendungen einzufügen\n"
               "Comment[ja]=短いテキスト項目を手元に置き、ほかのアプリケーションにすぐ入れる\n"
               "Exec=")
        + desktopExecValue(programPath).toUtf8()
        // Desktops hide the entry once the program file is gone (moved, or
        // its package removed) instead of offering a dead command.
        + QByteArrayLiteral("\nTryExec=") + escapedDesktopString(programPath).toUtf8()
        + QByteArrayLiteral("\n"
                            "Icon=tavrolin\n"
                            "Terminal=false\n"
                            "Categories=Utility;\n"
                            "MimeType=application/x-tavrolin;\n"
                            // The desktop's actions: the command line's verbs
                            // (app/CommandLine.h), as the installed entry has them.
                            "Actions=next-item;show-hide;\n"
                            "\n"
                            "[Desktop Action next-item]\n"
                            "Name=Next Item\n"
                            "Name[de]=Nächster Eintrag\n"
                            "Name[ja]=次の項目\n"
                            "Exec=")
        + quotedProgram(programPath).toUtf8()
        + QByteArrayLiteral(" --next\n"
                            "\n"
                            "[Desktop Action show-hide]\n"
                            "Name=Show/Hide\n"
                            "Name[de]=Anzeigen/Ausblenden\n"
                            "Name[ja]=表示/非表示\n"
                            "Exec=")
        + quotedProgram(programPath).toUtf8() + QByteArrayLiteral(" --toggle\n");
}

namespace {

// Whether a desktop entry can name the program file at `path`. A path that
// is not valid UTF-8 cannot be written in one (the entry is UTF-8 text),
// nor can a control character the entry has no escape for.
bool entryCanName(const QString &path)
{
    if (path.isEmpty() || !path.startsWith(u'/'))
        return false;
    for (const QChar c : path) {
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\r') || c.unicode() == 0x7f)
            return false;
    }
    return fileNameForDisplay(path) == path;
}

} // namespace

void RegisterFileType()
{
    const QString data = xdg::dataHome();
    const QString mimeFolder = data + QStringLiteral("/mime");
    const QString packagesFolder = mimeFolder + QStringLiteral("/packages");
    const QString appsFolder = data + QStringLiteral("/applications");
    const QString program = programFilePath();
    const bool programNamed = entryCanName(program);
    // update-mime-database writes a whole database into the MIME folder:
    // only into a real folder of the user's, never through a link into
    // another (the documents, say), nor into another user's folder. Nothing
    // is made inside such a folder either.
    QString refusedFolder;
    bool mimeFolderOwn = false;
    if (makeFolders(mimeFolder)) {
        if (!isOwnFolder(mimeFolder))
            refusedFolder = mimeFolder;
        else if (makeFolders(packagesFolder) && !isOwnFolder(packagesFolder))
            refusedFolder = packagesFolder;
        else
            mimeFolderOwn = true;
    }
    bool mimeChanged = false;
    bool appsChanged = false;
    try {
        if (mimeFolderOwn)
            mimeChanged
                = updateFile(packagesFolder, QStringLiteral("tavrolin.xml"), mimePackageContents());
        if (programNamed)
            appsChanged = updateFile(
                appsFolder, QStringLiteral("tavrolin.desktop"), desktopEntryContents(program));
        updateIcons(data);
    } catch (...) {
        if (mimeChanged)
            runTool("update-mime-database", mimeFolder);
        if (appsChanged)
            runTool("update-desktop-database", appsFolder);
        throw;
    }
    if (mimeChanged)
        runTool("update-mime-database", mimeFolder);
    if (appsChanged)
        runTool("update-desktop-database", appsFolder);
    if (!refusedFolder.isEmpty())
        throw folderRefused(refusedFolder);
    if (!programNamed)
        throw ERegistryException(QCoreApplication::translate("DesktopRegistration",
            "Tavrolin cannot be registered to open .tvl files: the name of the "
            "folder it is installed in cannot be written in a desktop entry. "
            "Install it in a folder whose name is valid UTF-8 text"));
}

QString newMenuEntryPath()
{
    const QString folder = xdg::templatesDir();
    if (folder.isEmpty())
        return {};
    return folder + u'/' + newMenuEntryFileName();
}

bool HasNewMenuEntry()
{
    const QString path = newMenuEntryPath();
    if (path.isEmpty())
        return false;
    struct stat st
    {
    };
    return ::lstat(fileNameToBytes(path).constData(), &st) == 0;
}

void SetNewMenuEntry(bool include)
{
    const QString path = newMenuEntryPath();
    if (path.isEmpty() || !makeFolders(folderOfFileName(path)))
        return;
    const QByteArray name = fileNameToBytes(path);
    struct stat st = {};
    if (include) {
        // The template is made only where nothing stands. Whatever is there
        // already (the user's own template with items, a link to a list,
        // even a dangling link) is the entry, and is never written to.
        FileDescriptor entry(
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (entry.isOpen()) {
            if (!entry.close())
                throw ERegistryException::failedToSetData(QStringLiteral("NullFile"));
            return;
        }
        if (errno == EEXIST && ::lstat(name.constData(), &st) == 0
            && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            return;
        throw ERegistryException::failedToSetData(QStringLiteral("NullFile"));
    }
    // Only what adding the entry makes goes: an empty regular file of ours
    // with no other link. A template with items, a link, or anything else
    // is the user's and stays; as with any failed removal, nothing is
    // reported, and HasNewMenuEntry goes on reporting the entry.
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0
        && st.st_nlink == 1 && st.st_uid == ::geteuid())
        ::unlink(name.constData());
}

} // namespace tavrolin

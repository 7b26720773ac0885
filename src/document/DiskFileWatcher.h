#pragma once

#include <QObject>
#include <QString>

#include <utility>

class QFileSystemWatcher;
class QTimer;

namespace tavrolin {

// Watches the document's file for changes by other programs: the file itself
// (a write in place, a truncation) and its folder (a program that saves
// safely renames a new file over the old one, which the file's own watch
// does not survive). A burst of notifications becomes one `changed`, a
// moment after the last; whether the file really is another one is for the
// listener to find out.
class DiskFileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit DiskFileWatcher(QObject *parent = nullptr);
    ~DiskFileWatcher() override;

    // Watches `path` from now on; an empty path watches nothing.
    void watch(const QString &path);
    const QString &path() const { return m_path; }
    // Asks for `changed` again a little later: the listener could not act on
    // the last one yet.
    void retryLater();

signals:
    void changed();

private:
    void noticed();
    void keepWatchingFile();

    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_settle;
    QString m_path;
    // The file (device, inode) that the watch on the path is on.
    std::pair<quint64, quint64> m_watchedFile;
};

} // namespace tavrolin

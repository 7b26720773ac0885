#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QTimer;

namespace tavrolin {

class PathWatch;

// Watches the document's file for changes by other programs, whatever
// happens to it or its folders (PathWatch). A burst of notifications becomes
// one `changed`, a moment after the last; a file that never stays quiet
// still gives one a few times a second. Whether the file really is another
// one is for the listener to find out.
class DiskFileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit DiskFileWatcher(QObject *parent = nullptr);
    ~DiskFileWatcher() override;

    // Watches `path` from now on, set up afresh also when it is the path
    // already watched; an empty path watches nothing.
    void watch(const QString &path);
    const QString &path() const { return m_path; }
    // Asks for `changed` again a little later: the listener could not act on
    // the last one yet.
    void retryLater();

signals:
    void changed();

private:
    void noticed();
    void fire();

    std::unique_ptr<PathWatch> m_watch;
    // Restarted at every notification; `m_deadline` is not, and bounds the
    // wait for a file that keeps changing.
    QTimer *m_settle;
    QTimer *m_deadline;
    QString m_path;
};

} // namespace tavrolin

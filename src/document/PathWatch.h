#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tavrolin {

// Tells when what a path names may have changed: the file written in place,
// truncated, replaced by another file, deleted, or any folder on the way to
// it deleted, moved away or made again. It follows the path, not the file
// or folders that happen to be there: while a folder of the path is
// missing, the nearest one that exists is watched, and the watch comes back
// down as the folders reappear. Through a symbolic link, the file it names
// is watched as well.
//
// `noticed` says only that something may have changed, possibly more than
// once for one change; the listener looks for itself. The path is a file
// name as the program holds one (platform/FileName.h): each platform's
// watch gives the system the name's exact form (its bytes, or its UTF-16).
// Runs on the thread it was made on.
class PathWatch : public QObject
{
    Q_OBJECT

public:
    explicit PathWatch(const QString &path, QObject *parent = nullptr);
    ~PathWatch() override;

    // Sets the watch up afresh from the path, as at the start.
    void rearm();

signals:
    void noticed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tavrolin

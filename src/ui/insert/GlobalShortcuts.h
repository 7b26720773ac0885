#pragma once

#include <QKeyCombination>
#include <QObject>

#include <memory>

namespace tavrolin {

// Keys that reach the program whichever program has the focus: on X11 a
// passive grab on the root window (XGrabKey), on Windows RegisterHotKey.
// Each shortcut has an id of the caller's; one key per id.
class GlobalShortcuts : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Registered,
        // Another program holds the key already.
        Taken,
        // The platform offers no such keys (no X11 connection, say).
        Unsupported,
        // The key cannot be grabbed (no key, or none of the keyboard's).
        Invalid,
    };

    static std::unique_ptr<GlobalShortcuts> create(QObject *parent = nullptr);

    ~GlobalShortcuts() override;

    // Gives shortcut `id` the key `key`, in place of the one it had;
    // releases the old key first. An empty key (0) switches it off and
    // returns Registered.
    virtual Result setShortcut(int id, QKeyCombination key) = 0;
    // Releases every key.
    virtual void clear() = 0;

Q_SIGNALS:
    void activated(int id);

protected:
    explicit GlobalShortcuts(QObject *parent);
};

} // namespace tavrolin

#pragma once

#include "ui/insert/GlobalShortcuts.h"

#include <QKeySequence>
#include <QMap>
#include <QSet>

namespace tavrolin::test {

// Stands in for the window system's keys from any program: it keeps the
// key each id holds, answers Taken for the keys in `taken`, and `press`
// plays a key arriving from another program.
class FakeGlobalShortcuts : public GlobalShortcuts
{
public:
    explicit FakeGlobalShortcuts(QObject *parent = nullptr)
        : GlobalShortcuts(parent)
    { }

    // Keys another program holds, as portable text ("Meta+Alt+N").
    QSet<QString> taken;
    // The key each id holds now, as portable text.
    QMap<int, QString> held;
    // How often setShortcut was called.
    int calls = 0;

    Result setShortcut(int id, QKeyCombination key) override
    {
        ++calls;
        held.remove(id);
        if (key.toCombined() == 0)
            return Result::Registered;
        const QString text = QKeySequence(key).toString(QKeySequence::PortableText);
        if (taken.contains(text))
            return Result::Taken;
        held.insert(id, text);
        return Result::Registered;
    }
    void clear() override { held.clear(); }

    // The key `text` arrives: the id that holds it is activated.
    bool press(const QString &text)
    {
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            if (it.value() == text) {
                Q_EMIT activated(it.key());
                return true;
            }
        }
        return false;
    }
};

} // namespace tavrolin::test

#pragma once

#include "settings/InsertPreferences.h"
#include "ui/insert/KeyInjector.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QTimer;

namespace tavrolin {

// Puts items where the user is typing, in another program, without taking
// the focus: by paste (the item goes on the clipboard, the paste key goes
// to the focused window, and the clipboard gets back what it held) or by
// typing it as key events. Insertions queue up and run one after another,
// each with its suffix key (Tab, Enter) after it, so that three quick Next
// Items fill three fields in order.
//
// Where the key events cannot reach the focused window (none has the
// focus, it is one of the program's own, or a Wayland window), the item
// goes on the clipboard instead, as Copy puts it there, and fellBack()
// tells why.
class ItemInserter : public QObject
{
    Q_OBJECT

public:
    // `injector` must outlive the inserter.
    explicit ItemInserter(KeyInjector &injector, QObject *parent = nullptr);
    ~ItemInserter() override;

    // The method, the terminals' classes and the typing pace. Takes effect
    // from the next insertion.
    void setPreferences(const InsertPreferences &preferences);

    // Queues `item` (its exact bytes, as stored) with `suffix` after it.
    void insert(const QByteArray &item, InsertPreferences::Suffix suffix);
    // Whether an insertion is queued or running.
    bool busy() const;

Q_SIGNALS:
    // The item could not be sent to the focused window and is on the
    // clipboard instead; `why` is None, Own or Unreachable.
    void fellBack(FocusTarget::Kind why);
    // An item was sent to the focused window (its suffix included).
    void inserted();
    // The queue ran empty and the clipboard holds again what it held (or,
    // after fellBack(), the item: the rest of the queue was dropped).
    void idle();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tavrolin

/*
 * Gives the abstract bases of the platforms' key injectors and global shortcuts their
 * constructors, which pass the parent to QObject, and their destructors.
 */
#include "ui/insert/KeyInjector.h"

#include "ui/insert/GlobalShortcuts.h"

namespace tavrolin {

KeyInjector::KeyInjector(QObject *parent)
    : QObject(parent)
{ }

KeyInjector::~KeyInjector() = default;

GlobalShortcuts::GlobalShortcuts(QObject *parent)
    : QObject(parent)
{ }

GlobalShortcuts::~GlobalShortcuts() = default;

} // namespace tavrolin

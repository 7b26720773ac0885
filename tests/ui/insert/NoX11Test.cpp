// Without an X11 connection (the offscreen platform here; Qt's Wayland
// platform alike) the key injector reaches nothing and the global keys are
// not offered, rather than using a connection that is not there.
#include "ui/insert/GlobalShortcuts.h"
#include "ui/insert/KeyInjector.h"

#include <QGuiApplication>
#include <QTest>

using namespace tavrolin;

class NoX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyInjector_reachesNothing();
    void globalShortcuts_areUnsupported();
};

void NoX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

void NoX11Test::keyInjector_reachesNothing()
{
    const auto injector = KeyInjector::create();
    QCOMPARE(injector->focusTarget().kind, FocusTarget::Kind::Unreachable);
    QCOMPARE(injector->modifiersHeld(), false);
    QCOMPARE(injector->sendKey(InjectedKey::Paste), false);
    const TypedPart typed = injector->typeText(QStringLiteral("abc"), 3);
    QCOMPARE(typed.failed, true);
    QCOMPARE(typed.length, 0);
    const TypedPart empty = injector->typeText(QStringView(), 0);
    QCOMPARE(empty.failed, false);
    QCOMPARE(empty.length, 0);
    injector->endTyping();
}

void NoX11Test::globalShortcuts_areUnsupported()
{
    const auto shortcuts = GlobalShortcuts::create();
    QCOMPARE(
        shortcuts->setShortcut(1, QKeyCombination(Qt::MetaModifier | Qt::AltModifier, Qt::Key_N)),
        GlobalShortcuts::Result::Unsupported);
    QCOMPARE(shortcuts->setShortcut(1, QKeyCombination::fromCombined(0)),
        GlobalShortcuts::Result::Registered);
    shortcuts->clear();
}

QTEST_MAIN(NoX11Test)
#include "NoX11Test.moc"

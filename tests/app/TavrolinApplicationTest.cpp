/*
 * Feeds lists of variables to preferredPlatform and compares the platform name it returns, without
 * starting a graphical session. The test body turns each row's NAME=value strings into an
 * environment and makes a single call with it. Together the rows pin one rule: the answer is xcb
 * when DISPLAY is set, a variable points to Wayland and QT_QPA_PLATFORM holds no value; in the
 * other rows it is empty.
 */
#include "app/TavrolinApplication.h"

#include <QProcessEnvironment>
#include <QTest>

using namespace tavrolin;

// Which Qt platform the program asks for, by the session it starts in.
class TavrolinApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void preferredPlatform_data()
    {
        QTest::addColumn<QStringList>("variables"); // NAME=value
        QTest::addColumn<QByteArray>("platform"); // empty: Qt chooses
        QTest::addRow("X11 session")
            << QStringList{u"DISPLAY=:0"_qs, u"XDG_SESSION_TYPE=x11"_qs} << QByteArray();
        QTest::addRow("Wayland session with XWayland") << QStringList{u"DISPLAY=:0"_qs,
            u"WAYLAND_DISPLAY=wayland-0"_qs, u"XDG_SESSION_TYPE=wayland"_qs}
                                                       << QByteArray("xcb");
        QTest::addRow("Wayland display alone tells")
            << QStringList{u"DISPLAY=:1"_qs, u"WAYLAND_DISPLAY=wayland-1"_qs} << QByteArray("xcb");
        QTest::addRow("Wayland session type alone tells")
            << QStringList{u"DISPLAY=:1"_qs, u"XDG_SESSION_TYPE=wayland"_qs} << QByteArray("xcb");
        QTest::addRow("Wayland without XWayland") << QStringList{u"WAYLAND_DISPLAY=wayland-0"_qs,
            u"XDG_SESSION_TYPE=wayland"_qs} << QByteArray();
        QTest::addRow("the user chose Wayland") << QStringList{u"DISPLAY=:0"_qs,
            u"WAYLAND_DISPLAY=wayland-0"_qs, u"QT_QPA_PLATFORM=wayland"_qs}
                                                << QByteArray();
        QTest::addRow("the user chose offscreen") << QStringList{u"DISPLAY=:0"_qs,
            u"WAYLAND_DISPLAY=wayland-0"_qs, u"QT_QPA_PLATFORM=offscreen"_qs}
                                                  << QByteArray();
        // The variable is present with an empty value, and the answer must be the same as if it
        // were absent.
        QTest::addRow("an empty choice is none") << QStringList{u"DISPLAY=:0"_qs,
            u"WAYLAND_DISPLAY=wayland-0"_qs, u"QT_QPA_PLATFORM="_qs}
                                                 << QByteArray("xcb");
        QTest::addRow("no display at all") << QStringList{} << QByteArray();
    }

    void preferredPlatform()
    {
        QFETCH(QStringList, variables);
        QFETCH(QByteArray, platform);
        // Starts out empty and takes nothing from the process running the test, so the desktop it
        // runs on cannot change a result.
        QProcessEnvironment environment;
        for (const QString &variable : std::as_const(variables)) {
            // Splits at the first '=', so a value could hold another one.
            const qsizetype equals = variable.indexOf(u'=');
            environment.insert(variable.left(equals), variable.mid(equals + 1));
        }
        QCOMPARE(TavrolinApplication::preferredPlatform(environment), platform);
    }
};

QTEST_GUILESS_MAIN(TavrolinApplicationTest)
#include "TavrolinApplicationTest.moc"

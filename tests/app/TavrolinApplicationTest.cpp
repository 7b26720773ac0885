#include "app/TavrolinApplication.h"

#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace tavrolin;

namespace {

const char windowIconVariable[] = "TAVROLIN_TEST_PRINT_WINDOW_ICON";

// A run of this program with the variable set makes the application
// object, prints the sizes its window icon has, one "WxH" a line, each
// followed by " rendering" when the icon at that size is the compiled-in
// rendering of that size pixel for pixel, and ends.
int printWindowIconSizes()
{
    int argc = 1;
    char name[] = "tavrolin";
    char *argv[] = {name, nullptr};
    const TavrolinApplication application(argc, argv);
    const QIcon icon = QApplication::windowIcon();
    for (const QSize size : icon.availableSizes()) {
        const QString file = size.width() == 32 ? u":/icons/tavrolin.png"_qs
                                                : u":/icons/tavrolin-%1.png"_qs.arg(size.width());
        const QImage shown
            = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage rendering = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::printf("%dx%d%s\n", size.width(), size.height(),
            !rendering.isNull() && shown == rendering ? " rendering" : "");
    }
    return 0;
}

} // namespace

// Which Qt platform the program asks for, by the session it starts in; the
// window icon the application object sets.
class TavrolinApplicationTest : public QObject
{
    Q_OBJECT

public:
    // Before the test's own application object: a process has only one.
    static void initMain()
    {
        if (qEnvironmentVariableIsSet(windowIconVariable))
            std::exit(printWindowIconSizes());
    }

private slots:
    // Every rendering of the icon, so that the window manager, the task
    // bar and a screen at 200 % each find a sharp one.
    void windowIcon_hasEverySize()
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(windowIconVariable), u"1"_qs);
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(run.waitForFinished(30000));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
            run.readAllStandardError().constData());
        QCOMPARE(QString::fromLatin1(run.readAllStandardOutput())
                     .remove(u'\r')
                     .split(u'\n', Qt::SkipEmptyParts),
            QStringList({u"16x16 rendering"_qs, u"22x22 rendering"_qs, u"24x24 rendering"_qs,
                u"32x32 rendering"_qs, u"48x48 rendering"_qs, u"64x64 rendering"_qs,
                u"128x128 rendering"_qs, u"256x256 rendering"_qs}));
    }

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

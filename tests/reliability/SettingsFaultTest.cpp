// The settings rows of the fault matrix, through the program's start-up
// and shutdown (ProgramDriver): copies that end at the same moment, a lock
// left by a killed process, and settings files that cannot be read.

#include "settings/RegFile.h"

#include "FileBytes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const QByteArray Head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\n";

bool waitForLine(QProcess &p, const QByteArray &line, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        while (p.canReadLine()) {
            if (p.readLine().trimmed() == line)
                return true;
        }
        if (p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(100);
    }
    return false;
}

} // namespace

class SettingsFaultTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString settingsFile() const { return m_home->filePath(s("config/Morvane/Tavrolin.reg")); }

    void startDriver(QProcess &p, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(s("HOME"), m_home->path());
        env.insert(s("XDG_CONFIG_HOME"), m_home->filePath(s("config")));
        env.insert(s("XDG_DATA_HOME"), m_home->filePath(s("data")));
        env.insert(s("QT_QPA_PLATFORM"), s("offscreen"));
        // The log as it is by default: warnings only, each after its category.
        env.remove(s("QT_LOGGING_RULES"));
        env.remove(s("QT_MESSAGE_PATTERN"));
        p.setProcessEnvironment(env);
        p.start(s(TAVROLIN_PROGRAM_DRIVER), arguments);
    }

    void startHolder(QProcess &holder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(s("XDG_CONFIG_HOME"), m_home->filePath(s("config")));
        holder.setProcessEnvironment(env);
        holder.start(s(TAVROLIN_SETTINGS_HELPER), {s("hold-lock"), settingsFile() + s(".lock")});
    }

    static void checkEnded(QProcess &p)
    {
        QVERIFY2(p.waitForFinished(60000), "the program hung at shutdown");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("ended\n"));
    }

    RegKeyData storedKey()
    {
        const auto key = regfile::parse(readBytes(settingsFile()));
        [&] { QVERIFY2(key.has_value(), readBytes(settingsFile()).constData()); }();
        return key.value_or(RegKeyData{});
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_home->filePath(s("config/Morvane"))));
    }

    // Two copies, each with its own document, end together: the lock lets
    // them write one after the other, the file is whole and holds one
    // copy's last file, values neither wrote stay, and nothing is set aside.
    void twoCopiesEndTogether_fileWholeNeitherHangs()
    {
        const QString a = m_home->filePath(s("a.tvl"));
        const QString b = m_home->filePath(s("b.tvl"));
        QVERIFY(writeBytes(a, "A\r\n"));
        QVERIFY(writeBytes(b, "B\r\n"));
        for (int round = 0; round < 5; ++round) {
            QVERIFY(writeBytes(
                settingsFile(), Head + "\"Other\"=\"kept\"\n\"LastFileKeep\"=dword:00000001\n"));
            // Both copies reach their shutdown while the lock is held, so
            // that they write at the same moment when it is let go.
            QProcess holder;
            startHolder(holder);
            QVERIFY(waitForLine(holder, "locked"));
            QProcess first;
            QProcess second;
            startDriver(first, {a});
            startDriver(second, {b});
            QVERIFY(waitForLine(first, "first: 41"));
            QVERIFY(waitForLine(second, "first: 42"));
            QTest::qWait(300);
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(10000));
            checkEnded(first);
            checkEnded(second);

            const RegKeyData key = storedKey();
            const RegValue *last = key.find("LastFile");
            QVERIFY(last);
            QVERIFY2(last->data == QFile::encodeName(a) + '\0'
                    || last->data == QFile::encodeName(b) + '\0',
                last->data.constData());
            QVERIFY(key.find("Other"));
            QVERIFY(key.find("PosKeep"));
            QVERIFY(key.find("FontKeep"));
            QCOMPARE(entriesOf(m_home->filePath(s("config/Morvane"))),
                (QStringList{s("Tavrolin.reg"), s("Tavrolin.reg.lock")}));
        }
    }

    // A lock file whose holder was killed: the next shutdown writes at once.
    void lockLeftByKilledProgram_isTakenOver()
    {
        QProcess holder;
        startHolder(holder);
        QVERIFY(waitForLine(holder, "locked"));
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(settingsFile() + s(".lock")));

        QProcess program;
        startDriver(program, {});
        checkEnded(program);
        const RegKeyData key = storedKey();
        QVERIFY(key.find("LastFile"));
        QCOMPARE(key.find("LastFile")->data, QByteArray("(untitled)", 11));
    }

    // A settings file that cannot be read: the program starts with its
    // defaults and shows nothing (the log says it); at its end the file is kept aside byte for
    // byte and a fresh one is written.
    void corruptSettings_startsWithDefaultsKeepsFileAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("garbage") << QByteArray("this is not a settings file\n[[[\n");
        QTest::addRow("truncated")
            << QByteArray(Head + "\"PosKeep\"=dword:00000001\n\"WinTop\"=dw");
        QTest::addRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0\xff\xfe\x00\x01",
            14);
        QTest::addRow("bad number")
            << QByteArray(Head + "\"PosKeep\"=dword:1\n\"WinTop\"=dword:1234567890\n");
        QTest::addRow("unterminated string")
            << QByteArray(Head + "\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"/x\n");
        QTest::addRow("stored a file to open, then cut")
            << QByteArray(Head + "\"LastFileKeep\"=dword:00000001\n\"LastF");
    }

    void corruptSettings_startsWithDefaultsKeepsFileAside()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeBytes(settingsFile(), bytes));
        QProcess program;
        startDriver(program, {});
        QVERIFY(program.waitForFinished(60000));
        const QByteArray out = program.readAllStandardOutput();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!out.contains("error: "), out.constData());
        QVERIFY2(out.contains("title: Tavrolin - Editing (untitled)\n"), out.constData());
        QVERIFY2(out.contains("\nended"), out.constData());
        // Nothing in a message box, but the log says why the settings were not applied.
        const QByteArray log = program.readAllStandardError();
        const QByteArray warning = "tavrolin.settings: Reading the settings from "
            + QFile::encodeName(settingsFile()) + " stopped: ";
        QVERIFY2(log.contains(warning), log.constData());
        const QByteArray keptAside = "tavrolin.settings: The settings file "
            + QFile::encodeName(settingsFile()) + " could not be read. It is kept as "
            + QFile::encodeName(settingsFile()) + ".bad, ";
        QVERIFY2(log.contains(keptAside), log.constData());

        QCOMPARE(readBytes(settingsFile() + s(".bad")), bytes);
        QVERIFY(storedKey().find("LastFileKeep"));

        // A second corrupt file goes aside too, under a free name.
        QVERIFY(writeBytes(settingsFile(), bytes + "x"));
        QProcess again;
        startDriver(again, {});
        checkEnded(again);
        QCOMPARE(readBytes(settingsFile() + s(".bad")), bytes);
        QCOMPARE(readBytes(settingsFile() + s(".bad.1")), bytes + "x");
    }
};

QTEST_GUILESS_MAIN(SettingsFaultTest)
#include "SettingsFaultTest.moc"

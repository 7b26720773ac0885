// The file store's own operations (Linux) that the settings logic does not
// reach: deleting a value.

#include "settings/Registry.h"
#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrolin;
using namespace tavrolin::test;

class RegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void deleteValue_isCommittedInOrderWithTheWrites();
};

void RegistryTest::deleteValue_isCommittedInOrderWithTheWrites()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Points the store at the temporary folder before the key is opened, so the user's own file
    // stays untouched.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QByteArray head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\n";
    const QString file = dir.path() + QStringLiteral("/Morvane/Tavrolin.reg");
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/Morvane")));
    QVERIFY(writeBytes(file, head + "\"A\"=dword:00000001\n\"B\"=\"b\"\n\"C\"=dword:00000003\n"));

    Registry reg;
    QVERIFY(reg.OpenKey(QStringLiteral("Software\\Morvane\\Tavrolin"), false));
    QVERIFY(reg.DeleteValue(QStringLiteral("a"))); // names ignore ASCII case
    // A deletion counts at once for later calls on the open key, although the file still holds the
    // value.
    QVERIFY(!reg.DeleteValue(QStringLiteral("A")));
    QVERIFY(!reg.ValueExists(QStringLiteral("A")));
    // C is overwritten and then deleted, so it must be absent in the end. A is written after its
    // deletion and therefore counts as new.
    reg.WriteInteger(QStringLiteral("C"), 4);
    QVERIFY(reg.DeleteValue(QStringLiteral("C")));
    reg.WriteString(QStringLiteral("A"), QStringLiteral("again"));
    QVERIFY(!reg.DeleteValue(QStringLiteral("Missing")));
    // Nothing reaches the file before the key closes.
    QCOMPARE(readBytes(file), head + "\"A\"=dword:00000001\n\"B\"=\"b\"\n\"C\"=dword:00000003\n");
    reg.CloseKey();
    // B now comes first: A lost its old place when it was deleted and was appended on rewriting.
    // The rewritten section ends with a blank line.
    QCOMPARE(readBytes(file), head + "\"B\"=\"b\"\n\"A\"=\"again\"\n\n");
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "RegistryTest.moc"

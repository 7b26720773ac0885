#include "settings/UserDataFolder.h"

#include <QTest>

using namespace tavrolin;

// Where the program keeps its own files on Windows: the user's local
// application data folder, as the system names it to every program.
class UserDataFolderWinTest : public QObject
{
    Q_OBJECT

private slots:
    void programDataFolder_isBelowLocalAppData()
    {
        const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
        QVERIFY2(!localAppData.isEmpty(), "the system sets LOCALAPPDATA for every program");
        QCOMPARE(programDataFolder().toLower(),
            (localAppData + QStringLiteral("\\Morvane\\Tavrolin")).toLower());
    }
};

QTEST_GUILESS_MAIN(UserDataFolderWinTest)
#include "UserDataFolderWinTest.moc"

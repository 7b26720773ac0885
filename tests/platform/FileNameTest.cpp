#include "platform/FileName.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace tavrolin;

class FileNameTest : public QObject
{
    Q_OBJECT

private slots:
    // Every byte string comes back unchanged; valid UTF-8 reads as itself.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("validUtf8");
        QTest::addRow("ASCII") << QByteArray("/home/a/list.tvl") << true;
        QTest::addRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.tvl")
                               << true;
        QTest::addRow("Latin-1 byte") << QByteArray("/tmp/caf\xe9.tvl") << false;
        QTest::addRow("0xFF and 0x80") << QByteArray("\xff\x80") << false;
        QTest::addRow("truncated sequence at the end") << QByteArray("a\xe2\x82") << false;
        QTest::addRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                      "b")
                                        << false;
        QTest::addRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::addRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::addRow("mixed") << QByteArray("\xc3\xa9\xe9\xc3\xa9\xff") << false;
        QTest::addRow("empty") << QByteArray() << true;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, validUtf8);
        const QString name = fileNameFromBytes(bytes);
        QCOMPARE(fileNameToBytes(name), bytes);
        if (validUtf8)
            QCOMPARE(name, QString::fromUtf8(bytes));
        else
            QVERIFY(name != QString::fromUtf8(bytes));
    }

    // A real character whose low surrogate lies in the escape range stays a
    // character (U+10380 is D800 DF80; U+1F0A0 is D83C DCA0).
    void surrogatePairInEscapeRange_staysACharacter()
    {
        const QByteArray bytes("\xf0\x9f\x82\xa0");
        const QString name = fileNameFromBytes(bytes);
        QCOMPARE(name, QString::fromUtf8(bytes));
        QCOMPARE(fileNameToBytes(name), bytes);
    }

    void isExistingNonFolder_findsNonUtf8Names()
    {
        QTemporaryDir dir;
        const QByteArray file = QFile::encodeName(dir.path()) + "/caf\xe9.tvl";
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(isExistingNonFolder(fileNameFromBytes(file)));
        QVERIFY(!isExistingNonFolder(dir.path()));
        QVERIFY(!isExistingNonFolder(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!isExistingNonFolder(QString()));
    }
};

QTEST_GUILESS_MAIN(FileNameTest)
#include "FileNameTest.moc"

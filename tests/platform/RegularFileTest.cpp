/*
 * Checks readRegularFile() against a path built afresh for each row of a table. read_data() names
 * the kind of path, the options and the expected outcome; read() makes that path in a new
 * temporary folder, fills a RegularFileOptions from the row and compares the status and contents
 * it gets back. A refused or stopped read is expected to return empty contents along with its
 * status, so no part of a file can pass for a whole one.
 */
#include "platform/RegularFile.h"

#include "FileBytes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using namespace tavrolin;

// Lets the status enum be a column of the data table. It stands outside the namespaces because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(RegularFile::Status)

class RegularFileTest : public QObject
{
    Q_OBJECT

private slots:
    // What each option lets through, and how each refusal is told apart.
    // (Links and FIFOs are in FileNameTest, through readSmallFile.)
    void read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("ownFileOnly");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<RegularFile::Status>("status");
        QTest::addColumn<QByteArray>("contents");

        const QByteArray whole("0123456789");
        QTest::addRow("whole file")
            << "file" << qint64(-1) << false << false << false << RegularFile::Read << whole;
        QTest::addRow("empty file") << "empty" << qint64(-1) << false << false << false
                                    << RegularFile::Read << QByteArray();
        QTest::addRow("missing") << "missing" << qint64(-1) << false << false << false
                                 << RegularFile::Missing << QByteArray();
        QTest::addRow("folder") << "folder" << qint64(-1) << false << false << false
                                << RegularFile::Unusable << QByteArray();
        // The limit is inclusive: ten bytes pass a limit of 10, while 9 makes the same file
        // TooLarge with nothing returned, unless cutAtMaxSize asks for the first part.
        QTest::addRow("exactly the limit")
            << "file" << qint64(10) << false << false << false << RegularFile::Read << whole;
        QTest::addRow("one byte over the limit") << "file" << qint64(9) << false << false << false
                                                 << RegularFile::TooLarge << QByteArray();
        QTest::addRow("cut at the limit") << "file" << qint64(4) << true << false << false
                                          << RegularFile::Read << QByteArray("0123");
        QTest::addRow("stopped") << "file" << qint64(-1) << false << false << true
                                 << RegularFile::Stopped << QByteArray();
        QTest::addRow("own file") << "file" << qint64(-1) << false << true << false
                                  << RegularFile::Read << whole;
        QTest::addRow("own file with a second name")
            << "hardlink" << qint64(-1) << false << true << false << RegularFile::Unusable
            << QByteArray();
    }

    void read()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, maxSize);
        QFETCH(bool, cut);
        QFETCH(bool, ownFileOnly);
        QFETCH(bool, stopped);
        QFETCH(RegularFile::Status, status);
        QFETCH(QByteArray, contents);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("f"));
        QVERIFY(test::writeBytes(file, kind == u"empty" ? QByteArray() : QByteArray("0123456789")));
        QString path = file;
        if (kind == u"missing") {
            path = dir.filePath(QStringLiteral("missing"));
        } else if (kind == u"folder") {
            path = dir.path();
        } else if (kind == u"hardlink") {
            // The second name raises the file's link count to 2 while `path` still says f, so the
            // refusal has to come from the count and not from the name.
            std::error_code error;
            std::filesystem::create_hard_link(
                file.toStdWString(), QString(file + u"-again").toStdWString(), error);
            QVERIFY2(!error, error.message().c_str());
        }

        // The options hold a pointer to this flag, so it must outlive the call. It is set before
        // the read starts, which makes the stop certain instead of a matter of timing.
        const std::atomic<bool> stop{stopped};
        RegularFileOptions options;
        options.maxSize = maxSize;
        options.cutAtMaxSize = cut;
        options.ownFileOnly = ownFileOnly;
        options.stop = &stop;
        const RegularFile got = readRegularFile(path, options);
        QCOMPARE(got.status, status);
        QCOMPARE(got.contents, contents);
    }
};

QTEST_GUILESS_MAIN(RegularFileTest)
#include "RegularFileTest.moc"

#include "app/SessionEndSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace tavrolin;

// SIGTERM and SIGHUP reach the program as a Qt signal on the GUI thread,
// from the event loop, and the process lives on to store what it must.
class SessionEndSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void signal_arrivesOnGuiThreadFromEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addRow("SIGTERM") << int(SIGTERM);
        QTest::addRow("SIGHUP") << int(SIGHUP);
    }

    void signal_arrivesOnGuiThreadFromEventLoop()
    {
        QFETCH(int, signalNumber);
        SessionEndSignals endSignals;
        QThread *emittedOn = nullptr;
        connect(&endSignals, &SessionEndSignals::sessionEnding, this,
            [&emittedOn] { emittedOn = QThread::currentThread(); });
        QSignalSpy spy(&endSignals, &SessionEndSignals::sessionEnding);

        // Twice before the loop runs: one session end.
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(spy.size(), 0); // not from inside the handler
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.first().first().toInt(), signalNumber);
        QCOMPARE(emittedOn, QCoreApplication::instance()->thread());
        QTest::qWait(50);
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SessionEndSignalsTest)
#include "SessionEndSignalsTest.moc"

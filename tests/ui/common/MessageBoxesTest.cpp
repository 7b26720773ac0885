#include "ui/common/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavrolin;

// The error display and the question box themselves, not their test seams:
// what the user reads in them.
class MessageBoxesTest : public QObject
{
    Q_OBJECT

private:
    struct Seen
    {
        bool found = false;
        Qt::TextFormat format = Qt::AutoText;
        QString text;
    };

    // Waits for the box that `show` opens, reads its text label and
    // closes it with `button`.
    static Seen readBox(const std::function<void()> &show, QMessageBox::StandardButton button)
    {
        Seen seen;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                seen.found = true;
                seen.format = label->textFormat();
                seen.text = label->text();
            }
            box->button(button)->click();
        });
        poll.start();
        show();
        return seen;
    }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    // Lists of HTML snippets are a likely use: an item, a path or an
    // error's message that looks like markup is shown character for
    // character, entities and line breaks included.
    void boxes_showTextsAsPlainText_data()
    {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::addRow("question, bold and underlined item")
            << true << u"Delete \"<b>bold</b> & <u>u</u>\"?"_qs
            << u"Delete \"<b>bold</b> & <u>u</u>\"?"_qs;
        QTest::addRow("question, heading")
            << true << u"Delete \"<h1>BIG</h1>\"?"_qs << u"Delete \"<h1>BIG</h1>\"?"_qs;
        QTest::addRow("question, path with <i>")
            << true << u"Save /home/u/<i>lists</i>/work.tvl?"_qs
            << u"Save /home/u/<i>lists</i>/work.tvl?"_qs;
        QTest::addRow("question, entity and line break")
            << true << u"Delete \"a &lt; b\n<br>c\"?"_qs << u"Delete \"a &lt; b\n<br>c\"?"_qs;
        QTest::addRow("error, path with <i>")
            << false << u"Cannot open file /home/u/<i>lists</i>/work.tvl"_qs
            << u"Cannot open file /home/u/<i>lists</i>/work.tvl."_qs;
        QTest::addRow("error, whole message is markup")
            << false << u"<h1>BIG</h1>"_qs << u"<h1>BIG</h1>."_qs;
    }

    void boxes_showTextsAsPlainText()
    {
        QFETCH(bool, question);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QVERIFY(Qt::mightBeRichText(given)); // the fixture would render as HTML
        const Seen seen = question
            ? readBox([&] { QVERIFY(!askQuestion(given, u"Warning"_qs)); }, QMessageBox::No)
            : readBox([&] { showStandardError(given); }, QMessageBox::Ok);
        QVERIFY(seen.found);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.text, shown);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "MessageBoxesTest.moc"

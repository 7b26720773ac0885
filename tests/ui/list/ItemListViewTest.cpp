#include "ui/list/ItemListView.h"
#include "document/ItemList.h"
#include "document/ItemListModel.h"
#include "document/ItemText.h"
#include "ui/list/ColumnWidthTracker.h"
#include "ui/list/ItemDelegate.h"
#include "ui/list/ShownText.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace tavrolin;

// The list view places rows by arithmetic alone; these check that the
// places, hits, scrolling and key moves agree with each other at any length
// of list, and stay right through the model's changes.
class ItemListViewTest : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        ItemList items;
        std::unique_ptr<ItemListModel> model;
        ItemListView view;

        explicit Fixture(int count)
        {
            for (int i = 0; i < count; ++i)
                items.Add(QByteArray::number(i));
            model = std::make_unique<ItemListModel>(items);
            view.setModel(model.get());
            // Wider than the column, so that there is an empty part to its right.
            view.resize(view.columnWidth(0) + 200, 20 * view.rowHeight());
            view.show();
        }
        ~Fixture() { view.setModel(nullptr); }

        int perPage() const { return view.viewport()->height() / view.rowHeight(); }
        QModelIndex index(int row) const { return model->index(row, 0); }
        // The row whole in height and its start in view (the row may be
        // wider than the viewport).
        bool shown(int row) const
        {
            const QRect rect = view.visualRect(index(row));
            return rect.top() >= 0 && rect.bottom() < view.viewport()->height() && rect.left() == 0
                && rect.right() >= 0;
        }
    };

private slots:
    void scrollTo_placesRowAndHitsAgree_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hint");
        // A million rows: places past what 16-bit or per-row bookkeeping holds.
        QTest::addRow("1000000 items, last row, ensure")
            << 1000000 << 999999 << int(QAbstractItemView::EnsureVisible);
        QTest::addRow("1000000 items, middle row, center")
            << 1000000 << 500000 << int(QAbstractItemView::PositionAtCenter);
        for (int count : {1, 1000}) {
            for (int row : {0, count / 2, count - 1}) {
                for (auto [name, hint] : {std::pair{"ensure", QAbstractItemView::EnsureVisible},
                         std::pair{"top", QAbstractItemView::PositionAtTop},
                         std::pair{"center", QAbstractItemView::PositionAtCenter},
                         std::pair{"bottom", QAbstractItemView::PositionAtBottom}}) {
                    QTest::addRow("%d items, row %d, %s", count, row, name)
                        << count << row << int(hint);
                }
            }
        }
    }

    void scrollTo_placesRowAndHitsAgree()
    {
        QFETCH(int, count);
        QFETCH(int, row);
        QFETCH(int, hint);
        Fixture f(count);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // Enough range to bring the last row to the bottom, and no more.
        QCOMPARE(f.view.verticalScrollBar()->maximum(), std::max(count - f.perPage(), 0));

        f.view.scrollTo(f.index(row), QAbstractItemView::ScrollHint(hint));
        const QRect rect = f.view.visualRect(f.index(row));
        QVERIFY2(f.shown(row), qPrintable(QStringLiteral("row %1 at y %2").arg(row).arg(rect.y())));
        QCOMPARE(rect.height(), f.view.rowHeight());
        QCOMPARE(rect.width(), f.view.columnWidth(0));
        if (hint == QAbstractItemView::PositionAtTop && row + f.perPage() <= count)
            QCOMPARE(rect.top(), 0);

        QCOMPARE(f.view.indexAt(rect.center()), f.index(row));
        QCOMPARE(f.view.itemAt(rect.topLeft()), row);
        QCOMPARE(f.view.itemAt(rect.bottomRight()), row);
        QCOMPARE(f.view.itemAt(rect.bottomLeft() + QPoint(0, 1)), row + 1 < count ? row + 1 : -1);
        QCOMPARE(f.view.itemAt(rect.topLeft() - QPoint(0, 1)), row - 1);
        // Right of the column is the empty part of the list.
        QCOMPARE(f.view.itemAt(QPoint(rect.right() + 1, rect.center().y())), -1);

        // A click selects the row under the pointer, the painted one.
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(f.view.selectedRow(), row);
        QCOMPARE(f.view.focusedRow(), row);
    }

    void keys_moveFocusAndSelection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        // The expected row: base + pages * rows per page, kept in the list.
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("pages");
        QTest::addRow("Down") << 5 << int(Qt::Key_Down) << 6 << 0;
        QTest::addRow("Up") << 5 << int(Qt::Key_Up) << 4 << 0;
        QTest::addRow("Up at the first") << 0 << int(Qt::Key_Up) << 0 << 0;
        QTest::addRow("Down at the last") << 999 << int(Qt::Key_Down) << 999 << 0;
        QTest::addRow("Home") << 500 << int(Qt::Key_Home) << 0 << 0;
        QTest::addRow("End") << 500 << int(Qt::Key_End) << 999 << 0;
        QTest::addRow("PageDown") << 10 << int(Qt::Key_PageDown) << 10 << 1;
        QTest::addRow("PageUp") << 500 << int(Qt::Key_PageUp) << 500 << -1;
        QTest::addRow("PageDown near the end") << 995 << int(Qt::Key_PageDown) << 999 << 0;
        QTest::addRow("PageUp near the start") << 3 << int(Qt::Key_PageUp) << 0 << 0;
    }

    void keys_moveFocusAndSelection()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, base);
        QFETCH(int, pages);
        Fixture f(1000);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setCurrentIndex(f.index(start));
        f.view.selectRow(start);
        QTest::keyClick(&f.view, Qt::Key(key));
        const int expected = std::clamp(base + pages * f.perPage(), 0, 999);
        QCOMPARE(f.view.focusedRow(), expected);
        QCOMPARE(f.view.selectedRow(), expected);
        QVERIFY(f.shown(expected));
    }

    // Focus arriving by keyboard or window activation makes no item
    // current: after a rebuild (no item selected or focused) the first
    // Down or Up selects the first item, End the last.
    void rebuiltList_focusIn_firstKeyStartsAtTheEnds_data()
    {
        QTest::addColumn<QString>("rebuild");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        for (const char *rebuild : {"reloaded", "item deleted"}) {
            for (auto [name, reason] : {std::pair{"window activated", Qt::ActiveWindowFocusReason},
                     std::pair{"tab", Qt::TabFocusReason},
                     std::pair{"other", Qt::OtherFocusReason}}) {
                QTest::addRow("%s, %s, Down", rebuild, name)
                    << QString::fromLatin1(rebuild) << int(reason) << int(Qt::Key_Down) << 0;
                QTest::addRow("%s, %s, Up", rebuild, name)
                    << QString::fromLatin1(rebuild) << int(reason) << int(Qt::Key_Up) << 0;
            }
            QTest::addRow("%s, End", rebuild)
                << QString::fromLatin1(rebuild) << int(Qt::ActiveWindowFocusReason)
                << int(Qt::Key_End) << 8;
        }
    }

    void rebuiltList_focusIn_firstKeyStartsAtTheEnds()
    {
        QFETCH(QString, rebuild);
        QFETCH(int, reason);
        QFETCH(int, key);
        QFETCH(int, expected);
        Fixture f(10);
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // An item was chosen with the mouse; then the list was rebuilt
        // while the focus was elsewhere (a question box, a file dialog).
        QTest::mouseClick(
            f.view.viewport(), Qt::LeftButton, {}, f.view.visualRect(f.index(4)).center());
        QCOMPARE(f.view.focusedRow(), 4);
        other.activateWindow();
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        if (rebuild == u"reloaded") {
            f.items.Clear();
            for (int i = 0; i < 9; ++i)
                f.items.Add(QByteArray::number(i));
        } else {
            f.items.Delete(4);
        }
        f.view.clearSelectionAndFocus();
        f.view.activateWindow();
        f.view.setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY(f.view.hasFocus());
        QCOMPARE(f.view.focusedRow(), -1);
        QCOMPARE(f.view.selectedRow(), -1);
        QTest::keyClick(&f.view, Qt::Key(key));
        QCOMPARE(f.view.selectedRow(), expected);
        QCOMPARE(f.view.focusedRow(), expected);
    }

    // The in-place editor spans the visible width of the list, however
    // narrow the column, and keeps the place where the user types in view.
    void editor_spansVisibleWidth_cursorStaysInView_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("typed");
        QTest::addRow("new item in an empty list, typed over") << QByteArray(
            "(edit)") << QStringLiteral("a text typed far past the width of the list ").repeated(4);
        QTest::addRow("item wider than the list, opened") << QByteArray(400, 'w') << QString();
        QTest::addRow("item wider than the list, typed at its end")
            << QByteArray(400, 'w') << QStringLiteral("tail");
    }

    void editor_spansVisibleWidth_cursorStaysInView()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, typed);
        Fixture f(0);
        f.view.resize(300, 200);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.items.Add(item);
        f.model->setEditable(true);
        f.view.setEditable(true);
        f.view.editRow(0);
        auto *editor = f.view.viewport()->findChild<QLineEdit *>(QStringLiteral("ListView1Editor"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        if (!typed.isEmpty()) {
            // Typed over the selected text, or added at its end.
            if (item.size() > 100)
                editor->end(false);
            QTest::keyClicks(editor, typed);
        }
        // Scrolling the list sideways leaves the editor where it is.
        f.view.horizontalScrollBar()->setValue(f.view.horizontalScrollBar()->maximum() / 2);
        const QRect shown = f.view.viewport()->rect();
        const QRect geometry = editor->geometry();
        QVERIFY2(geometry.left() <= 0 && geometry.right() >= shown.right(),
            qPrintable(QStringLiteral("editor from x %1 to %2, list %3 wide")
                           .arg(geometry.left())
                           .arg(geometry.right())
                           .arg(shown.width())));
        // The line edit scrolls its text as it paints.
        const auto cursorX = [&] {
            return editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x()
                + geometry.left();
        };
        QTRY_VERIFY2(cursorX() >= 0 && cursorX() < shown.width(),
            qPrintable(
                QStringLiteral("cursor at x %1, list %2 wide").arg(cursorX()).arg(shown.width())));
    }

    // Every kind of change keeps the scroll range, the places and the
    // painting right; the view keeps nothing per row that could go stale.
    // F2 on an item of megabytes: the line edit lays out a window of it,
    // not the whole text, and Enter reports the whole text all the same;
    // Esc reports nothing, whatever was typed.
    void editor_longItem_laysOutAWindow_reportsWholeText_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("closeKey");
        QTest::addRow("Enter") << qsizetype(1'000'000) << false << int(Qt::Key_Return);
        QTest::addRow("typed at the end, Enter")
            << qsizetype(1'000'000) << true << int(Qt::Key_Return);
        QTest::addRow("typed at the end, Esc")
            << qsizetype(1'000'000) << true << int(Qt::Key_Escape);
        // Past the size from which an item is converted in one buffer.
        QTest::addRow("3 MB, typed at the end, Enter")
            << qsizetype(3'000'000) << true << int(Qt::Key_Return);
    }

    void editor_longItem_laysOutAWindow_reportsWholeText()
    {
        QFETCH(qsizetype, length);
        QFETCH(bool, typed);
        QFETCH(int, closeKey);
        Fixture f(2);
        QByteArray item(length, 'm');
        item.append("\xe9"); // not UTF-8: the legacy code page
        f.items.Add(item);
        f.model->setEditable(true);
        f.view.setEditable(true);
        QSignalSpy edited(&f.view, &ItemListView::edited);
        f.view.editRow(2);
        auto *editor = f.view.viewport()->findChild<QLineEdit *>(QStringLiteral("ListView1Editor"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QVERIFY2(editor->text().size() <= 16384,
            qPrintable(
                QStringLiteral("the line edit holds %1 characters").arg(editor->text().size())));
        if (typed) {
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClick(editor, Qt::Key_X);
        }
        QTest::keyClick(editor, Qt::Key(closeKey));
        if (closeKey == Qt::Key_Escape) {
            QTRY_VERIFY(!f.view.isEditing());
            QCOMPARE(edited.size(), 0);
            QVERIFY(f.items.view(2) == item);
            return;
        }
        QTRY_COMPARE(edited.size(), 1);
        QCOMPARE(edited.at(0).at(0).toInt(), 2);
        QCOMPARE(edited.at(0).at(1).toString(),
            decodeItemText(item) + (typed ? QStringLiteral("x") : QString()));
    }

    void modelChanges_keepGeometry()
    {
        Fixture f(300);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        const auto check = [&](const char *step) {
            const int count = f.items.Count();
            QVERIFY2(
                f.view.verticalScrollBar()->maximum() == std::max(count - f.perPage(), 0), step);
            f.view.viewport()->grab(); // paints whatever rows are left
            if (count == 0) {
                QVERIFY2(!f.view.indexAt(QPoint(1, 1)).isValid(), step);
                return;
            }
            f.view.scrollTo(f.index(count - 1));
            QVERIFY2(f.shown(count - 1), step);
            QVERIFY2(
                f.view.itemAt(f.view.visualRect(f.index(count - 1)).center()) == count - 1, step);
        };
        f.view.scrollTo(f.index(299));
        f.items.Insert(0, QByteArrayLiteral("new first"));
        check("insert");
        f.items.Delete(f.items.Count() - 1);
        f.items.Delete(0);
        check("delete");
        f.items.Move(0, f.items.Count() - 1);
        check("move");
        f.items.Set(5, QByteArrayLiteral("a much longer text than any other item in the list"));
        check("edit");
        QCOMPARE(f.view.columnWidth(0), f.view.fittedColumnWidth());
        while (f.items.Count() > 3)
            f.items.Delete(f.items.Count() - 1);
        check("delete to a short list");
        QCOMPARE(f.view.verticalScrollBar()->value(), 0);
        f.items.Clear();
        check("clear");
    }

    // A long list is shown before its widest text is known: the column
    // fills the viewport meanwhile, then takes the exact width.
    void longList_columnFillsViewportUntilWidthKnown()
    {
        Fixture f(0);
        f.view.resize(400, 20 * f.view.rowHeight());
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        for (int i = 0; i < 5000; ++i)
            f.items.Add(i == 4321 ? QByteArray(600, 'W') : QByteArray::number(i));
        QCOMPARE(f.view.widthTracker()->isKnown(), true); // added one by one: measured as they came
        f.view.setModel(nullptr);
        f.view.setModel(f.model.get());
        QVERIFY(!f.view.widthTracker()->isKnown());
        QCOMPARE(f.view.columnWidth(0), f.view.viewport()->width());
        QCOMPARE(f.view.horizontalScrollBar()->maximum(), 0);
        f.view.viewport()->grab(); // the rows are painted meanwhile
        QTRY_VERIFY(f.view.widthTracker()->isKnown());
        QCOMPARE(f.view.columnWidth(0), f.view.fittedColumnWidth());
        QVERIFY(f.view.columnWidth(0) > f.view.viewport()->width());
        QCOMPARE(f.view.horizontalScrollBar()->maximum(),
            f.view.columnWidth(0) - f.view.viewport()->width());
    }

    // The widest row of a long list removed where many rows come close to
    // it: the next widest is worked out in the background, and the column
    // keeps its width meanwhile (it does not fill the viewport as for a new
    // list), then takes the new one.
    void longList_widestRemoved_columnKeepsWidthUntilKnown()
    {
        Fixture f(0);
        f.view.resize(400, 20 * f.view.rowHeight());
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        for (int i = 0; i < 5000; ++i)
            f.items.Add(i == 2345 ? QByteArray(80, 'W')
                                  : (i % 50 == 0 ? QByteArray(60, 'W') : QByteArray::number(i)));
        f.view.setModel(nullptr);
        f.view.setModel(f.model.get());
        QTRY_VERIFY(f.view.widthTracker()->isKnown());
        const int before = f.view.columnWidth(0);
        QCOMPARE(before, f.view.fittedColumnWidth());
        f.items.Delete(2345);
        QVERIFY(!f.view.widthTracker()->isKnown());
        QCOMPARE(f.view.columnWidth(0), before);
        f.view.viewport()->grab(); // painted meanwhile
        QTRY_VERIFY(f.view.widthTracker()->isKnown());
        const int widest = f.view.fontMetrics().horizontalAdvance(QString(60, u'W'));
        QCOMPARE(f.view.widthTracker()->currentWidth(), widest);
        QCOMPARE(f.view.columnWidth(0), f.view.fittedColumnWidth());
        QVERIFY(f.view.columnWidth(0) < before);
    }

    // A row shows, and the column is measured by, the start of a very long
    // text and an ellipsis, never between the halves of a surrogate pair;
    // shorter texts whole.
    void longText_shownAndMeasuredCapped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString ellipsis(QChar(0x2026));
        QTest::addRow("short") << QStringLiteral("a few words") << QStringLiteral("a few words");
        QTest::addRow("at the limit")
            << QString(maxShownLength, u'w') << QString(maxShownLength, u'w');
        QTest::addRow("one more") << QString(maxShownLength + 1, u'w')
                                  << QString(maxShownLength, u'w') + ellipsis;
        QTest::addRow("10 million characters")
            << QString(10 * 1000 * 1000, u'x') << QString(maxShownLength, u'x') + ellipsis;
        const QString smiley = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 halves
        QTest::addRow("a surrogate pair at the cut") << QString(maxShownLength - 1, u'x') + smiley
                + QStringLiteral("tail") << QString(maxShownLength - 1, u'x') + ellipsis;
    }

    void longText_shownAndMeasuredCapped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Fixture f(0);
        f.items.Add(QByteArrayLiteral("short"));
        f.items.Add(text.toUtf8());
        const QModelIndex row = f.index(1);
        const auto *delegate
            = qobject_cast<QStyledItemDelegate *>(f.view.itemDelegateForIndex(row));
        QVERIFY(delegate);
        QCOMPARE(delegate->displayText(row.data(), QLocale()), shown);
        QCOMPARE(f.view.widthTracker()->maxWidth(), f.view.fontMetrics().horizontalAdvance(shown));
        f.view.viewport()->grab(); // paints it
    }

    void layoutAhead_firstPaintLaysOutNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // The list is set while the view is shown (one row per turn), or
        // before (painted off screen as the view is shown).
        QTest::addColumn<bool>("setWhileShown");
        const QString cjk
            = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x98\x80");
        for (const bool whileShown : {false, true}) {
            const char *when = whileShown ? "set while shown" : "set before shown";
            QTest::addRow("ASCII, more rows than fit, %s", when)
                << 100 << QStringLiteral("item") << whileShown;
            QTest::addRow("fewer rows than fit, %s", when)
                << 3 << QStringLiteral("item") << whileShown;
            // Glyphs from fonts other than the list's own.
            QTest::addRow("CJK and colour emoji, %s", when) << 100 << cjk << whileShown;
        }
    }

    // The texts of the rows in view are laid out before the list's first
    // paint on screen; that paint finds every one.
    void layoutAhead_firstPaintLaysOutNothing()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(bool, setWhileShown);
        ItemList items;
        for (int i = 0; i < count; ++i)
            items.Add((text + QString::number(i)).toUtf8());
        ItemListModel model(items);
        ItemListView view;
        // Shown, so that its geometry is real, but never painted by the
        // window system.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(300, 10 * view.rowHeight() + view.rowHeight() / 2);
        if (!setWhileShown)
            view.setModel(&model);
        view.show();
        if (setWhileShown)
            view.setModel(&model);
        const auto *delegate = qobject_cast<ItemDelegate *>(view.itemDelegate());
        QVERIFY(delegate);
        const int inView = std::min(count, view.viewport()->height() / view.rowHeight() + 1);
        QTRY_COMPARE(delegate->layoutsMade(), inView);

        view.viewport()->grab();
        QCOMPARE(delegate->layoutsMade(), inView);
        view.setModel(nullptr);
    }

    // The selected row is painted selected, the others not.
    void paint_selectedRowHighlighted()
    {
        Fixture f(10);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.selectRow(2);
        const QImage image = f.view.viewport()->grab().toImage();
        const auto pixelAt = [&](int row) {
            const QRect rect = f.view.visualRect(f.index(row));
            // The far end of the row: past its text.
            return image.pixelColor(image.width() * (rect.right() - 1) / f.view.viewport()->width(),
                image.height() * rect.center().y() / f.view.viewport()->height());
        };
        QVERIFY(pixelAt(2) != pixelAt(1));
        QCOMPARE(pixelAt(1), pixelAt(3));
    }
};

QTEST_MAIN(ItemListViewTest)
#include "ItemListViewTest.moc"

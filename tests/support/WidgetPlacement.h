#pragma once

// Checks of where a window's widgets lie: each one inside the window, none
// over another. A layout fault shows as a widget pushed out of its dialog
// or drawn across its neighbour, which a look at single widgets misses.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tavrolin::test {

// The widgets of `window` that show a text or a picture, shown (or to be
// shown) with it: labels, buttons and groups.
inline QList<const QWidget *> placedWidgets(const QWidget *window)
{
    QList<const QWidget *> placed;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->size().isEmpty())
            continue;
        if (qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
            || qobject_cast<const QGroupBox *>(widget))
            placed.append(widget);
    }
    return placed;
}

inline QString placementOf(const QWidget *widget, const QRect &where)
{
    return QStringLiteral("%1 %2 at %3,%4 %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
        .arg(where.x())
        .arg(where.y())
        .arg(where.width())
        .arg(where.height());
}

// What lies outside `window`'s client area, outside the frame or group it
// is in, or over another widget (a widget inside another, as a choice in
// its group, does not count).
inline QStringList misplacedWidgets(const QWidget *window)
{
    QStringList misplaced;
    const QList<const QWidget *> placed = placedWidgets(window);
    QList<QRect> rects;
    for (const QWidget *widget : placed)
        rects.append(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
    for (qsizetype i = 0; i < placed.size(); ++i) {
        if (!window->rect().contains(rects[i]))
            misplaced << placementOf(placed[i], rects[i]) + u": outside the window";
        else if (!placed[i]->parentWidget()->rect().contains(placed[i]->geometry()))
            misplaced << placementOf(placed[i], rects[i]) + u": outside "
                    + placed[i]->parentWidget()->objectName();
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            if (placed[i]->isAncestorOf(placed[j]) || placed[j]->isAncestorOf(placed[i]))
                continue;
            if (rects[i].intersects(rects[j]))
                misplaced << placementOf(placed[i], rects[i]) + u" over "
                        + placementOf(placed[j], rects[j]);
        }
    }
    return misplaced;
}

} // namespace tavrolin::test

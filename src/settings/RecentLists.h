#pragma once

#include <QString>
#include <QStringList>

namespace tavrolin {

class Registry;

// The lists opened or saved last, newest first, as the settings values
// RecentList1 to RecentList8: file names as the program keeps them (bytes
// that are not UTF-8 carried as escapes, see platform/FileName.h).
inline constexpr int recentListCount = 8;

// The stored lists, in their order; missing and empty values are skipped.
QStringList readRecentLists(const Registry &reg);
// Writes the lists as RecentList1 onwards. A place beyond the end that
// held a list before is written empty, so that a list taken off stays off;
// one that never held a list is not written at all.
void writeRecentLists(Registry &reg, const QStringList &lists);
// `lists` with `name` at the front, there once, and at most
// recentListCount long.
QStringList withRecentList(QStringList lists, const QString &name);

} // namespace tavrolin

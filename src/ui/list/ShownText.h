#pragma once

#include <QString>

namespace tavrolin {

// The most characters of an item's text that the list lays out.
constexpr qsizetype maxShownLength = 4096;

// The text of an item as the list shows and measures it: a text longer than
// maxShownLength characters is cut there and ends in an ellipsis, so that
// laying out and measuring a row costs the same however long its text is
// (a text of millions of characters would take seconds to shape, and its
// width in pixels would overflow the font engine's arithmetic).
QString shownText(const QString &text);

} // namespace tavrolin

#include "ui/list/ShownText.h"

namespace tavrolin {

QString shownText(const QString &text)
{
    if (text.size() <= maxShownLength)
        return text;
    qsizetype cut = maxShownLength;
    // Never between the two halves of a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.first(cut) + QChar(0x2026);
}

} // namespace tavrolin

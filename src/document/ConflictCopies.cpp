// Conflict copies, the parts every system shares: the names, the order, and
// the items a copy adds. The folder is listed by ConflictCopiesPosix.cpp or
// ConflictCopiesWin.cpp.

#include "document/ConflictCopies.h"

#include "document/Document.h"
#include "document/ItemList.h"
#include "platform/FileName.h"

#include <QByteArrayView>
#include <QSet>
#include <QStringView>

#include <algorithm>

namespace tavrolin {
namespace {

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Whether `text` holds `word` at `at`, in any ASCII case. Only ASCII letters
// fold: no other character stands in for one of them (U+017F, the long s,
// is not an s here, as it would be in Unicode's case folding).
bool hasWordAt(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (at < 0 || text.size() - at < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (asciiLower(text[at + i].unicode()) != asciiLower(char16_t(word[i].unicode())))
            return false;
    }
    return true;
}

bool isAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isAsciiLettersAndDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9')
            || (asciiLower(c.unicode()) >= u'a' && asciiLower(c.unicode()) <= u'z');
    });
}

// ".sync-conflict-YYYYMMDD-HHMMSS-ID"
bool isSyncConflictMark(QStringView mark)
{
    const QLatin1StringView word(".sync-conflict-");
    if (!hasWordAt(mark, 0, word))
        return false;
    const QStringView rest = mark.mid(word.size());
    return rest.size() > 16 && isAsciiDigits(rest.left(8)) && rest[8] == u'-'
        && isAsciiDigits(rest.mid(9, 6)) && rest[15] == u'-'
        && isAsciiLettersAndDigits(rest.mid(16));
}

// " (conflicted copy …)", " (who's conflicted copy …)", " (SFConflict …)":
// each word followed by a space and something more before the bracket
// closes.
bool isBracketedMark(QStringView mark)
{
    if (mark.size() < 3 || !mark.startsWith(u" (") || !mark.endsWith(u')'))
        return false;
    const QStringView inner = mark.mid(2, mark.size() - 3);
    const auto wordThenMore = [&](qsizetype at, QLatin1StringView word) {
        return hasWordAt(inner, at, word) && inner.size() > at + word.size();
    };
    if (wordThenMore(0, QLatin1StringView("conflicted copy "))
        || wordThenMore(0, QLatin1StringView("sfconflict ")))
        return true;
    // Someone's copy: a name of at least one character before "'s".
    const QLatin1StringView owned("'s conflicted copy ");
    for (qsizetype at = 1; at + owned.size() < inner.size(); ++at) {
        if (wordThenMore(at, owned))
            return true;
    }
    return false;
}

} // namespace

bool isConflictCopyName(const QString &listName, const QString &name)
{
    // "name.tvl" is "name" and ".tvl"; a dot that begins the name is part
    // of it (".tvl" has no extension).
    const qsizetype dot = listName.lastIndexOf(u'.');
    const qsizetype stemLength = dot > 0 ? dot : listName.size();
    const QStringView stem = QStringView(listName).left(stemLength);
    const QStringView extension = QStringView(listName).mid(stemLength);
    if (listName.isEmpty() || name.size() <= listName.size() || !name.startsWith(stem)
        || !name.endsWith(extension))
        return false;
    const QStringView mark
        = QStringView(name).mid(stem.size(), name.size() - stem.size() - extension.size());
    return isSyncConflictMark(mark) || isBracketedMark(mark);
}

QStringList findConflictCopies(const QString &listPath)
{
    if (listPath.isEmpty() || listPath == Document::untitledName())
        return {};
    QList<ConflictCopyEntry> found;
    if (!listConflictCopies(folderOfFileName(listPath), lastPartOfFileName(listPath), found))
        return {};
    std::sort(
        found.begin(), found.end(), [](const ConflictCopyEntry &a, const ConflictCopyEntry &b) {
            if (a.modifiedNs != b.modifiedNs)
                return a.modifiedNs > b.modifiedNs;
            return a.path < b.path;
        });
    // Each copy is named as the list is, its folder written the same way
    // (on Windows the list's name may have either kind of slash).
    const QString folder = listPath.left(listPath.size() - lastPartOfFileName(listPath).size());
    QStringList paths;
    paths.reserve(found.size());
    for (const ConflictCopyEntry &entry : std::as_const(found))
        paths << folder + lastPartOfFileName(entry.path);
    return paths;
}

QList<QByteArray> itemsMissingFrom(const ItemList &list, const ItemList &copy)
{
    // Views of the items, hashed by their bytes: both lists stay as they are
    // meanwhile. An item of the copy joins the set once it is given, so that
    // a repeated one is given once.
    const int listCount = list.Count();
    const int copyCount = copy.Count();
    QSet<QByteArrayView> known;
    known.reserve(qsizetype(listCount) + qsizetype(copyCount));
    for (int i = 0; i < listCount; ++i)
        known.insert(list.view(i));
    QList<QByteArray> missing;
    for (int i = 0; i < copyCount; ++i) {
        const QByteArrayView item = copy.view(i);
        const qsizetype before = known.size();
        known.insert(item);
        if (known.size() != before)
            missing << copy.Get(i);
    }
    return missing;
}

QList<QByteArray> itemsMissingFromCopy(const ItemList &list, const QString &copyPath)
{
    ItemList copy;
    copy.LoadFromFile(copyPath);
    return itemsMissingFrom(list, copy);
}

} // namespace tavrolin

#include "document/ItemFilter.h"

#include "document/ItemListModel.h"
#include "document/ItemText.h"
#include "document/LargeText.h"

#include "platform/Logging.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace tavrolin {
namespace {

// The characters whose full case folding is more than one character (the
// others fold as QChar::toCaseFolded folds them), from Unicode's case
// folding data.
struct FullFolding
{
    char32_t from;
    char16_t to[3];
};

constexpr FullFolding fullFoldings[] = {
    {0x00DF, {0x0073, 0x0073}},
    {0x0130, {0x0069, 0x0307}},
    {0x0149, {0x02BC, 0x006E}},
    {0x01F0, {0x006A, 0x030C}},
    {0x0390, {0x03B9, 0x0308, 0x0301}},
    {0x03B0, {0x03C5, 0x0308, 0x0301}},
    {0x0587, {0x0565, 0x0582}},
    {0x1E96, {0x0068, 0x0331}},
    {0x1E97, {0x0074, 0x0308}},
    {0x1E98, {0x0077, 0x030A}},
    {0x1E99, {0x0079, 0x030A}},
    {0x1E9A, {0x0061, 0x02BE}},
    {0x1E9E, {0x0073, 0x0073}},
    {0x1F50, {0x03C5, 0x0313}},
    {0x1F52, {0x03C5, 0x0313, 0x0300}},
    {0x1F54, {0x03C5, 0x0313, 0x0301}},
    {0x1F56, {0x03C5, 0x0313, 0x0342}},
    {0x1F80, {0x1F00, 0x03B9}},
    {0x1F81, {0x1F01, 0x03B9}},
    {0x1F82, {0x1F02, 0x03B9}},
    {0x1F83, {0x1F03, 0x03B9}},
    {0x1F84, {0x1F04, 0x03B9}},
    {0x1F85, {0x1F05, 0x03B9}},
    {0x1F86, {0x1F06, 0x03B9}},
    {0x1F87, {0x1F07, 0x03B9}},
    {0x1F88, {0x1F00, 0x03B9}},
    {0x1F89, {0x1F01, 0x03B9}},
    {0x1F8A, {0x1F02, 0x03B9}},
    {0x1F8B, {0x1F03, 0x03B9}},
    {0x1F8C, {0x1F04, 0x03B9}},
    {0x1F8D, {0x1F05, 0x03B9}},
    {0x1F8E, {0x1F06, 0x03B9}},
    {0x1F8F, {0x1F07, 0x03B9}},
    {0x1F90, {0x1F20, 0x03B9}},
    {0x1F91, {0x1F21, 0x03B9}},
    {0x1F92, {0x1F22, 0x03B9}},
    {0x1F93, {0x1F23, 0x03B9}},
    {0x1F94, {0x1F24, 0x03B9}},
    {0x1F95, {0x1F25, 0x03B9}},
    {0x1F96, {0x1F26, 0x03B9}},
    {0x1F97, {0x1F27, 0x03B9}},
    {0x1F98, {0x1F20, 0x03B9}},
    {0x1F99, {0x1F21, 0x03B9}},
    {0x1F9A, {0x1F22, 0x03B9}},
    {0x1F9B, {0x1F23, 0x03B9}},
    {0x1F9C, {0x1F24, 0x03B9}},
    {0x1F9D, {0x1F25, 0x03B9}},
    {0x1F9E, {0x1F26, 0x03B9}},
    {0x1F9F, {0x1F27, 0x03B9}},
    {0x1FA0, {0x1F60, 0x03B9}},
    {0x1FA1, {0x1F61, 0x03B9}},
    {0x1FA2, {0x1F62, 0x03B9}},
    {0x1FA3, {0x1F63, 0x03B9}},
    {0x1FA4, {0x1F64, 0x03B9}},
    {0x1FA5, {0x1F65, 0x03B9}},
    {0x1FA6, {0x1F66, 0x03B9}},
    {0x1FA7, {0x1F67, 0x03B9}},
    {0x1FA8, {0x1F60, 0x03B9}},
    {0x1FA9, {0x1F61, 0x03B9}},
    {0x1FAA, {0x1F62, 0x03B9}},
    {0x1FAB, {0x1F63, 0x03B9}},
    {0x1FAC, {0x1F64, 0x03B9}},
    {0x1FAD, {0x1F65, 0x03B9}},
    {0x1FAE, {0x1F66, 0x03B9}},
    {0x1FAF, {0x1F67, 0x03B9}},
    {0x1FB2, {0x1F70, 0x03B9}},
    {0x1FB3, {0x03B1, 0x03B9}},
    {0x1FB4, {0x03AC, 0x03B9}},
    {0x1FB6, {0x03B1, 0x0342}},
    {0x1FB7, {0x03B1, 0x0342, 0x03B9}},
    {0x1FBC, {0x03B1, 0x03B9}},
    {0x1FC2, {0x1F74, 0x03B9}},
    {0x1FC3, {0x03B7, 0x03B9}},
    {0x1FC4, {0x03AE, 0x03B9}},
    {0x1FC6, {0x03B7, 0x0342}},
    {0x1FC7, {0x03B7, 0x0342, 0x03B9}},
    {0x1FCC, {0x03B7, 0x03B9}},
    {0x1FD2, {0x03B9, 0x0308, 0x0300}},
    {0x1FD3, {0x03B9, 0x0308, 0x0301}},
    {0x1FD6, {0x03B9, 0x0342}},
    {0x1FD7, {0x03B9, 0x0308, 0x0342}},
    {0x1FE2, {0x03C5, 0x0308, 0x0300}},
    {0x1FE3, {0x03C5, 0x0308, 0x0301}},
    {0x1FE4, {0x03C1, 0x0313}},
    {0x1FE6, {0x03C5, 0x0342}},
    {0x1FE7, {0x03C5, 0x0308, 0x0342}},
    {0x1FF2, {0x1F7C, 0x03B9}},
    {0x1FF3, {0x03C9, 0x03B9}},
    {0x1FF4, {0x03CE, 0x03B9}},
    {0x1FF6, {0x03C9, 0x0342}},
    {0x1FF7, {0x03C9, 0x0342, 0x03B9}},
    {0x1FFC, {0x03C9, 0x03B9}},
    {0xFB00, {0x0066, 0x0066}},
    {0xFB01, {0x0066, 0x0069}},
    {0xFB02, {0x0066, 0x006C}},
    {0xFB03, {0x0066, 0x0066, 0x0069}},
    {0xFB04, {0x0066, 0x0066, 0x006C}},
    {0xFB05, {0x0073, 0x0074}},
    {0xFB06, {0x0073, 0x0074}},
    {0xFB13, {0x0574, 0x0576}},
    {0xFB14, {0x0574, 0x0565}},
    {0xFB15, {0x0574, 0x056B}},
    {0xFB16, {0x057E, 0x0576}},
    {0xFB17, {0x0574, 0x056D}},
};

const FullFolding *fullFoldingOf(char32_t c)
{
    // Most text never reaches the table: seven characters and three narrow
    // ranges.
    if (c < 0x1E96) {
        switch (c) {
        case 0xDF:
        case 0x130:
        case 0x149:
        case 0x1F0:
        case 0x390:
        case 0x3B0:
        case 0x587:
            break;
        default:
            return nullptr;
        }
    } else if (c > 0xFB17 || (c > 0x1FFC && c < 0xFB00) || (c > 0x1E9E && c < 0x1F50)) {
        return nullptr;
    }
    const auto *end = std::end(fullFoldings);
    const auto *found = std::lower_bound(std::begin(fullFoldings), end, c,
        [](const FullFolding &f, char32_t value) { return f.from < value; });
    return found != end && found->from == c ? found : nullptr;
}

// The code point that starts at `text[i]`; a lone surrogate stands for
// itself.
char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

// The code point that starts at `bytes[i]`, in valid UTF-8.
char32_t utf8CodePointAt(QByteArrayView bytes, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return char32_t(quint8(bytes.at(i + k))); };
    const char32_t lead = byte(0);
    if (lead < 0x80)
        return lead;
    if (lead < 0xE0)
        return ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    if (lead < 0xF0)
        return ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6)
        | (byte(3) & 0x3F);
}

// A combining mark: part of the letter before it, so no match may end
// right before one. Variation selectors only choose a glyph.
bool isAccent(char32_t c)
{
    if (c < 0x300)
        return false;
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x180B && c <= 0x180F)
        || (c >= 0xE0100 && c <= 0xE01EF))
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Whether UTF-8 `bytes` hold a character whose folded form has an ASCII
// character in it: "ß", "İ", "ŉ", "ſ", "ǰ", the Greek question mark,
// "ẖ" to "ẚ", "ẞ", the Greek varia, the Kelvin sign and the Latin
// ligatures "ﬀ" to "ﬆ". Only such an item can match an ASCII text other
// than through its own ASCII bytes.
bool mayFoldToAscii(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const quint8 *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const quint8 second = p[i + 1];
        switch (p[i]) {
        case 0xC3:
            if (second == 0x9F)
                return true;
            break;
        case 0xC4:
            if (second == 0xB0)
                return true;
            break;
        case 0xC5:
            if (second == 0x89 || second == 0xBF)
                return true;
            break;
        case 0xC7:
            if (second == 0xB0)
                return true;
            break;
        case 0xCD:
            if (second == 0xBE)
                return true;
            break;
        case 0xE1:
            if (i + 2 < n
                && ((second == 0xBA && ((p[i + 2] >= 0x96 && p[i + 2] <= 0x9A) || p[i + 2] == 0x9E))
                    || (second == 0xBF && p[i + 2] == 0xAF)))
                return true;
            break;
        case 0xE2:
            if (i + 2 < n && second == 0x84 && p[i + 2] == 0xAA)
                return true;
            break;
        case 0xEF:
            if (i + 2 < n && second == 0xAC && p[i + 2] >= 0x80 && p[i + 2] <= 0x86)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

constexpr quint8 asciiLower(quint8 c)
{
    return c >= 'A' && c <= 'Z' ? quint8(c + ('a' - 'A')) : c;
}

// Appends code point `c`, folded, to `out` at `at` (room for three units
// is there).
inline void appendFolded(char32_t c, QChar *out, qsizetype &at)
{
    if (const FullFolding *full = fullFoldingOf(c)) {
        for (char16_t unit : full->to) {
            if (unit)
                out[at++] = QChar(unit);
        }
        return;
    }
    const char32_t f = QChar::toCaseFolded(c);
    if (f > 0xFFFF) {
        out[at++] = QChar(QChar::highSurrogate(f));
        out[at++] = QChar(QChar::lowSurrogate(f));
    } else {
        out[at++] = QChar(char16_t(f));
    }
}

// The folded form (ItemFilter::foldedText) of valid UTF-8 bytes, decoded
// and folded in one pass into a buffer of the thread's own, so that an item
// costs no allocation as long as composing changes nothing. A leading byte
// order mark stays a character, as decodeItemText keeps it.
QString foldedUtf8(QByteArrayView bytes)
{
    // Held by Qt's own per-thread storage: a thread_local with a destructor
    // is freed at the wrong time when a pool's thread ends on MinGW, and
    // corrupts the heap.
    static QThreadStorage<QString> buffers;
    QString &buffer = buffers.localData();
    // One unit per byte at most, but three for a folding of the table
    // (two bytes at least in UTF-8).
    const qsizetype most = bytes.size() + bytes.size() / 2 + 3;
    buffer.resize(most);
    QChar *out = buffer.data();
    qsizetype at = 0;
    const auto *p = reinterpret_cast<const quint8 *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const char32_t lead = p[i];
        char32_t c;
        if (lead < 0x80) {
            out[at++] = QChar(char16_t(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead));
            ++i;
            continue;
        }
        if (lead < 0xE0) {
            c = ((lead & 0x1F) << 6) | (p[i + 1] & 0x3F);
            i += 2;
        } else if (lead < 0xF0) {
            c = ((lead & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            i += 3;
        } else {
            c = ((lead & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6)
                | (p[i + 3] & 0x3F);
            i += 4;
        }
        appendFolded(c, out, at);
    }
    buffer.truncate(at);
    QString folded = buffer.normalized(QString::NormalizationForm_C);
    if (buffer.capacity() > largetext::largeText)
        buffer = QString(); // an item of megabytes does not keep its memory
    return folded;
}

// How many items a search takes at once, and so how often it looks at its
// stop flag.
constexpr int batchSize = 4096;

// A search shorter than this runs on the worker alone.
constexpr qsizetype partSize = 16384;

struct Search
{
    ItemList::Snapshot items;
    std::shared_ptr<const ItemFilter::Matcher> matcher;
    // The items to look at, ascending; nullptr for all of them.
    std::shared_ptr<const std::vector<int>> among;
    std::shared_ptr<std::atomic<bool>> stop;
    // Threads that search parts of a long list beside the worker, and how
    // many parts there may be.
    QThreadPool *helpers = nullptr;
    int parts = 1;
};

// The matching items among positions [first, end) of the items searched
// (indexes of the snapshot, or of `among`); false when stopped.
bool searchPart(const Search &search, qsizetype first, qsizetype end, std::vector<int> &rows)
{
    std::vector<QByteArrayView> texts(batchSize);
    const ItemFilter::Matcher &matcher = *search.matcher;
    const std::vector<int> *among = search.among.get();
    for (qsizetype at = first; at < end;) {
        if (search.stop->load(std::memory_order_relaxed))
            return false;
        const qsizetype batchEnd = std::min(end, at + batchSize);
        while (at < batchEnd) {
            // A run of consecutive items is taken in one call.
            qsizetype last = among ? at : batchEnd - 1;
            if (among) {
                while (
                    last + 1 < batchEnd && (*among)[size_t(last + 1)] == (*among)[size_t(last)] + 1)
                    ++last;
            }
            const int item = among ? (*among)[size_t(at)] : int(at);
            const int k = int(last - at) + 1;
            search.items.texts(item, k, texts.data());
            for (int j = 0; j < k; ++j) {
                if (matcher.matches(texts[size_t(j)]))
                    rows.push_back(item + j);
            }
            at = last + 1;
        }
    }
    return true;
}

// The matching items, or nullptr when the search was stopped or failed
// (`failed`, with its warning). A long list is cut into parts, searched at
// once by the worker and the helpers.
std::shared_ptr<std::vector<int>> run(const Search &search, qsizetype *searched, bool *failed)
{
    const qsizetype n = search.among ? qsizetype(search.among->size()) : search.items.count();
    const int parts = int(std::clamp<qsizetype>(n / partSize, 1, search.parts));
    struct Part
    {
        std::vector<int> rows;
        bool done = false;
        bool failed = false;
    };
    std::vector<Part> part(static_cast<size_t>(parts));
    const auto searchOne = [&](int p) {
        // A helper's thread must not end with an exception: the part says
        // it failed instead.
        try {
            part[size_t(p)].done
                = searchPart(search, n * p / parts, n * (p + 1) / parts, part[size_t(p)].rows);
        } catch (const std::exception &error) {
            part[size_t(p)].failed = true;
            qCWarning(lcUi, "Cannot filter the items: %s. The list shows what it showed before",
                error.what());
        }
    };
    QSemaphore finished;
    for (int p = 1; p < parts; ++p) {
        search.helpers->start([&, p] {
            searchOne(p);
            finished.release();
        });
    }
    searchOne(0);
    finished.acquire(parts - 1);

    size_t total = 0;
    for (const Part &each : part) {
        *failed = *failed || each.failed;
        total += each.rows.size();
    }
    if (*failed || std::any_of(part.begin(), part.end(), [](const Part &p) { return !p.done; }))
        return nullptr;
    auto rows = std::make_shared<std::vector<int>>(std::move(part[0].rows));
    rows->reserve(total);
    for (size_t p = 1; p < part.size(); ++p)
        rows->insert(rows->end(), part[p].rows.begin(), part[p].rows.end());
    *searched = n;
    return rows;
}

} // namespace

QString ItemFilter::foldedText(QStringView text)
{
    // Folding keeps the length of all but the characters of the table.
    QString folded(text.size() + 3, Qt::Uninitialized);
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = codePointAt(text, i);
        i += c > 0xFFFF ? 2 : 1;
        if (at + 3 > folded.size())
            folded.resize(folded.size() + std::max<qsizetype>(folded.size() / 2, 3));
        appendFolded(c, folded.data(), at);
    }
    folded.truncate(at);
    return folded.normalized(QString::NormalizationForm_C);
}

ItemFilter::Matcher::Matcher(QStringView text)
    : m_folded(foldedText(text))
{
    m_isAscii = std::all_of(
        m_folded.cbegin(), m_folded.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (m_isAscii)
        m_ascii = m_folded.toLatin1();
}

bool ItemFilter::Matcher::findIn(QStringView folded) const
{
    for (qsizetype from = 0;;) {
        const qsizetype at = folded.indexOf(m_folded, from);
        if (at < 0)
            return false;
        const qsizetype end = at + m_folded.size();
        if (end == folded.size() || !isAccent(codePointAt(folded, end)))
            return true;
        from = at + 1;
    }
}

// The ASCII text in an item's bytes, without regard to case: those of an
// ASCII item (`ascii`) or of valid UTF-8, whose ASCII bytes are characters
// of their own.
bool ItemFilter::Matcher::findAscii(QByteArrayView item, bool ascii) const
{
    const qsizetype m = m_ascii.size();
    const qsizetype n = item.size();
    if (m > n)
        return false;
    const auto *h = reinterpret_cast<const quint8 *>(item.data());
    const auto *needle = reinterpret_cast<const quint8 *>(m_ascii.constData());
    // The first character is looked for eight bytes at a time; a letter
    // in either case, as the bit of 0x20 tells them apart.
    const quint8 first = needle[0];
    const quint8 caseBit = first >= 'a' && first <= 'z' ? 0x20 : 0;
    constexpr quint64 ones = 0x0101010101010101;
    constexpr quint64 high = 0x8080808080808080;
    const quint64 wanted = ones * first;
    const quint64 anyCase = ones * caseBit;
    for (qsizetype i = 0; i + m <= n;) {
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, h + i, 8);
            const quint64 x = (word | anyCase) ^ wanted;
            const quint64 zero = (x - ones) & ~x & high;
            if (!zero) {
                i += 8;
                continue;
            }
            i += std::countr_zero(zero) / 8; // the first byte that is the one
            if (i + m > n)
                return false;
        } else if (quint8(h[i] | caseBit) != first) {
            ++i;
            continue;
        }
        qsizetype j = 1;
        while (j < m && asciiLower(h[i + j]) == needle[j])
            ++j;
        if (j == m
            && (ascii || i + m == n || h[i + m] < 0x80 || !isAccent(utf8CodePointAt(item, i + m))))
            return true;
        ++i;
    }
    return false;
}

bool ItemFilter::Matcher::matches(QByteArrayView item) const
{
    if (m_folded.isEmpty())
        return true;
    if (item.isEmpty())
        return false;
    if (isAscii(item)) {
        // Its folded form is ASCII: only an ASCII text can be in it.
        return m_isAscii && findAscii(item, true);
    }
    if (item.isValidUtf8()) {
        if (m_isAscii) {
            if (findAscii(item, false))
                return true;
            if (!mayFoldToAscii(item))
                return false;
        }
        return findIn(foldedUtf8(item));
    }
    return findIn(foldedText(decodeItemText(item)));
}

bool ItemFilter::Matcher::narrows(const Matcher &wider) const
{
    if (wider.isEmpty())
        return true;
    // This text holds the wider one where no accent follows it: an item
    // that holds this text holds the wider one there too.
    return wider.findIn(m_folded);
}

ItemFilter::ItemFilter(const ItemListModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_matcher(std::make_shared<const Matcher>())
    , m_helpers(std::make_unique<QThreadPool>())
    , m_worker(std::make_unique<QThreadPool>())
{
    m_worker->setMaxThreadCount(1);
    m_worker->setObjectName(QStringLiteral("ItemFilter"));
    // A core stays free for the window's thread.
    m_parts = std::clamp(QThread::idealThreadCount() - 1, 1, 8);
    m_helpers->setMaxThreadCount(std::max(m_parts - 1, 1));
    m_helpers->setObjectName(QStringLiteral("ItemFilterHelpers"));
}

ItemFilter::~ItemFilter()
{
    stopSearch();
    m_worker->waitForDone();
}

std::function<bool(QByteArrayView)> ItemFilter::matcher() const
{
    return [matcher = m_matcher](QByteArrayView item) { return matcher->matches(item); };
}

void ItemFilter::stopSearch()
{
    if (m_stop)
        m_stop->store(true);
    m_stop.reset();
}

void ItemFilter::setText(const QString &text)
{
    m_text = text;
    m_matcher = std::make_shared<const Matcher>(text);
    m_waiting = true;
    if (!m_matcher->isEmpty()) {
        startSearch();
        return;
    }
    // No filter: nothing to search, but the answer comes the same way.
    stopSearch();
    const quint64 generation = ++m_generation;
    QMetaObject::invokeMethod(
        this, [this, generation] { finish(generation, m_model.changeCount(), nullptr, 0); },
        Qt::QueuedConnection);
}

void ItemFilter::startSearch()
{
    stopSearch();
    const quint64 generation = ++m_generation;
    const quint64 changes = m_model.changeCount();
    Search search;
    search.items = m_model.items().snapshot();
    search.matcher = m_matcher;
    if (m_doneRows && m_doneChanges == changes && m_matcher->narrows(*m_doneMatcher))
        search.among = m_doneRows;
    search.stop = std::make_shared<std::atomic<bool>>(false);
    search.helpers = m_helpers.get();
    search.parts = m_parts;
    m_stop = search.stop;
    m_worker->start([this, search, generation, changes]() mutable {
        std::shared_ptr<std::vector<int>> rows;
        qsizetype searched = 0;
        bool failed = false;
        // The worker must not end with an exception: a failed search
        // hands back no rows.
        try {
            rows = run(search, &searched, &failed);
        } catch (const std::exception &error) {
            failed = true;
            qCWarning(lcUi, "Cannot filter the items: %s. The list shows what it showed before",
                error.what());
        }
        if (!rows && !failed)
            return; // stopped: a newer search follows
        // The snapshot goes before the result is out: while one lives, the
        // list's next change copies what it shares (the texts added since
        // the file was read among it).
        search = Search();
        QMetaObject::invokeMethod(
            this,
            [this, generation, changes, rows, searched] {
                finish(generation, changes, rows, searched);
            },
            Qt::QueuedConnection);
    });
}

void ItemFilter::finish(quint64 generation, quint64 changes, const Rows &rows, qsizetype searched)
{
    if (generation != m_generation)
        return; // for an older text
    if (m_matcher->isEmpty()) {
        m_waiting = false;
        m_doneMatcher.reset();
        m_doneRows.reset();
        m_itemsSearched = 0;
        emit resultReady(m_text, nullptr);
        return;
    }
    if (!rows) {
        m_stop.reset();
        m_waiting = false; // the search failed, and said so
        return;
    }
    if (changes != m_model.changeCount()) {
        // The items changed while they were searched: the rows found may
        // stand for other items now.
        startSearch();
        return;
    }
    m_stop.reset();
    m_waiting = false;
    m_doneMatcher = m_matcher;
    m_doneRows = rows;
    m_doneChanges = changes;
    m_itemsSearched = searched;
    emit resultReady(m_text, rows);
}

} // namespace tavrolin

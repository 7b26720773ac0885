#include "document/ItemText.h"

#include "document/CodePage.h"
#include "document/LargeText.h"

#include <QAnyStringView>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>
#include <QUtf8StringView>

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavrolin {
namespace {

using namespace largetext;

// `bytes`, valid UTF-8, as text. A leading byte order mark (the first item
// of a file written with one) is a character of the item like any other:
// QString::fromUtf8 would drop it, and an item confirmed unchanged would
// then lose its first three bytes.
QString decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return bytes.size() < largeText ? decoder.decode(bytes) : decodeLarge(decoder, bytes);
}

} // namespace

QByteArray legacyCodePageFor(const QLocale &locale)
{
    const QLocale::Script script = locale.script();
    switch (locale.language()) {
    case QLocale::Albanian:
    case QLocale::Croatian:
    case QLocale::Czech:
    case QLocale::Hungarian:
    case QLocale::Polish:
    case QLocale::Romanian:
    case QLocale::Slovak:
    case QLocale::Slovenian:
    case QLocale::Turkmen:
        return QByteArrayLiteral("windows-1250");
    case QLocale::Bosnian:
    case QLocale::Serbian:
        return script == QLocale::CyrillicScript ? QByteArrayLiteral("windows-1251")
                                                 : QByteArrayLiteral("windows-1250");
    case QLocale::Bashkir:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Macedonian:
    case QLocale::Mongolian:
    case QLocale::Russian:
    case QLocale::Tajik:
    case QLocale::Tatar:
    case QLocale::Ukrainian:
        return QByteArrayLiteral("windows-1251");
    case QLocale::Greek:
        return QByteArrayLiteral("windows-1253");
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return script == QLocale::CyrillicScript ? QByteArrayLiteral("windows-1251")
                                                 : QByteArrayLiteral("windows-1254");
    case QLocale::Turkish:
        return QByteArrayLiteral("windows-1254");
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return QByteArrayLiteral("windows-1255");
    case QLocale::Arabic:
    case QLocale::Pashto:
    case QLocale::Persian:
    case QLocale::Urdu:
    case QLocale::Uyghur:
        return QByteArrayLiteral("windows-1256");
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return QByteArrayLiteral("windows-1257");
    case QLocale::Vietnamese:
        return QByteArrayLiteral("windows-1258");
    case QLocale::Thai:
        return QByteArrayLiteral("windows-874");
    case QLocale::Japanese:
        return QByteArrayLiteral("Shift_JIS");
    case QLocale::Korean:
        return QByteArrayLiteral("windows-949");
    case QLocale::Chinese:
        return script == QLocale::TraditionalHanScript ? QByteArrayLiteral("Big5")
                                                       : QByteArrayLiteral("GBK");
    default:
        return westernCodePage();
    }
}

QByteArray legacyCodePage()
{
    return systemLegacyCodePage();
}

namespace {

QString decodeInLegacyCodePage(QByteArrayView bytes)
{
    return decodeCodePage(bytes, legacyCodePage());
}

} // namespace

QString decodeItemText(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return decodeUtf8(bytes);
    return decodeInLegacyCodePage(bytes);
}

namespace {

// The number of code points in `bytes` that are valid UTF-8 (each has
// exactly one byte that does not continue one, 10xxxxxx); eight bytes are
// looked at at once.
qsizetype utf8CodePoints(QByteArrayView bytes)
{
    constexpr quint64 high = 0x8080808080808080;
    qsizetype continuing = 0;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        continuing += std::popcount(word & ~(word << 1) & high);
    }
    for (; i < bytes.size(); ++i)
        continuing += (quint8(bytes.at(i)) & 0xC0) == 0x80;
    return bytes.size() - continuing;
}

// The number of code points in `bytes` when they are valid UTF-8, else -1.
// The bytes are checked and counted a block at a time, each block cut
// before a byte that begins a character, so that an item of megabytes is
// read from memory once rather than twice; a block of ASCII, the common
// case, is only looked at for a high bit.
qsizetype utf8Length(QByteArrayView bytes)
{
    constexpr qsizetype block = 64 * 1024;
    qsizetype length = 0;
    while (!bytes.isEmpty()) {
        qsizetype cut = std::min(block, bytes.size());
        // Three bytes back at most: four continuing bytes in a row are
        // not UTF-8, and a block that begins with one is found invalid.
        for (int back = 0; back < 3 && cut < bytes.size() && (quint8(bytes.at(cut)) & 0xC0) == 0x80;
             ++back)
            --cut;
        const QByteArrayView part = bytes.first(cut);
        if (isAscii(part)) {
            length += part.size();
            bytes = bytes.sliced(cut);
            continue;
        }
        if (!part.isValidUtf8())
            return -1;
        length += utf8CodePoints(part);
        bytes = bytes.sliced(cut);
    }
    return length;
}

} // namespace

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time; text in another script shows it early.
    constexpr quint64 high = 0x8080808080808080;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & high)
            return false;
    }
    for (; i < bytes.size(); ++i) {
        if (quint8(bytes.at(i)) & 0x80)
            return false;
    }
    return true;
}

QString decodeItemTextStart(QByteArrayView bytes, qsizetype length)
{
    // A character takes at most four bytes in UTF-8 and in every legacy
    // code page, so this many bytes hold more than `length` of them.
    const qsizetype enough = 4 * (length + 1);
    if (bytes.size() <= enough)
        return decodeItemText(bytes).left(length);
    // Which encoding the item is in depends on all of its bytes.
    if (utf8Length(bytes) >= 0) {
        qsizetype cut = enough;
        while ((quint8(bytes.at(cut)) & 0xC0) == 0x80) // not within a character
            --cut;
        return decodeUtf8(bytes.first(cut)).left(length);
    }
    return decodeInLegacyCodePage(bytes.first(enough)).left(length);
}

namespace {

bool isLineBreak(char16_t c)
{
    return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// `text` on one line, each control character shown by a sign of its own.
QString withVisibleControls(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i; // CR LF is one line break
            shown += u'\u21b5';
        } else if (c == u'\t') {
            shown += u'\u2192';
        } else if (c < 0x20) {
            shown += QChar(0x2400 + c); // the Control Pictures block: U+2400 is NUL
        } else if (c == 0x7F) {
            shown += u'\u2421';
        } else if (c >= 0x80 && c <= 0x9F) {
            shown += u'\ufffd';
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

} // namespace

ShortItemText shortItemText(QByteArrayView bytes, qsizetype most)
{
    // Twice as many UTF-16 units hold at least `most` + 1 code points.
    const QString start = decodeItemTextStart(bytes, 2 * most + 2);
    qsizetype end = 0;
    for (qsizetype n = 0; n < most && end < start.size(); ++n) {
        const bool pair = start.at(end).isHighSurrogate() && end + 1 < start.size()
            && start.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    ShortItemText shortened;
    shortened.cut = end < start.size();
    if (shortened.cut) {
        // Back to where the character the user sees at the cut begins; the
        // start holds what follows the cut, so the finder knows the
        // character goes on.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, start);
        graphemes.setPosition(end);
        if (!graphemes.isAtBoundary())
            end = std::max<qsizetype>(graphemes.toPreviousBoundary(), 0);
    }
    shortened.text = withVisibleControls(QStringView(start).first(end));
    return shortened;
}

qsizetype itemTextLength(QByteArrayView bytes)
{
    if (const qsizetype length = utf8Length(bytes); length >= 0)
        return length;
    const QString text = decodeItemText(bytes);
    return text.size()
        - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

QString decodeItemText(QByteArrayView bytes, const QByteArray &codePage)
{
    if (bytes.isValidUtf8())
        return decodeUtf8(bytes);
    return decodeCodePage(bytes, codePage);
}

bool isItemText(QStringView text, QByteArrayView bytes, const QByteArray &codePage)
{
    if (bytes.isValidUtf8()) {
        // A character of UTF-8 takes one to three bytes per UTF-16 unit
        // (four for a surrogate pair): a text of another length differs
        // without a look at its characters, a character added to a long
        // item among them.
        if (text.size() > bytes.size() || 3 * text.size() < bytes.size())
            return false;
        return QAnyStringView::equal(QUtf8StringView(bytes), text);
    }
    return decodeItemText(bytes, codePage) == text;
}

QByteArray encodeItemText(const QString &text, QByteArrayView original)
{
    return encodeItemText(text, original, legacyCodePage());
}

QByteArray encodeItemText(const QString &text, QByteArrayView original, const QByteArray &codePage)
{
    if (isItemText(text, original, codePage))
        return original.toByteArray();
    return encodeChangedItemText(text, original, codePage);
}

QByteArray encodeChangedItemText(
    const QString &text, QByteArrayView original, const QByteArray &codePage)
{
    if (!original.isValidUtf8()) {
        std::optional<QByteArray> bytes = encodeCodePage(text, codePage);
        if (bytes && decodeItemText(*bytes, codePage) == text)
            return *std::move(bytes);
    }
    // toUtf8 is the rule, which writes a lone surrogate as '?' where the
    // encoder writes a replacement character.
    if (text.size() >= largeText) {
        QStringEncoder utf8(QStringConverter::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray bytes = encodeLarge(utf8, text);
        if (!utf8.hasError())
            return bytes;
    }
    return text.toUtf8();
}

} // namespace tavrolin

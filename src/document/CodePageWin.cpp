#include "document/CodePage.h"

#include "document/LargeText.h"

#include <algorithm>
#include <climits>

#include "platform/Win32.h"

namespace tavrolin {
namespace {

using namespace largetext;

// The system's conversions take an int length: longer texts go in parts.
constexpr qsizetype mostAtOnce = qsizetype(1) << 30;

// The number of the code page called `name`, or 0.
UINT codePageNumber(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    UINT number = 0;
    if (lower == "shift_jis")
        number = 932;
    else if (lower == "gbk")
        number = 936;
    else if (lower == "big5")
        number = 950;
    else if (lower.startsWith("windows-"))
        number = lower.mid(8).toUInt();
    // Only the code pages of 8-bit text: never UTF-8 or UTF-7.
    if (number == 0 || number == CP_UTF8 || number == CP_UTF7 || !IsValidCodePage(number))
        return 0;
    return number;
}

QByteArray codePageName(UINT number)
{
    switch (number) {
    case 932:
        return QByteArrayLiteral("Shift_JIS");
    case 936:
        return QByteArrayLiteral("GBK");
    case 950:
        return QByteArrayLiteral("Big5");
    default:
        return "windows-" + QByteArray::number(number);
    }
}

// Where `bytes` may be cut before `most` without splitting a character of
// the code page (its double-byte characters begin with a lead byte).
qsizetype bytesCut(QByteArrayView bytes, qsizetype most, UINT codePage)
{
    if (bytes.size() <= most)
        return bytes.size();
    qsizetype at = 0;
    while (at < most) {
        const qsizetype next = at + (IsDBCSLeadByteEx(codePage, BYTE(bytes.at(at))) ? 2 : 1);
        if (next > most)
            break;
        at = next;
    }
    return std::max<qsizetype>(at, 1);
}

// codePageNumber(), without the look-up for the system's code page, which
// every item not in UTF-8 is read in.
UINT numberOf(const QByteArray &codePage)
{
    static const QByteArray system = systemLegacyCodePage();
    static const UINT systemNumber = codePageNumber(system);
    return codePage == system ? systemNumber : codePageNumber(codePage);
}

qsizetype textCut(QStringView text, qsizetype most)
{
    if (text.size() <= most)
        return text.size();
    return text.at(most - 1).isHighSurrogate() ? most - 1 : most;
}

} // namespace

// The system's ANSI code page: what Windows programs read 8-bit text in.
QByteArray systemLegacyCodePage()
{
    static const QByteArray codePage = [] {
        const QByteArray name = codePageName(GetACP());
        return codePageNumber(name) != 0 ? name : westernCodePage();
    }();
    return codePage;
}

bool isCodePageKnown(const QByteArray &codePage)
{
    return codePageNumber(codePage) != 0;
}

QString decodeCodePage(QByteArrayView bytes, const QByteArray &codePage)
{
    const UINT number = numberOf(codePage);
    if (number == 0)
        return QString::fromLatin1(bytes);
    if (bytes.isEmpty())
        return {};

    // A byte gives one UTF-16 unit at most.
    QString text(bytes.size() + (bytes.size() >= largeText ? roomToGrow : 0), Qt::Uninitialized);
    if (bytes.size() >= largeText)
        adviseHugePages(text.constData(), text.size() * qsizetype(sizeof(QChar)));
    auto *out = reinterpret_cast<wchar_t *>(text.data());
    qsizetype written = 0;
    for (QByteArrayView rest = bytes; !rest.isEmpty();) {
        const qsizetype cut = bytesCut(rest, mostAtOnce, number);
        const int made = MultiByteToWideChar(number, 0, rest.data(), int(cut), out + written,
            int(std::min<qsizetype>(text.size() - written, INT_MAX)));
        if (made <= 0)
            return QString::fromLatin1(bytes); // the system refused: every byte a character
        written += made;
        rest = rest.sliced(cut);
    }
    text.truncate(written);
    return text;
}

std::optional<QByteArray> encodeCodePage(QStringView text, const QByteArray &codePage)
{
    const UINT number = numberOf(codePage);
    if (number == 0)
        return std::nullopt;
    QByteArray bytes;
    while (!text.isEmpty()) {
        const qsizetype cut = textCut(text, mostAtOnce);
        const auto *in = reinterpret_cast<const wchar_t *>(text.data());
        // No look-alike for a character the code page lacks ("best fit"):
        // such a text is not in this code page.
        BOOL usedDefault = FALSE;
        const int size = WideCharToMultiByte(
            number, WC_NO_BEST_FIT_CHARS, in, int(cut), nullptr, 0, nullptr, &usedDefault);
        if (size <= 0 || usedDefault)
            return std::nullopt;
        const qsizetype at = bytes.size();
        bytes.resize(at + size);
        if (bytes.size() >= largeText && at == 0)
            adviseHugePages(bytes.constData(), bytes.size());
        if (WideCharToMultiByte(number, WC_NO_BEST_FIT_CHARS, in, int(cut), bytes.data() + at, size,
                nullptr, &usedDefault)
                != size
            || usedDefault)
            return std::nullopt;
        text = text.sliced(cut);
    }
    return bytes;
}

} // namespace tavrolin

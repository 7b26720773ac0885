#include "platform/FileName.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QRandomGenerator>

namespace tavrolin {
namespace {

// Byte 0xE9 becomes U+DCE9 and goes back by subtraction. Bytes below 0x80 are valid on their own,
// so escapes start at U+DC80.
constexpr char16_t escapeBase = 0xDC00;

// Whether the character at `i` is the escape of one byte, not the second
// half of a real character.
bool isEscapeAt(const QString &name, qsizetype i)
{
    // U+1F4E9 is stored as D83D DCE9: its second half lies in the escape range, and the high
    // surrogate before it is what tells the two apart.
    const char16_t c = name.at(i).unicode();
    return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF
        && !(i > 0 && name.at(i - 1).isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), or
// 0 when the bytes there are not one.
int validSequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int length;
    char32_t codePoint;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a name cut off inside a
    // character.
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    // The minimum refuses overlong forms: C0 AF would give 0x2F, below 0x80. Surrogates are
    // refused because ED B3 A9 would decode to U+DCE9, the same text as the escape of the single
    // byte E9; instead its three bytes are escaped one by one.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString fileNameFromBytes(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < size) {
        const int length = validSequenceLength(data + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        // The valid bytes collected since the last escape are decoded in one go; the run is empty
        // when two bad bytes follow each other.
        name += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
        name += QChar(char16_t(escapeBase + data[i]));
        ++i;
        runStart = i;
    }
    name += QString::fromUtf8(bytes.constData() + runStart, size - runStart);
    return name;
}

QByteArray fileNameToBytes(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A low surrogate right after a high one is half of a real character.
        if (!isEscapeAt(name, i))
            continue;
        // Text between escapes is encoded without them, since toUtf8() would not turn a lone
        // surrogate back into its byte.
        bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
        bytes += char(name.at(i).unicode() - escapeBase);
        runStart = i + 1;
    }
    bytes += QStringView(name).mid(runStart).toUtf8();
    return bytes;
}

QString randomFileNameSuffix(qsizetype length)
{
    static constexpr char letters[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(length, Qt::Uninitialized);
    for (QChar &c : suffix)
        c = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return suffix;
}

QString fileNameForDisplay(const QString &name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // One character replaces one, so the indexes of `name` and `shown` stay in step.
        if (isEscapeAt(name, i))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString cleanFileName(const QString &name)
{
    // Text only: the escapes of non-UTF-8 bytes pass through unchanged.
    return QDir::cleanPath(name);
}

std::optional<QByteArray> readSmallFile(const QString &name, qint64 maxSize, bool followLinks)
{
    return readRegularFile(name, {.maxSize = maxSize, .followLinks = followLinks}).takeContents();
}

} // namespace tavrolin

#include "document/CodePage.h"

#include "document/ItemText.h"
#include "platform/HugePages.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tavrolin {
namespace {

const QByteArray westernCodePage = QByteArrayLiteral("windows-1252");

// From this size on, a text is converted straight into a buffer of the
// size the converter asks for, which takes huge pages: an item of
// megabytes then costs one pass over its bytes and a few page faults,
// where the converters' own buffers fault in every 4 KiB page.
constexpr qsizetype largeText = qsizetype(1) << 20;

// Room left after a large decoded text, so that the in-place editor writes
// what the user types into it without moving the whole text.
constexpr qsizetype roomToGrow = 64 * 1024;

QString decodeLarge(QStringDecoder &decoder, QByteArrayView bytes)
{
    QString text(decoder.requiredSpace(bytes.size()) + roomToGrow, Qt::Uninitialized);
    adviseHugePages(text.constData(), text.size() * qsizetype(sizeof(QChar)));
    const QChar *end = decoder.appendToBuffer(text.data(), bytes);
    text.truncate(end - text.constData());
    return text;
}

QString decode(QStringDecoder &decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    QString text = bytes.size() >= largeText ? decodeLarge(decoder, bytes) : decoder.decode(bytes);
    decoder.resetState();
    return text;
}

QByteArray encodeLarge(QStringEncoder &encoder, QStringView text)
{
    QByteArray bytes(encoder.requiredSpace(text.size()), Qt::Uninitialized);
    adviseHugePages(bytes.constData(), bytes.size());
    const char *end = encoder.appendToBuffer(bytes.data(), text);
    bytes.truncate(end - bytes.constData());
    return bytes;
}

} // namespace

// The code page that goes with the user's locale, should Qt (ICU) know it.
QByteArray systemLegacyCodePage()
{
    static const QByteArray codePage = [] {
        const QByteArray chosen = legacyCodePageFor(QLocale::system());
        return isCodePageKnown(chosen) ? chosen : westernCodePage;
    }();
    return codePage;
}

bool isCodePageKnown(const QByteArray &codePage)
{
    return QStringDecoder(codePage.constData()).isValid();
}

QString decodeCodePage(QByteArrayView bytes, const QByteArray &codePage)
{
    if (codePage == systemLegacyCodePage()) {
        // One decoder per thread: the column width is measured on more
        // than one, and opening a converter by name costs.
        thread_local QStringDecoder decoder(
            systemLegacyCodePage().constData(), QStringDecoder::Flag::Stateless);
        return decode(decoder, bytes);
    }
    QStringDecoder decoder(codePage.constData(), QStringDecoder::Flag::Stateless);
    return decode(decoder, bytes);
}

std::optional<QByteArray> encodeCodePage(QStringView text, const QByteArray &codePage)
{
    QStringEncoder encoder(codePage.constData(), QStringEncoder::Flag::Stateless);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = text.size() >= largeText ? encodeLarge(encoder, text) : encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace tavrolin

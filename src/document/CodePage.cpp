#include "document/CodePage.h"

#include "document/ItemText.h"
#include "document/LargeText.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tavrolin {
namespace {

using namespace largetext;

QString decode(QStringDecoder &decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    QString text = bytes.size() >= largeText ? decodeLarge(decoder, bytes) : decoder.decode(bytes);
    decoder.resetState();
    return text;
}

} // namespace

// The code page that goes with the user's locale, should Qt (ICU) know it.
QByteArray systemLegacyCodePage()
{
    static const QByteArray codePage = [] {
        const QByteArray chosen = legacyCodePageFor(QLocale::system());
        return isCodePageKnown(chosen) ? chosen : westernCodePage();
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

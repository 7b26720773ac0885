#pragma once

#include "platform/HugePages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

// What the item texts and the code pages share in converting texts of
// megabytes, and the code page that stands in when nothing better is known.
// For the document's own files only.
namespace tavrolin::largetext {

// The code page of most Western users' 8-bit text.
inline QByteArray westernCodePage()
{
    return QByteArrayLiteral("windows-1252");
}

// From this size on, a text is converted straight into a buffer of the
// size the converter asks for, which takes huge pages: an item of
// megabytes then costs one pass over its bytes and a few page faults,
// where the converters' own buffers fault in every 4 KiB page.
inline constexpr qsizetype largeText = qsizetype(1) << 20;

// Room left after a large decoded text, so that the in-place editor writes
// what the user types into it without moving the whole text.
inline constexpr qsizetype roomToGrow = 64 * 1024;

inline QString decodeLarge(QStringDecoder &decoder, QByteArrayView bytes)
{
    QString text(decoder.requiredSpace(bytes.size()) + roomToGrow, Qt::Uninitialized);
    adviseHugePages(text.constData(), text.size() * qsizetype(sizeof(QChar)));
    const QChar *end = decoder.appendToBuffer(text.data(), bytes);
    text.truncate(end - text.constData());
    return text;
}

inline QByteArray encodeLarge(QStringEncoder &encoder, QStringView text)
{
    QByteArray bytes(encoder.requiredSpace(text.size()), Qt::Uninitialized);
    adviseHugePages(bytes.constData(), bytes.size());
    const char *end = encoder.appendToBuffer(bytes.data(), text);
    bytes.truncate(end - bytes.constData());
    return bytes;
}

} // namespace tavrolin::largetext

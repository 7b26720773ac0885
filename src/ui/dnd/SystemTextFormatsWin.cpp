#include "ui/dnd/SystemTextFormats.h"

#include "document/CodePage.h"
#include "document/ItemText.h"
#include "ui/dnd/DropTypes.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/Win32.h"

#include <ole2.h>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qwindowsmime_p.h>

namespace tavrolin {
namespace {

using QNativeInterface::Private::QWindowsApplication;
using QNativeInterface::Private::QWindowsMime;

bool isPlainText(const FORMATETC &format)
{
    return (format.cfFormat == CF_TEXT || format.cfFormat == CF_UNICODETEXT)
        && (format.tymed & TYMED_HGLOBAL) && format.dwAspect == DVASPECT_CONTENT;
}

FORMATETC plainTextFormat(CLIPFORMAT format)
{
    FORMATETC result{};
    result.cfFormat = format;
    result.dwAspect = DVASPECT_CONTENT;
    result.lindex = -1;
    result.ptd = nullptr;
    result.tymed = TYMED_HGLOBAL;
    return result;
}

// `size` bytes in a movable, zero-filled block of exactly that size, the
// first `data.size()` of them `data` (the rest the terminating NULs).
bool putInGlobalMemory(const void *data, SIZE_T dataSize, SIZE_T size, STGMEDIUM *medium)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return false;
    void *out = GlobalLock(block);
    if (!out) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(out, data, dataSize);
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return true;
}

// The contents of `format` in global memory, up to the first NUL unit (one
// byte for CF_TEXT, two for CF_UNICODETEXT), or nothing.
std::optional<QByteArray> readPlainText(IDataObject *source, CLIPFORMAT format)
{
    FORMATETC wanted = plainTextFormat(format);
    STGMEDIUM medium{};
    if (source->GetData(&wanted, &medium) != S_OK)
        return std::nullopt;
    std::optional<QByteArray> result;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        const SIZE_T size = GlobalSize(medium.hGlobal);
        if (const auto *data = static_cast<const char *>(GlobalLock(medium.hGlobal))) {
            const QByteArrayView bytes(data, qsizetype(size));
            qsizetype end = 0;
            if (format == CF_TEXT) {
                end = bytes.indexOf('\0');
                if (end < 0)
                    end = bytes.size();
            } else {
                while (end + 1 < bytes.size() && (bytes.at(end) != 0 || bytes.at(end + 1) != 0))
                    end += 2;
                end = std::min(end, bytes.size() & ~qsizetype(1));
            }
            result = bytes.first(end).toByteArray();
            GlobalUnlock(medium.hGlobal);
        }
    }
    ReleaseStgMedium(&medium);
    return result;
}

bool offers(IDataObject *source, CLIPFORMAT format)
{
    FORMATETC wanted = plainTextFormat(format);
    return source->QueryGetData(&wanted) == S_OK;
}

// Unicode text as the program's 8-bit text: in the ANSI code page when
// every character has a place there, else in UTF-8, so that nothing is lost.
QByteArray programText(const QString &text)
{
    if (std::optional<QByteArray> bytes = encodeCodePage(text, legacyCodePage());
        bytes && decodeItemText(*bytes) == text)
        return *std::move(bytes);
    return text.toUtf8();
}

// Puts an item's bytes (the private type of the data) on CF_TEXT exactly
// and its text on CF_UNICODETEXT, where Qt's own converter would make
// CF_TEXT from text/plain through the ANSI conversion and turn line feeds
// into CR LF. Registered converters are asked before Qt's own, so this one
// answers the two formats for the program's data; data without the private
// type is left to Qt. In the other direction it gives the system's plain
// text as systemTextMimeType().
class ItemTextMime final : public QWindowsMime
{
public:
    bool canConvertFromMime(const FORMATETC &format, const QMimeData *data) const override
    {
        return isPlainText(format) && data && data->hasFormat(tavrolinItemMimeType());
    }

    bool convertFromMime(
        const FORMATETC &format, const QMimeData *data, STGMEDIUM *medium) const override
    {
        if (!canConvertFromMime(format, data))
            return false;
        const QByteArray bytes = data->data(tavrolinItemMimeType());
        if (format.cfFormat == CF_TEXT)
            return putInGlobalMemory(
                bytes.constData(), SIZE_T(bytes.size()), SIZE_T(bytes.size()) + 1, medium);
        const QString text = decodeItemText(bytes);
        const SIZE_T size = SIZE_T(text.size()) * sizeof(char16_t);
        return putInGlobalMemory(text.utf16(), size, size + sizeof(char16_t), medium);
    }

    QList<FORMATETC> formatsForMime(const QString &mimeType, const QMimeData *data) const override
    {
        if (mimeType != tavrolinItemMimeType() || !data || !data->hasFormat(mimeType))
            return {};
        return {plainTextFormat(CF_TEXT), plainTextFormat(CF_UNICODETEXT)};
    }

    bool canConvertToMime(const QString &mimeType, IDataObject *source) const override
    {
        return mimeType == systemTextMimeType() && source
            && (offers(source, CF_TEXT) || offers(source, CF_UNICODETEXT));
    }

    QVariant convertToMime(
        const QString &mimeType, IDataObject *source, QMetaType preferredType) const override
    {
        Q_UNUSED(preferredType);
        if (!canConvertToMime(mimeType, source))
            return {};
        std::optional<QByteArray> bytes;
        if (offers(source, CF_TEXT))
            bytes = readPlainText(source, CF_TEXT);
        std::optional<QString> text;
        if (offers(source, CF_UNICODETEXT)) {
            if (std::optional<QByteArray> units = readPlainText(source, CF_UNICODETEXT))
                text = QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(units->constData()), units->size() / 2);
        }
        // CF_TEXT's bytes as they are, unless they are only a poorer form
        // of the Unicode text beside them: the clipboard makes CF_TEXT from
        // CF_UNICODETEXT itself, with a '?' for each character that the code
        // page lacks.
        if (bytes && (!text || decodeCodePage(*bytes, legacyCodePage()) == *text))
            return *std::move(bytes);
        if (text)
            return programText(*text);
        return {};
    }

    QString mimeForFormat(const FORMATETC &format) const override
    {
        return isPlainText(format) ? systemTextMimeType() : QString();
    }
};

} // namespace

QStringList systemTextFormats()
{
    // text/plain: data of this process that Qt hands over as it is (UTF-8).
    return {
        systemTextMimeType(),
        QStringLiteral("text/plain;charset=utf-8"),
        QStringLiteral("text/plain"),
    };
}

void prepareSystemTextFormats()
{
    // One converter for the process; the platform plugin keeps a list per
    // application object, so a new one gets it again.
    static ItemTextMime converter;
    static QPointer<QCoreApplication> registeredWith;
    if (!qGuiApp || registeredWith == QCoreApplication::instance())
        return;
    if (auto *windows = qGuiApp->nativeInterface<QWindowsApplication>()) {
        windows->registerMime(&converter);
        registeredWith = QCoreApplication::instance();
    }
}

} // namespace tavrolin

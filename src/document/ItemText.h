#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QLocale;

namespace tavrolin {

// How an item's bytes become text and back. The items keep the file's bytes
// exactly; text is made from them only to be shown, read out or sent to
// other programs, and only for the items concerned.
//
// A line that is valid UTF-8 is UTF-8. Any other line was most likely
// written on Windows in a legacy 8-bit code page, and is read in the
// system's legacy code page (systemLegacyCodePage(), document/CodePage.h):
// on Linux the one that goes with the user's locale (Windows-1252 where
// nothing better is known), on Windows the ANSI code page. In a single-byte
// code page every byte then stands for a character, so nothing turns into
// replacement characters on screen or on its way to another program.

// The Windows code page that 8-bit text of a user of `locale` is most
// likely in, by the name document/CodePage.h converts ("windows-1251" for
// Russian, "Shift_JIS" for Japanese, ...); "windows-1252" when the
// language tells nothing better.
QByteArray legacyCodePageFor(const QLocale &locale);

// The code page of this process: systemLegacyCodePage(), chosen at the
// first use.
QByteArray legacyCodePage();

// The text of an item's bytes: UTF-8 when they are valid UTF-8, else in
// `codePage` (by default legacyCodePage()).
QString decodeItemText(QByteArrayView bytes);
QString decodeItemText(QByteArrayView bytes, const QByteArray &codePage);

// Whether every byte is ASCII (below 0x80).
bool isAscii(QByteArrayView bytes);

// The first `length` characters of decodeItemText(bytes) (all of them when
// there are fewer), decoding only the bytes they take: what a view shows of
// an item of megabytes.
QString decodeItemTextStart(QByteArrayView bytes, qsizetype length);

// An item's text as a question or a menu names it: on one line, and no
// longer than `most` characters (code points).
//   - Line breaks (CR LF, LF, CR, and the other Unicode ones) show as
//     U+21B5 "↵", tabs as U+2192 "→", other control characters as
//     their pictures (U+2400 on) or as U+FFFD, so that the text stays one
//     line.
//   - A longer text shows its start: the whole characters as the user sees
//     them (a letter with its combining marks, a surrogate pair, an emoji
//     sequence) that end within the first `most` code points. `cut` says
//     whether it is only the start.
// Only the bytes of that start are decoded, however long the item; the
// whole of it is looked at once, for its encoding.
struct ShortItemText
{
    QString text;
    bool cut = false;
};
ShortItemText shortItemText(QByteArrayView bytes, qsizetype most);

// The number of characters (code points) in decodeItemText(bytes).
qsizetype itemTextLength(QByteArrayView bytes);

// Whether `text` is decodeItemText(bytes) (in `codePage`), found without
// decoding the bytes whole where they are UTF-8.
bool isItemText(QStringView text, QByteArrayView bytes, const QByteArray &codePage);

// The bytes of an item that held `original` once the user confirmed
// `text` in its editor:
//   - `original` itself when `text` is its text unchanged, so that an edit
//     the user did not make changes no byte;
//   - for an item in the legacy code page (not valid UTF-8), the text in
//     that code page when every character has a place there and the bytes
//     read back as `text`, so that a list stays in one encoding;
//   - otherwise UTF-8.
QByteArray encodeItemText(const QString &text, QByteArrayView original);
QByteArray encodeItemText(const QString &text, QByteArrayView original, const QByteArray &codePage);
// The same for a `text` known to differ from isItemText(original): the
// last two rules only, without comparing the whole text once more.
QByteArray encodeChangedItemText(
    const QString &text, QByteArrayView original, const QByteArray &codePage);

} // namespace tavrolin

#include "document/ListFileCommands.h"

#include "document/CodePage.h"
#include "document/FileIdentity.h"
#include "document/ItemList.h"
#include "document/ItemText.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QCoreApplication>
#include <optional>

namespace tavrolin {
namespace {

// The line end that the last line of `text` ends with; empty when no line
// of it ends.
QByteArrayView lastLineEnd(QByteArrayView text)
{
    for (qsizetype at = text.size() - 1; at >= 0; --at) {
        if (text[at] == '\r')
            return "\r";
        if (text[at] == '\n')
            return at > 0 && text[at - 1] == '\r' ? QByteArrayView("\r\n") : QByteArrayView("\n");
    }
    return {};
}

QByteArray readListFile(const QString &path)
{
    std::optional<QByteArray> contents = readRegularFile(path).takeContents();
    if (!contents)
        throw EFOpenError::forPath(path);
    return *std::move(contents);
}

EError changedMeanwhile(const QString &path)
{
    return EError(QCoreApplication::translate(
        "ListFileCommands", "The file %1 was changed by another program: the item was not added")
                      .arg(fileNameForDisplay(path)));
}

} // namespace

QString noSuchItemMessage(quint64 n, qsizetype count)
{
    const QString number = QString::number(n);
    if (count == 0)
        return QCoreApplication::translate("ListFileCommands", "no item %1: the list has no items")
            .arg(number);
    if (count == 1)
        return QCoreApplication::translate("ListFileCommands", "no item %1: the list has 1 item")
            .arg(number);
    return QCoreApplication::translate(
        "ListFileCommands", "no item %1: the list has %n items", nullptr, int(count))
        .arg(number);
}

QByteArray itemBytesForList(QByteArrayView item, bool listIsUtf8)
{
    if (listIsUtf8 || isAscii(item) || !item.isValidUtf8())
        return item.toByteArray();
    const QByteArray codePage = legacyCodePage();
    const QString text = QString::fromUtf8(item);
    if (const std::optional<QByteArray> bytes = encodeCodePage(text, codePage)) {
        // Bytes that would read back as UTF-8, or as other characters, would
        // not be this text in the list.
        if (decodeItemText(*bytes, codePage) == text)
            return *bytes;
    }
    return item.toByteArray();
}

QByteArray itemBytesForList(QByteArrayView item, const ItemList &items)
{
    if (isAscii(item) || !item.isValidUtf8())
        return item.toByteArray();
    const int count = items.Count();
    for (int i = 0; i < count; ++i) {
        if (!items.view(i).isValidUtf8())
            return itemBytesForList(item, false);
    }
    return item.toByteArray();
}

void appendItemToListFile(
    const QString &path, QByteArrayView item, const std::function<void()> &afterRead)
{
    // The version that is read: taken first, as the window does, so that a
    // change while the file is read shows up as a change afterwards.
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    const QByteArray contents = readListFile(path);

    // A NUL ends the text, as the reader has it.
    qsizetype textEnd = contents.indexOf('\0');
    if (textEnd < 0)
        textEnd = contents.size();
    const QByteArrayView text = QByteArrayView(contents).first(textEnd);
    QByteArrayView lineEnd = lastLineEnd(text);
    const bool lastLineOpen = !text.isEmpty() && text.back() != '\r' && text.back() != '\n';
    if (lineEnd.isEmpty())
        lineEnd = "\r\n";
    QByteArray tail;
    if (lastLineOpen)
        tail += lineEnd;
    tail += itemBytesForList(item, text.isValidUtf8());
    tail += lineEnd;

    if (afterRead)
        afterRead();
    // Another program's version is not written over: the file must be the
    // one that was read, in identity and in every byte (a change within the
    // clock's granularity keeps the identity).
    const std::optional<FileIdentity> now = FileIdentity::of(path);
    if (!identity || !now || *now != *identity)
        throw changedMeanwhile(path);
    const std::optional<QByteArray> again = readRegularFile(path).takeContents();
    if (!again || *again != contents)
        throw changedMeanwhile(path);

    // An empty piece would end the contents: the text of an empty file is
    // left out.
    const QByteArrayView pieces[] = {text, tail};
    int piece = text.isEmpty() ? 1 : 0;
    safeWriteFile(
        path, [&]() -> QByteArrayView { return piece < 2 ? pieces[piece++] : QByteArrayView(); });
}

} // namespace tavrolin

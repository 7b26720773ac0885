// Fuzzes the item file reader. For any bytes:
//  - the items are what the line rules give (cut at the first NUL; a line
//    ends at CR LF, a lone CR or a lone LF; a final line end adds no item),
//    so no item holds CR, LF or NUL;
//  - saving them writes each item and CR LF, and reading that file back
//    gives the same items.

#include "document/ItemList.h"
#include "platform/Errors.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The line rules, written as plainly as possible.
QByteArrayList expectedItems(QByteArray text)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    QByteArrayList items;
    qsizetype p = 0;
    while (p < text.size()) {
        qsizetype q = p;
        while (q < text.size() && text[q] != '\r' && text[q] != '\n')
            ++q;
        items << text.mid(p, q - p);
        p = q;
        if (p < text.size() && text[p] == '\r')
            ++p;
        if (p < text.size() && text[p] == '\n')
            ++p;
    }
    return items;
}

QByteArrayList itemsOf(const tavrolin::ItemList &list)
{
    QByteArrayList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Get(i);
    return out;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "itemfile fuzzer: %s\n", what);
    std::abort();
}

// One in-memory file for the input, one folder for the saves.
struct Files
{
    int input = -1;
    QString inputPath;
    QString savePath;

    Files()
    {
        input = ::memfd_create("itemfile-input", MFD_CLOEXEC);
        if (input < 0)
            fail("memfd_create failed");
        inputPath = QStringLiteral("/proc/self/fd/%1").arg(input);
        QByteArray folder = qgetenv("TMPDIR");
        if (folder.isEmpty())
            folder = "/tmp";
        folder += "/itemfile-fuzz.XXXXXX";
        if (!::mkdtemp(folder.data()))
            fail("mkdtemp failed");
        savePath = QFile::decodeName(folder) + QStringLiteral("/list.tvl");
    }
    ~Files()
    {
        QFile::remove(savePath);
        ::rmdir(QFile::encodeName(savePath.left(savePath.lastIndexOf(u'/'))).constData());
        ::close(input);
    }
    Files(const Files &) = delete;
    Files &operator=(const Files &) = delete;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Files files;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    if (::ftruncate(files.input, 0) != 0 || ::pwrite(files.input, data, size, 0) != ssize_t(size))
        fail("cannot write the input file");

    tavrolin::ItemList list;
    list.Add("before");
    list.LoadFromFile(files.inputPath);
    const QByteArrayList items = itemsOf(list);
    if (items != expectedItems(input))
        fail("the items differ from the line rules");
    for (const QByteArray &item : items) {
        if (item.contains('\r') || item.contains('\n') || item.contains('\0'))
            fail("an item holds CR, LF or NUL");
    }

    list.SaveToFile(files.savePath);
    QFile saved(files.savePath);
    if (!saved.open(QIODevice::ReadOnly))
        fail("cannot read the saved file");
    const QByteArray written = saved.readAll();
    QByteArray expected;
    for (const QByteArray &item : items)
        expected += item + "\r\n";
    if (written != expected)
        fail("the saved bytes are not each item and CR LF");

    tavrolin::ItemList again;
    again.LoadFromFile(files.savePath);
    if (itemsOf(again) != items)
        fail("reading what was written gives other items");
    return 0;
}

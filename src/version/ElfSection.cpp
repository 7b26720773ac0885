/*
 * Finds one named section in an ELF file and returns its bytes. readElfSection() opens the file,
 * locates the section header table, loads the table of section names and then compares names
 * header by header. All reads go through ElfFile, whose readHeader() must succeed first because it
 * sets the class and byte order that the other reads depend on. A read that fails ends the search
 * without a result.
 */
#include "version/ElfSection.h"

#include "platform/FileDescriptor.h"
#include "platform/FileName.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {
namespace {

// Reads fields of an ELF file of either class and byte order, with every
// read checked against the file's size.
class ElfFile
{
public:
    explicit ElfFile(QFile &file)
        : m_file(file)
        , m_size(file.size())
    { }

    bool readHeader()
    {
        QByteArray ident;
        // The literal is in two pieces because E is a hex digit and would otherwise become part of
        // the \x7f escape.
        if (!read(0, 16, ident)
            || !ident.startsWith("\x7f"
                                 "ELF"))
            return false;
        // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is the byte order, 1 for
        // little-endian and 2 for big-endian.
        const int elfClass = ident[4];
        const int data = ident[5];
        if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
            return false;
        m_64 = elfClass == 2;
        m_bigEndian = data == 2;
        return true;
    }

    bool is64() const { return m_64; }
    qint64 size() const { return m_size; }

    bool read(qint64 offset, qint64 length, QByteArray &out)
    {
        // Compares by subtraction, since offset + length could overflow for values taken from a
        // damaged file.
        if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset)
            return false;
        if (!m_file.seek(offset))
            return false;
        out = m_file.read(length);
        return out.size() == length;
    }

    // An unsigned field of `width` bytes (2, 4 or 8) at `offset`.
    bool field(qint64 offset, int width, quint64 &value)
    {
        QByteArray bytes;
        if (!read(offset, width, bytes))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i) {
            // Takes the most significant byte first: the little-endian bytes 34 12 are visited as
            // index 1, then 0, and give 0x1234.
            const int index = m_bigEndian ? i : width - 1 - i;
            value = value << 8 | quint8(bytes[index]);
        }
        return true;
    }

    // An address-sized field: 4 bytes in a 32-bit file, 8 in a 64-bit one.
    bool word(qint64 offset, quint64 &value) { return field(offset, m_64 ? 8 : 4, value); }

private:
    QFile &m_file;
    qint64 m_size = 0;
    bool m_64 = false;
    bool m_bigEndian = false;
};

struct SectionHeader
{
    quint64 name = 0;
    quint64 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint64 link = 0;
};

// A section of this type occupies no space in the file, so it has no contents to read.
constexpr quint64 SHT_NOBITS = 8;
constexpr quint64 SHN_XINDEX = 0xFFFF;

// Two address-sized fields lie between type and offset, which is why the positions differ by
// class: 8 + 2 * 4 = 16 or 8 + 2 * 8 = 24.
bool readSectionHeader(ElfFile &elf, qint64 at, SectionHeader &header)
{
    // Field offsets within a section header (32-bit, 64-bit).
    const bool b64 = elf.is64();
    return elf.field(at + 0, 4, header.name) && elf.field(at + 4, 4, header.type)
        && elf.word(at + (b64 ? 24 : 16), header.offset)
        && elf.word(at + (b64 ? 32 : 20), header.size)
        && elf.field(at + (b64 ? 40 : 24), 4, header.link);
}

bool sectionContents(ElfFile &elf, const SectionHeader &header, qint64 maxSize, QByteArray &out)
{
    // The limits are tested while the values are still unsigned, so that a huge offset cannot turn
    // negative in the casts below.
    if (header.type == SHT_NOBITS || header.size > quint64(maxSize)
        || header.offset > quint64(elf.size()))
        return false;
    return elf.read(qint64(header.offset), qint64(header.size), out);
}

} // namespace

std::optional<QByteArray> readElfSection(
    const QString &path, const QByteArray &name, qint64 maxSize)
{
    // Only regular files: opening a FIFO would block, a device never ends.
    FileDescriptor fd(::open(fileNameToBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st
    {
    };
    QFile file;
    // fstat() examines the descriptor already opened, so the check and the later reads concern the
    // same file. Ownership moves to the QFile only after its open() has succeeded.
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    fd.release(); // the QFile closes it now

    ElfFile elf(file);
    if (!elf.readHeader())
        return std::nullopt;

    const bool b64 = elf.is64();
    quint64 shoff = 0;
    quint64 shentsize = 0;
    quint64 shnum = 0;
    quint64 shstrndx = 0;
    if (!elf.word(b64 ? 0x28 : 0x20, shoff) || !elf.field(b64 ? 0x3A : 0x2E, 2, shentsize)
        || !elf.field(b64 ? 0x3C : 0x30, 2, shnum) || !elf.field(b64 ? 0x3E : 0x32, 2, shstrndx))
        return std::nullopt;
    // The size of a section header in each class. Larger entries are accepted, with shentsize as
    // the step from one to the next.
    const quint64 minEntry = b64 ? 64 : 40;
    if (shoff == 0 || shoff > quint64(elf.size()) || shentsize < minEntry)
        return std::nullopt;

    // Many sections: the real count and string-table index are kept in
    // section header 0.
    SectionHeader first;
    if (!readSectionHeader(elf, qint64(shoff), first))
        return std::nullopt;
    if (shnum == 0)
        shnum = first.size;
    if (shstrndx == SHN_XINDEX)
        shstrndx = first.link;
    const quint64 room = quint64(elf.size()) - shoff;
    // Dividing avoids an overflowing product and keeps every header inside the file: with 640
    // bytes of room and 64-byte entries, at most 10 sections pass.
    if (shnum == 0 || shnum > room / shentsize || shstrndx >= shnum)
        return std::nullopt;

    SectionHeader strings;
    QByteArray names;
    if (!readSectionHeader(elf, qint64(shoff + shstrndx * shentsize), strings)
        || !sectionContents(elf, strings, maxSize, names))
        return std::nullopt;

    // Section 0 is the reserved entry and has no name to compare.
    for (quint64 i = 1; i < shnum; ++i) {
        SectionHeader header;
        if (!readSectionHeader(elf, qint64(shoff + i * shentsize), header))
            return std::nullopt;
        // A name outside the string table rules out this section only; the search goes on.
        if (header.name >= quint64(names.size()))
            continue;
        const qsizetype start = qsizetype(header.name);
        const qsizetype end = names.indexOf('\0', start);
        if (end < 0 || QByteArrayView(names).sliced(start, end - start) != name)
            continue;
        QByteArray contents;
        // The first section with the right name decides: if it cannot be read, later ones are not
        // tried.
        if (!sectionContents(elf, header, maxSize, contents))
            return std::nullopt;
        return contents;
    }
    return std::nullopt;
}

} // namespace tavrolin

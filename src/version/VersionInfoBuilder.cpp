/*
 * Writes the version block that VersionInfo reads, as a tree of nested nodes. build() describes
 * the tree with callbacks: node() writes a header, key and value and then calls back for the
 * children, and appendChild() pads the parent and tells each child its offset in the block. Every
 * node is assembled in a byte array of its own, so this offset must be handed down for the padding
 * to come out right.
 */
#include "version/VersionInfoBuilder.h"

#include <stdexcept>

namespace tavrolin {
namespace {

// The type decides how a reader takes the value length: as bytes for Binary, as UTF-16 units for
// Text.
enum NodeType : quint16 { Binary = 0, Text = 1 };

void putU16(QByteArray &out, quint16 value)
{
    // Low byte first: 0x04E4 is written as E4 04.
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void putU32(QByteArray &out, quint32 value)
{
    putU16(out, quint16(value & 0xFFFF));
    putU16(out, quint16(value >> 16));
}

void putText(QByteArray &out, const QString &text)
{
    for (const QChar c : text)
        putU16(out, c.unicode());
    putU16(out, 0);
}

// Pads so that the next byte starts on a 4-byte boundary of the block; a
// node is always written at its final offset (`base` is where `out` starts
// within the block), so the alignment is that of the whole block.
void align(QByteArray &out, qsizetype base)
{
    // With base 92 and 38 bytes written, the position is 130, and two zero bytes bring it to 132.
    while ((base + out.size()) % 4 != 0)
        out.append('\0');
}

// Writes one node at block offset `base`. The children are written by
// `writeChildren(out, base)` after the value, each on a 4-byte boundary.
template <typename Children>
QByteArray node(qsizetype base, const QString &key, NodeType type, quint16 valueLength,
    const QByteArray &value, Children &&writeChildren)
{
    QByteArray out;
    // The length is known only when the children are in place.
    putU16(out, 0); // length, patched below
    putU16(out, valueLength);
    putU16(out, type);
    putText(out, key);
    align(out, base);
    out.append(value);
    writeChildren(out, base);
    // Must come before the patching, which would silently drop the higher bits. The root passes
    // through here too, so a whole block has at most 65535 bytes.
    if (out.size() > 0xFFFF)
        throw std::length_error("version block node too long");
    // Low byte first again: a length of 300 is stored as 2C 01.
    out[0] = char(out.size() & 0xFF);
    out[1] = char(out.size() >> 8);
    return out;
}

void appendChild(QByteArray &out, qsizetype base, const auto &makeChild)
{
    // The padding goes into the parent before the child's offset is taken. It therefore counts in
    // the parent's length and not in the child's, and none follows the last child.
    align(out, base);
    out.append(makeChild(base + out.size()));
}

const auto noChildren = [](QByteArray &, qsizetype) {};

} // namespace

void VersionInfoBuilder::addStringTable(const QString &name, const Strings &strings)
{
    m_tables.append({name, strings});
}

QByteArray VersionInfoBuilder::build() const
{
    // Stays empty without fixed information, and the root then has a value length of 0.
    QByteArray fixed;
    if (m_fixed) {
        const FixedFileInfo &f = *m_fixed;
        // Thirteen words, 52 bytes, in the order in which VersionInfo::fromBlock() reads them
        // back.
        for (quint32 word : {f.signature, f.structVersion, f.fileVersionMS, f.fileVersionLS,
                 f.productVersionMS, f.productVersionLS, f.fileFlagsMask, f.fileFlags, f.fileOS,
                 f.fileType, f.fileSubtype, f.fileDateMS, f.fileDateLS})
            putU32(fixed, word);
    }

    const auto children = [this](QByteArray &out, qsizetype base) {
        if (!m_tables.isEmpty()) {
            appendChild(out, base, [this](qsizetype at) {
                return node(at, QStringLiteral("StringFileInfo"), Text, 0, {},
                    [this](QByteArray &sfi, qsizetype sfiBase) {
                        for (const auto &table : m_tables) {
                            appendChild(sfi, sfiBase, [&table](qsizetype tableAt) {
                                return node(tableAt, table.first, Text, 0, {},
                                    [&table](QByteArray &st, qsizetype stBase) {
                                        for (const auto &[key, value] : table.second) {
                                            appendChild(st, stBase, [&](qsizetype stringAt) {
                                                QByteArray text;
                                                putText(text, value);
                                                // The value length of a text node counts
                                                // UTF-16 units with the terminating NUL.
                                                const auto units = quint16(value.size() + 1);
                                                // The value "1.0" counts as 4 units and takes 8
                                                // bytes. A value too long for the 16-bit count also
                                                // makes the node too long, so node() throws before a
                                                // wrapped count can get into a block.
                                                return node(
                                                    stringAt, key, Text, units, text, noChildren);
                                            });
                                        }
                                    });
                            });
                        }
                    });
            });
        }
        // A list that was set but is empty still gets its nodes, with a value of no bytes.
        if (m_translations) {
            appendChild(out, base, [this](qsizetype at) {
                return node(at, QStringLiteral("VarFileInfo"), Text, 0, {},
                    [this](QByteArray &vfi, qsizetype vfiBase) {
                        appendChild(vfi, vfiBase, [this](qsizetype varAt) {
                            QByteArray list;
                            for (const VersionTranslation &t : *m_translations) {
                                putU16(list, t.language);
                                putU16(list, t.codePage);
                            }
                            // A binary value is counted in bytes, four for each translation.
                            return node(varAt, QStringLiteral("Translation"), Binary,
                                quint16(list.size()), list, noChildren);
                        });
                    });
            });
        }
    };
    // The root starts at 0, so the offsets passed down are offsets in the block. The first child
    // begins at 40 + 52 = 92 with fixed information and at 40 without.
    return node(
        0, QStringLiteral("VS_VERSION_INFO"), Binary, quint16(fixed.size()), fixed, children);
}

} // namespace tavrolin

/*
 * Turns the raw bytes of a version block into a VersionInfo and answers look-ups on it.
 * fromBlock() walks the tree of nodes from the root: parseNode() locates one node and clips it to
 * its parent, forEachChild() steps through the children, and BlockReader checks the bounds of the
 * reads. The results land in the fixed part, the translation list and the string tables.
 * stringTableName() then picks a table from the translations, and stringValue() and
 * productVersionText() build on that choice.
 */
#include "version/VersionInfo.h"

#include <algorithm>

namespace tavrolin {
namespace {

// A read-only view of the block with checked little-endian reads.
class BlockReader
{
public:
    // Holds a view and no copy, so the block's bytes must outlive the reader.
    explicit BlockReader(QByteArrayView block)
        : m_block(block)
    { }

    qsizetype size() const { return m_block.size(); }

    bool u16(qsizetype at, quint16 &value) const
    {
        if (at < 0 || at + 2 > m_block.size())
            return false;
        // The quint8 casts keep a byte of 0x80 or more from being sign-extended where char is
        // signed. Bytes E4 04 give 0x04E4.
        value = quint16(quint8(m_block[at]) | quint8(m_block[at + 1]) << 8);
        return true;
    }

    bool u32(qsizetype at, quint32 &value) const
    {
        quint16 low = 0;
        quint16 high = 0;
        if (!u16(at, low) || !u16(at + 2, high))
            return false;
        value = quint32(low) | quint32(high) << 16;
        return true;
    }

    // A NUL-terminated UTF-16 text starting at `at` and ending before `end`;
    // `next` receives the offset after the NUL (or `end` when there is none).
    QString text(qsizetype at, qsizetype end, qsizetype &next) const
    {
        QString result;
        quint16 unit = 0;
        // Takes whole units only, so an odd last byte before `end` is left out.
        while (at + 2 <= end && u16(at, unit)) {
            at += 2;
            if (unit == 0) {
                next = at;
                return result;
            }
            result.append(QChar(unit));
        }
        next = end;
        return result;
    }

private:
    QByteArrayView m_block;
};

qsizetype aligned(qsizetype offset)
{
    // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40.
    return (offset + 3) & ~qsizetype(3);
}

// One node of the block, as located by parseNode().
struct Node
{
    QString key;
    quint16 type = 0;
    qsizetype valueStart = 0;
    qsizetype valueSize = 0; // bytes, clipped to the node
    qsizetype childrenStart = 0;
    qsizetype end = 0;
};

// Locates the node at `at`, which must lie within [at, limit). Returns false
// for a node that cannot be a node (too short or longer than its parent).
bool parseNode(const BlockReader &reader, qsizetype at, qsizetype limit, Node &node)
{
    quint16 length = 0;
    quint16 valueLength = 0;
    if (!reader.u16(at, length) || !reader.u16(at + 2, valueLength)
        || !reader.u16(at + 4, node.type))
        return false;
    // A length must cover its own six header bytes. This also makes forEachChild() advance with
    // every node it accepts, so a zero length ends the walk instead of repeating it.
    if (length < 6 || at + length > limit)
        return false;
    node.end = at + length;
    qsizetype afterKey = node.end;
    node.key = reader.text(at + 6, node.end, afterKey);
    // Padding after the key can pass the end of a node without a value. Holding the start at the
    // end keeps the size below from going negative.
    node.valueStart = std::min(aligned(afterKey), node.end);
    // A text node counts its value in UTF-16 units, a binary node in bytes.
    const qsizetype wanted = node.type == 1 ? qsizetype(valueLength) * 2 : qsizetype(valueLength);
    node.valueSize = std::min(wanted, node.end - node.valueStart);
    // For a root with the 52-byte fixed part, the key ends at 38, the value runs from 40 to 92 and
    // the children start at 92.
    node.childrenStart = std::min(aligned(node.valueStart + node.valueSize), node.end);
    return true;
}

// Calls `visit(child)` for each child node of `parent`, stopping at the
// first one that is damaged.
template <typename Visit>
void forEachChild(const BlockReader &reader, const Node &parent, Visit &&visit)
{
    qsizetype at = parent.childrenStart;
    Node child;
    while (at < parent.end && parseNode(reader, at, parent.end, child)) {
        visit(child);
        // A child may end off a 4-byte boundary, and its sibling starts at the next one: after an
        // end at 94 comes a start at 96.
        at = aligned(child.end);
    }
}

QString hex4(quint16 value)
{
    // number() gives lower case without leading zeros, so 0x04E4 goes from "4e4" to "04e4" and
    // then "04E4".
    return QString::number(value, 16).rightJustified(4, u'0').toUpper();
}

const QString defaultTableName = QStringLiteral("040904E4");

} // namespace

VersionInfo VersionInfo::fromBlock(QByteArrayView block)
{
    VersionInfo info;
    const BlockReader reader(block);
    Node root;
    if (!parseNode(reader, 0, reader.size(), root) || root.key != u"VS_VERSION_INFO")
        return info;
    // Set once the root is recognised, so a block with a damaged fixed part or damaged children
    // still counts, with whatever could be read.
    info.m_hasVersionInfo = true;

    if (root.valueSize >= FixedFileInfo::Size) {
        FixedFileInfo fixed;
        // The pointers must stand in the order of the words in the block.
        quint32 *const words[] = {&fixed.signature, &fixed.structVersion, &fixed.fileVersionMS,
            &fixed.fileVersionLS, &fixed.productVersionMS, &fixed.productVersionLS,
            &fixed.fileFlagsMask, &fixed.fileFlags, &fixed.fileOS, &fixed.fileType,
            &fixed.fileSubtype, &fixed.fileDateMS, &fixed.fileDateLS};
        qsizetype at = root.valueStart;
        for (quint32 *word : words) {
            // The result needs no check: the size test above covers all 13 words, and a node's
            // value lies within the block.
            reader.u32(at, *word);
            at += 4;
        }
        if (fixed.signature == FixedFileInfo::Signature)
            info.m_fixed = fixed;
    }

    forEachChild(reader, root, [&](const Node &section) {
        if (section.key == u"StringFileInfo") {
            forEachChild(reader, section, [&](const Node &table) {
                // Upper case matches what hex4() produces. The reference stays valid because only
                // the inner hash grows meanwhile. Tables of the same name merge, and a repeated
                // key keeps its last value.
                QHash<QString, QString> &strings = info.m_tables[table.key.toUpper()];
                forEachChild(reader, table, [&](const Node &string) {
                    qsizetype next = 0;
                    strings.insert(string.key,
                        reader.text(string.valueStart, string.valueStart + string.valueSize, next));
                });
            });
        } else if (section.key == u"VarFileInfo") {
            forEachChild(reader, section, [&](const Node &var) {
                // The first list with entries wins; an empty one does not stop a later one from
                // being read.
                if (var.key != u"Translation" || !info.m_translations.isEmpty())
                    return;
                for (qsizetype at = var.valueStart; at + 4 <= var.valueStart + var.valueSize;
                     at += 4) {
                    VersionTranslation t;
                    reader.u16(at, t.language);
                    reader.u16(at + 2, t.codePage);
                    info.m_translations.append(t);
                }
            });
        }
    });
    return info;
}

QString VersionInfo::stringTableName() const
{
    if (!m_hasVersionInfo)
        return {};
    if (m_translations.isEmpty())
        return defaultTableName;
    // Only the first entry counts, even if the block has no table of that name; stringValue() then
    // finds nothing.
    return hex4(m_translations.first().language) + hex4(m_translations.first().codePage);
}

QString VersionInfo::stringValue(const QString &key) const
{
    const auto table = m_tables.constFind(stringTableName());
    if (table == m_tables.constEnd())
        return {};
    return table->value(key);
}

QString VersionInfo::productVersionText() const
{
    if (!m_hasVersionInfo)
        return {};
    const QString text = stringValue(QStringLiteral("ProductVersion"));
    if (!text.isEmpty() || !m_fixed)
        return text;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m_fixed->productVersionMS >> 16)
        .arg(m_fixed->productVersionMS & 0xFFFF)
        .arg(m_fixed->productVersionLS >> 16)
        .arg(m_fixed->productVersionLS & 0xFFFF);
}

} // namespace tavrolin

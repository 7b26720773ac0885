#pragma once

#include "version/FixedFileInfo.h"
#include "version/VersionTranslation.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tavrolin {

// Writes a version block: a root node "VS_VERSION_INFO" holding the fixed
// information, a "StringFileInfo" node with one node per string table, and
// a "VarFileInfo" node with the "Translation" list. Every node is
//   u16 length, u16 value length, u16 type (0 binary, 1 text),
//   a NUL-terminated UTF-16LE key, padding to 4 bytes, the value,
//   padding to 4 bytes, the children;
// offsets are aligned relative to the start of the block, and a node's
// length counts everything up to the end of its last child.
//
// The build program uses it to embed the program's block; tests use it to
// build blocks with particular defects.
class VersionInfoBuilder
{
public:
    using Strings = QList<QPair<QString, QString>>;

    void setFixedInfo(const FixedFileInfo &info) { m_fixed = info; }
    void clearFixedInfo() { m_fixed.reset(); }

    // Adds a string table named e.g. "040904E4", with its strings in order.
    void addStringTable(const QString &name, const Strings &strings);

    // The translation list; without a call no "VarFileInfo" node is written.
    void setTranslations(const QList<VersionTranslation> &translations)
    {
        m_translations = translations;
    }

    // Throws std::length_error when a node would exceed the 16-bit lengths.
    QByteArray build() const;

private:
    std::optional<FixedFileInfo> m_fixed;
    QList<QPair<QString, Strings>> m_tables;
    std::optional<QList<VersionTranslation>> m_translations;
};

} // namespace tavrolin

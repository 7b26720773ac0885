#pragma once

#include "version/FixedFileInfo.h"
#include "version/VersionTranslation.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavrolin {

// The version information that a program file carries: a version block
// (fixed versions, a translation list and string tables, in the layout that
// VersionInfoBuilder writes), kept in the ELF section ".tavrolin_version" on
// Linux and as the VERSIONINFO resource on Windows.
//
// Reading never fails: a missing, unreadable, truncated or malformed file
// or block gives an object without version information, whose texts are
// all empty.
class VersionInfo
{
public:
    // The ELF section that holds the block (Linux).
    static inline constexpr char SectionName[] = ".tavrolin_version";

    // Reads the version block of the program file at `path`.
    static VersionInfo fromFile(const QString &path);
    // Parses a version block held in memory.
    static VersionInfo fromBlock(QByteArrayView block);

    bool hasVersionInfo() const { return m_hasVersionInfo; }
    const std::optional<FixedFileInfo> &fixedInfo() const { return m_fixed; }
    const QList<VersionTranslation> &translations() const { return m_translations; }

    // The string table used for look-ups: the first translation entry written
    // as language and code page in four upper-case hex digits each
    // ("040904E4"), or "040904E4" when the translation list is missing or
    // empty. Empty without version information.
    QString stringTableName() const;

    // The string `key` of the chosen string table; empty when it is missing.
    QString stringValue(const QString &key) const;

    // The "ProductVersion" string when it is present and not empty, otherwise
    // the fixed product version written "a.b.c.d"; empty without version
    // information.
    QString productVersionText() const;

private:
    bool m_hasVersionInfo = false;
    std::optional<FixedFileInfo> m_fixed;
    QList<VersionTranslation> m_translations;
    // table name (upper case) -> key -> value
    QHash<QString, QHash<QString, QString>> m_tables;
};

} // namespace tavrolin

// tavrolin_versiongen <description> <output.cpp>
//
// Turns the version description that the build writes (one setting a line,
// UTF-8) into a C++ source holding the version block in the ELF section
// ".tavrolin_version" of the program it is linked into:
//
//   fileversion 1.2.3.4
//   productversion 1.2.3.4
//   flagsmask 0x3F | flags 0 | os 4 | type 1 | subtype 0 | date 0
//   translation 0409 04E4
//   table 040904E4
//   string ProductVersion=1.2
//
// (cmake/TavrolinVersionInfo.cmake writes it, with the project's version.)

#include "version/VersionInfo.h"
#include "version/VersionInfoBuilder.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <tuple>

using namespace tavrolin;

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

quint32 number(const QString &text, int base = 0)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, base);
    if (!ok)
        fail(QStringLiteral("not a number: %1").arg(text));
    return value;
}

quint16 half(const QString &text, int base = 0)
{
    const quint32 value = number(text, base);
    if (value > 0xFFFF)
        fail(QStringLiteral("more than 16 bits: %1").arg(text));
    return quint16(value);
}

// "a.b.c.d" -> {a << 16 | b, c << 16 | d}
QPair<quint32, quint32> version(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        fail(QStringLiteral("not a four-part version: %1").arg(text));
    return {quint32(half(parts[0], 10)) << 16 | half(parts[1], 10),
        quint32(half(parts[2], 10)) << 16 | half(parts[3], 10)};
}

QByteArray generate(const QString &descriptionPath)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(descriptionPath));

    FixedFileInfo fixed;
    QList<VersionTranslation> translations;
    QList<QPair<QString, VersionInfoBuilder::Strings>> tables;
    bool hasTranslations = false;

    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype space = line.indexOf(u' ');
        const QString word = line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        if (word == u"fileversion") {
            std::tie(fixed.fileVersionMS, fixed.fileVersionLS) = version(rest);
        } else if (word == u"productversion") {
            std::tie(fixed.productVersionMS, fixed.productVersionLS) = version(rest);
        } else if (word == u"flagsmask") {
            fixed.fileFlagsMask = number(rest);
        } else if (word == u"flags") {
            fixed.fileFlags = number(rest);
        } else if (word == u"os") {
            fixed.fileOS = number(rest);
        } else if (word == u"type") {
            fixed.fileType = number(rest);
        } else if (word == u"subtype") {
            fixed.fileSubtype = number(rest);
        } else if (word == u"date") {
            const quint64 date = rest.toULongLong(nullptr, 0);
            fixed.fileDateMS = quint32(date >> 32);
            fixed.fileDateLS = quint32(date & 0xFFFFFFFFu);
        } else if (word == u"translation") {
            hasTranslations = true;
            const QStringList pair = rest.split(u' ', Qt::SkipEmptyParts);
            if (pair.size() != 2)
                fail(QStringLiteral("translation needs a language and a code page: %1").arg(line));
            translations.append({half(pair[0], 16), half(pair[1], 16)});
        } else if (word == u"table") {
            tables.append({rest, {}});
        } else if (word == u"string") {
            const qsizetype equals = rest.indexOf(u'=');
            if (tables.isEmpty() || equals <= 0)
                fail(QStringLiteral("a string needs a table and a key: %1").arg(line));
            tables.last().second.append({rest.left(equals), rest.mid(equals + 1)});
        } else {
            fail(QStringLiteral("unknown setting: %1").arg(line));
        }
    }

    VersionInfoBuilder builder;
    builder.setFixedInfo(fixed);
    for (const auto &table : tables)
        builder.addStringTable(table.first, table.second);
    if (hasTranslations)
        builder.setTranslations(translations);
    const QByteArray block = builder.build();

    // The block must read back as written.
    const VersionInfo check = VersionInfo::fromBlock(block);
    if (!check.hasVersionInfo() || check.fixedInfo() != std::optional<FixedFileInfo>(fixed))
        fail(QStringLiteral("the version block does not read back"));

    QByteArray out;
    out += "// Generated from the version description by tavrolin_versiongen. Do not edit.\n"
           "// The program's version block, in a section of its own so that it can be\n"
           "// found in the program file.\n\n"
           "#if defined(__ELF__)\n"
           "namespace {\n\n"
           "[[gnu::used, gnu::section(\"";
    out += VersionInfo::SectionName;
    out += "\"), gnu::aligned(4)]]\n"
           "const unsigned char tavrolinVersionBlock[";
    out += QByteArray::number(block.size());
    out += "] = {";
    for (qsizetype i = 0; i < block.size(); ++i) {
        out += (i % 12 == 0) ? "\n    " : " ";
        out += "0x" + QByteArray::number(quint8(block[i]), 16).rightJustified(2, '0') + ',';
    }
    out += "\n};\n\n} // namespace\n#endif\n";
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: tavrolin_versiongen <description> <output.cpp>\n", stderr);
        return 2;
    }
    try {
        const QByteArray source = generate(QString::fromLocal8Bit(argv[1]));
        QSaveFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.commit())
            fail(QStringLiteral("cannot write %1").arg(QString::fromLocal8Bit(argv[2])));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tavrolin_versiongen: %s\n", error.what());
        return 1;
    }
    return 0;
}

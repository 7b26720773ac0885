/*
 * Converts a settings file between its text and the key held in memory, in both directions.
 * Reading splits the text into line views, checks the header, then takes one key line and its
 * value lines; small helpers decode quoted text and hex digits and report failure through an empty
 * optional, which the parser passes on, so a single malformed line rejects the whole text. Writing
 * picks the most readable form that keeps a value's type and bytes, and wraps long hex lists in
 * the way the reader joins them. Nothing is shared between calls.
 */
#include "settings/RegFile.h"

#include <QHash>
#include <QList>

namespace tavrolin::regfile {
namespace {

// Wrapping depends on the byte count, not the column, so the first line of a list is longer by its
// name and prefix.
constexpr int BytesPerHexLine = 25;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only the view shrinks; the bytes stay in the caller's buffer, which must outlive the result.
QByteArrayView trimRight(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

QByteArrayView trimLeft(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    return s;
}

// The digit's value from 0 to 15, or -1 for any other character; callers must test for the
// negative before shifting it into a number.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to 8 hex digits, nothing else.
std::optional<std::uint32_t> parseHex32(QByteArrayView s)
{
    // Eight digits fill 32 bits exactly, so the limit keeps the shifts below from losing high
    // digits.
    if (s.isEmpty() || s.size() > 8)
        return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up by four bits: "2a" gives 2, then 2 * 16 + 10 = 42.
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

// The size test comes first because first() needs a view at least as long as the prefix.
bool startsWithNoCase(QByteArrayView s, QByteArrayView prefix)
{
    return s.size() >= prefix.size()
        && s.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// A double-quoted text at the start of `s`, with \\ and \" as its only
// escapes. On success `rest` is what follows the closing quote.
std::optional<QByteArray> parseQuoted(QByteArrayView s, QByteArrayView &rest)
{
    if (s.isEmpty() || s.front() != '"')
        return std::nullopt;
    QByteArray out;
    for (qsizetype i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            rest = s.sliced(i + 1);
            return out;
        }
        if (c == '\\') {
            if (i + 1 >= s.size())
                return std::nullopt;
            // Stepping over the escaped character here keeps an escaped quote from being taken for
            // the closing one.
            const char next = s[++i];
            if (next != '\\' && next != '"')
                return std::nullopt;
            out.append(next);
        } else {
            out.append(c);
        }
    }
    return std::nullopt; // unterminated
}

// "xx,xx,..." (blanks allowed around each byte); the empty text is no bytes.
std::optional<QByteArray> parseHexBytes(QByteArrayView s)
{
    QByteArray out;
    s = trimLeft(trimRight(s));
    if (s.isEmpty())
        return out;
    // Unspaced bytes take three characters each except the last: "01,02,03" has 8, and 8 / 3 + 1 =
    // 3.
    out.reserve(s.size() / 3 + 1);
    while (true) {
        const qsizetype comma = s.indexOf(',');
        const QByteArrayView token = trimLeft(trimRight(comma < 0 ? s : s.first(comma)));
        // An empty token fails here too, so a doubled or trailing comma rejects the list.
        if (token.size() != 2)
            return std::nullopt;
        const int hi = hexDigit(token[0]);
        const int lo = hexDigit(token[1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.append(static_cast<char>((hi << 4) | lo));
        if (comma < 0)
            return out;
        s = s.sliced(comma + 1);
    }
}

bool hasControlChar(QByteArrayView s)
{
    for (char c : s) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return true;
    }
    return false;
}

// The inverse of parseQuoted: it escapes the same two characters that parseQuoted accepts after a
// backslash.
QByteArray quote(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.append('\\');
        out.append(c);
    }
    out.append('"');
    return out;
}

// A REG_SZ that is plain text with exactly one terminating zero byte is
// written as a quoted string; anything else as hex(1) so that it keeps
// its bytes.
bool isQuotableString(const QByteArray &data)
{
    // Empty data has no terminator and so goes out as "hex(1):", while a lone zero byte is the
    // empty string "". Quoted text read with a tab in it is also written back as hex, with the
    // same bytes.
    if (data.isEmpty() || data.back() != '\0')
        return false;
    const QByteArrayView text(data.constData(), data.size() - 1);
    return !text.contains('\0') && !hasControlChar(text);
}

// The type is written in hexadecimal because parse reads it back with parseHex32: type 16 becomes
// "hex(10):".
void appendHex(QByteArray &out, std::uint32_t type, const QByteArray &data)
{
    if (type == REG_BINARY)
        out.append("hex:");
    else
        out.append("hex(" + QByteArray::number(type, 16) + "):");
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0) {
            out.append(',');
            // The comma is already written, so it stays before the backslash and still separates
            // the bytes once parse has joined the lines. With 26 bytes, the break falls before the
            // last one.
            if (i % BytesPerHexLine == 0)
                out.append("\\\n  ");
        }
        const auto b = static_cast<unsigned char>(data[i]);
        out.append("0123456789abcdef"[b >> 4]);
        out.append("0123456789abcdef"[b & 0xf]);
    }
}

} // namespace

std::optional<RegKeyData> parse(QByteArrayView text)
{
    if (text.size() > MaxFileSize)
        return std::nullopt;

    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The loop runs one step past the last character so that a final line without a newline is
        // collected as well.
        if (i == text.size() || text[i] == '\n') {
            QByteArrayView line = text.sliced(start, i - start);
            if (line.endsWith('\r'))
                line.chop(1);
            // A newline at the very end does not add an extra empty line.
            if (i < text.size() || !line.isEmpty())
                lines.append(line);
            start = i + 1;
        }
    }

    if (lines.isEmpty())
        return std::nullopt;
    QByteArrayView header = lines.front();
    if (header.startsWith("\xEF\xBB\xBF"))
        header = header.sliced(3);
    if (trimRight(header) != "REGEDIT4")
        return std::nullopt;

    RegKeyData key;
    // Where each name stands in key.values, by its ASCII-lower-case form
    // (names compare without regard to ASCII case): a name given twice
    // keeps its first place and takes the later value, as RegKeyData::set
    // does, without a search of the values read so far for every line.
    QHash<QByteArray, qsizetype> places;
    bool sawKey = false;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        // Only the right side is trimmed: an indented key, value or comment line is rejected.
        const QByteArrayView line = trimRight(lines[n]);
        if (line.isEmpty() || line.front() == ';')
            continue;

        if (line.front() == '[') {
            // The minimum of three characters leaves at least one between the brackets, so
            // inner.front() below has something to read. A second key line is refused.
            if (sawKey || line.size() < 3 || line.back() != ']')
                return std::nullopt;
            const QByteArrayView inner = line.sliced(1, line.size() - 2);
            if (inner.front() == '-' || inner.contains('[') || inner.contains(']')
                || hasControlChar(inner))
                return std::nullopt;
            key.key = inner.toByteArray();
            sawKey = true;
            continue;
        }
        if (!sawKey)
            return std::nullopt;

        RegValue value;
        QByteArrayView rest;
        if (line.front() == '@') {
            rest = line.sliced(1);
        } else {
            // An empty quoted name gives the same value as "@", and serialize writes it as "@".
            const std::optional<QByteArray> name = parseQuoted(line, rest);
            if (!name || hasControlChar(*name))
                return std::nullopt;
            value.name = *name;
        }
        rest = trimLeft(rest);
        if (rest.isEmpty() || rest.front() != '=')
            return std::nullopt;
        rest = trimLeft(rest.sliced(1));

        if (rest.startsWith('"')) {
            QByteArrayView after;
            const std::optional<QByteArray> textValue = parseQuoted(rest, after);
            if (!textValue || !trimLeft(after).isEmpty())
                return std::nullopt;
            value.type = REG_SZ;
            value.data = *textValue;
            // The stored data includes the terminating zero byte, which serialize leaves out again
            // when quoting.
            value.data.append('\0');
        } else if (startsWithNoCase(rest, "dword:")) {
            const std::optional<std::uint32_t> number = parseHex32(rest.sliced(6));
            if (!number)
                return std::nullopt;
            value.type = REG_DWORD;
            value.data.resize(4);
            // Lowest byte first: 0000002a is stored as 2a 00 00 00.
            for (int b = 0; b < 4; ++b)
                value.data[b] = static_cast<char>((*number >> (8 * b)) & 0xff);
        } else if (startsWithNoCase(rest, "hex")) {
            rest = rest.sliced(3);
            value.type = REG_BINARY;
            if (rest.startsWith('(')) {
                const qsizetype close = rest.indexOf(')');
                if (close < 0)
                    return std::nullopt;
                const std::optional<std::uint32_t> type = parseHex32(rest.sliced(1, close - 1));
                if (!type)
                    return std::nullopt;
                value.type = *type;
                rest = rest.sliced(close + 1);
            }
            if (!rest.startsWith(':'))
                return std::nullopt;
            QByteArray list = rest.sliced(1).toByteArray();
            // Joins continuation lines before decoding. Advancing n here also keeps the outer loop
            // from reading them as values; a backslash on the last line of the file is an error.
            while (list.endsWith('\\')) {
                list.chop(1);
                if (++n >= lines.size())
                    return std::nullopt;
                list.append(trimLeft(trimRight(lines[n])));
            }
            const std::optional<QByteArray> bytes = parseHexBytes(list);
            if (!bytes)
                return std::nullopt;
            value.data = *bytes;
        } else {
            return std::nullopt;
        }
        const QByteArray folded = value.name.toLower();
        const auto place = places.constFind(folded);
        if (place == places.cend()) {
            // The size before the append is the index the new value is about to get.
            places.insert(folded, key.values.size());
            key.values.append(std::move(value));
        } else {
            // The first spelling of the name stays, as in the registry.
            RegValue &earlier = key.values[*place];
            earlier.type = value.type;
            earlier.data = std::move(value.data);
        }
    }
    if (!sawKey)
        return std::nullopt;
    return key;
}

// The key name is written without escaping, which relies on it having no brackets or control
// characters, as parse ensures.
QByteArray serialize(const RegKeyData &key)
{
    QByteArray out;
    out.append("REGEDIT4\n\n[");
    out.append(key.key);
    out.append("]\n");
    for (const RegValue &v : key.values) {
        out.append(v.name.isEmpty() ? QByteArray("@") : quote(v.name));
        out.append('=');
        // A REG_DWORD of any other length falls through to hex(4), which keeps its bytes.
        if (v.type == REG_DWORD && v.data.size() == 4) {
            std::uint32_t number = 0;
            // Starts at the highest byte, undoing the little-endian order: 2a 00 00 00 gives 42,
            // written as 0000002a.
            for (int b = 3; b >= 0; --b)
                number = (number << 8) | static_cast<unsigned char>(v.data[b]);
            out.append("dword:" + QByteArray::number(number, 16).rightJustified(8, '0'));
        } else if (v.type == REG_SZ && isQuotableString(v.data)) {
            out.append(quote(QByteArrayView(v.data.constData(), v.data.size() - 1)));
        } else {
            appendHex(out, v.type, v.data);
        }
        out.append('\n');
    }
    out.append('\n');
    return out;
}

} // namespace tavrolin::regfile

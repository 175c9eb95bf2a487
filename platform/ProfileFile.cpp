#include "platform/ProfileFile.h"

#include "platform/Convert.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "platform/TextLines.h"

#include <optional>

namespace mivo {

namespace {

// Structure is found on the bytes, not on decoded text: blank, tab, "=" and the quotes (and the
// line ends, see TextLines) are below 0x40, so none of them can be the trail byte of a two-byte
// character. "[" and "]" can, so section names are decoded before the bracket is looked for.

using Line = TextLines::Line;

bool nextLine(const QByteArray &content, qsizetype pos, Line &line)
{
    return TextLines::next(content, pos, TextLines::Ends::CrLfOrCr, line);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmedBlanks(QByteArrayView bytes)
{
    qsizetype b = 0;
    qsizetype e = bytes.size();
    while (b < e && isBlank(bytes[b]))
        ++b;
    while (e > b && isBlank(bytes[e - 1]))
        --e;
    return bytes.sliced(b, e - b);
}

QString trimmedBlanks(const QString &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    return text.mid(b, e - b);
}

// A name of W characters spans W to 2W bytes (an undecodable byte still gives one character),
// so most lines are ruled out without decoding them.
bool nameMatches(QByteArrayView nameBytes, QStringView wanted)
{
    if (nameBytes.size() < wanted.size() || nameBytes.size() > 2 * wanted.size())
        return false;
    return QStringView(Cp932Codec::decode(nameBytes)).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Section names are cut from at most this many bytes; a longer header names nothing we look for.
constexpr qsizetype kSectionWindow = 4096;

struct Header {
    bool isHeader = false;
    // False for a header whose name cannot be found within the window: it names nothing we
    // look for.
    bool named = false;
    QString name;
};

Header sectionHeader(QByteArrayView content)
{
    const QByteArrayView line = trimmedBlanks(content);
    if (line.isEmpty() || line[0] != '[')
        return {};
    const QByteArrayView rest = line.sliced(1);
    const QString text = Cp932Codec::decode(rest.first(qMin(rest.size(), kSectionWindow)));
    const qsizetype close = text.indexOf(u']');
    if (close >= 0)
        return {true, true, trimmedBlanks(text.left(close))};
    if (rest.size() > kSectionWindow)
        return {true, false, {}};
    return {true, true, trimmedBlanks(text)};
}

struct Location {
    // The first line of a matching section that sets the key.
    std::optional<Line> keyLine;
    qsizetype valueBegin = 0;
    // Where a new key goes in the first matching section: after its last non-empty line.
    bool sectionFound = false;
    qsizetype insertAt = 0;
    bool insertNeedsLineEnd = false;
};

Location locate(const QByteArray &content, QStringView section, QStringView key)
{
    Location found;
    bool inMatching = false;
    bool inFirstMatching = false;
    Line line;
    for (qsizetype pos = 0; nextLine(content, pos, line); pos = line.next) {
        const QByteArrayView text(content.constData() + line.begin, line.end - line.begin);
        if (const Header header = sectionHeader(text); header.isHeader) {
            inMatching = header.named && QStringView(header.name).compare(section, Qt::CaseInsensitive) == 0;
            inFirstMatching = inMatching && !found.sectionFound;
            if (inFirstMatching) {
                found.sectionFound = true;
                found.insertAt = line.next;
                found.insertNeedsLineEnd = !line.terminated;
            }
            continue;
        }
        if (!inMatching)
            continue;
        if (inFirstMatching && !trimmedBlanks(text).isEmpty()) {
            found.insertAt = line.next;
            found.insertNeedsLineEnd = !line.terminated;
        }
        const qsizetype eq = text.indexOf('=');
        if (eq >= 0 && nameMatches(trimmedBlanks(text.first(eq)), key)) {
            found.keyLine = line;
            found.valueBegin = line.begin + eq + 1;
            return found;
        }
    }
    return found;
}

} // namespace

ProfileFile::ProfileFile(QString path, FileIo::WriteDevice writeDevice)
    : m_path(std::move(path)), m_writeDevice(std::move(writeDevice))
{
}

QByteArray ProfileFile::load() const
{
    return FileIo::readIfExists(m_path).value_or(QByteArray());
}

QString ProfileFile::stringIn(const QByteArray &content, QStringView section, QStringView key,
                              const QString &defaultValue)
{
    const Location found = locate(content, section, key);
    if (!found.keyLine)
        return defaultValue;
    QByteArrayView value = trimmedBlanks(
        QByteArrayView(content.constData() + found.valueBegin, found.keyLine->end - found.valueBegin));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.sliced(1, value.size() - 2);
    // Each character takes one or two bytes, so this many bytes always hold the whole cut.
    const qsizetype window = 2 * kMaxValueLength;
    return Cp932Codec::decode(value.first(qMin(value.size(), window))).left(kMaxValueLength);
}

int ProfileFile::integerIn(const QByteArray &content, QStringView section, QStringView key, int defaultValue)
{
    return tryStrToInt(stringIn(content, section, key, QString())).value_or(defaultValue);
}

QByteArray ProfileFile::withValue(const QByteArray &content, QStringView section, QStringView key,
                                  QStringView value)
{
    const QByteArray keyLine = TextLines::encodedLine(QString(key.toString() + u'=' + value.toString()));
    const Location found = locate(content, section, key);
    QByteArray out;
    if (found.keyLine) {
        out.reserve(content.size() + keyLine.size());
        out.append(content.constData(), found.keyLine->begin);
        out.append(keyLine);
        out.append(content.constData() + found.keyLine->next, content.size() - found.keyLine->next);
    } else if (found.sectionFound) {
        out.reserve(content.size() + keyLine.size() + 2);
        out.append(content.constData(), found.insertAt);
        if (found.insertNeedsLineEnd)
            out.append("\r\n");
        out.append(keyLine);
        out.append(content.constData() + found.insertAt, content.size() - found.insertAt);
    } else {
        out = content;
        if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
            out.append("\r\n");
        out.append(TextLines::encodedLine(QString(u'[' + section.toString() + u']')));
        out.append(keyLine);
    }
    return out;
}

QString ProfileFile::readString(QStringView section, QStringView key, const QString &defaultValue) const
{
    return stringIn(load(), section, key, defaultValue);
}

int ProfileFile::readInteger(QStringView section, QStringView key, int defaultValue) const
{
    return integerIn(load(), section, key, defaultValue);
}

void ProfileFile::writeString(QStringView section, QStringView key, QStringView value)
{
    writeStrings(section, {{key.toString(), value.toString()}});
}

void ProfileFile::writeStrings(QStringView section, const KeyValues &keyValues)
{
    QByteArray content = FileIo::readForRewrite(m_path).value_or(QByteArray());
    for (const auto &[key, value] : keyValues)
        content = withValue(content, section, key, value);
    FileIo::writeAtomically(m_path, content, m_writeDevice);
}

} // namespace mivo

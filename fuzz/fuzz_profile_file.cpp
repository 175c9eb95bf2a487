// Profile files: any content reads without harm; writing one key gives that key back, leaves
// every other key's value as it was, and writing the same key and value again changes no byte.
#include "FuzzCheck.h"

#include "platform/Cp932Codec.h"
#include "platform/ProfileFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>
#include <QPair>

#include <cstdint>

using mivo::Cp932Codec;
using mivo::ProfileFile;

namespace {

const QString kAbsent = QStringLiteral("\x01(absent)");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimmedBlanks(QString text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A section or key name the file format can hold: what the code page keeps, without line
// ends, without the characters that end a name, without blanks around it.
QString usableName(const QByteArray &bytes, bool isKey)
{
    QString name = Cp932Codec::decode(Cp932Codec::encode(Cp932Codec::decode(bytes)));
    name.remove(u'\r');
    name.remove(u'\n');
    name.remove(u']');
    if (isKey)
        name.remove(u'=');
    name = trimmedBlanks(name);
    // A key line that begins with "[" would be a section header.
    while (isKey && name.startsWith(u'['))
        name = trimmedBlanks(name.mid(1));
    if (isKey && name.isEmpty())
        name = QStringLiteral("k");
    return name;
}

using Probe = QPair<QString, QString>;

// Every section and key name the content seems to hold, read two ways: lines ended by LF only,
// and lines ended by CR or LF. A wrong guess costs nothing: it reads as absent before and after.
void addProbes(const QByteArray &content, bool crEndsLine, QList<Probe> &probes)
{
    QString section;
    qsizetype pos = 0;
    while (pos < content.size() && probes.size() < 64) {
        qsizetype end = pos;
        while (end < content.size() && content[end] != '\n' && !(crEndsLine && content[end] == '\r'))
            ++end;
        QByteArray line = content.mid(pos, end - pos);
        if (!crEndsLine && line.endsWith('\r'))
            line.chop(1);
        pos = end + 1;
        const QString text = trimmedBlanks(Cp932Codec::decode(line));
        if (text.startsWith(u'[')) {
            const qsizetype close = text.indexOf(u']');
            section = trimmedBlanks(text.mid(1, close < 0 ? -1 : close - 1));
            continue;
        }
        const qsizetype eq = text.indexOf(u'=');
        if (eq > 0) {
            const Probe probe{section, trimmedBlanks(text.left(eq))};
            if (!probe.second.isEmpty() && !probes.contains(probe))
                probes.append(probe);
        }
    }
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString section = usableName(QByteArray::fromStdString(input.ConsumeRandomLengthString(64)), false);
    const QString key = usableName(QByteArray::fromStdString(input.ConsumeRandomLengthString(64)), true);
    const QString value = Cp932Codec::decode(QByteArray::fromStdString(input.ConsumeRandomLengthString(5000)));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray content(rest.data(), qsizetype(rest.size()));

    QList<Probe> probes;
    addProbes(content, false, probes);
    addProbes(content, true, probes);
    probes.append({section, QStringLiteral("other")});

    QList<QString> before;
    for (const Probe &p : probes) {
        const QString v = ProfileFile::stringIn(content, p.first, p.second, kAbsent);
        MIVO_FUZZ_CHECK(v == kAbsent || v.size() <= ProfileFile::kMaxValueLength, "value", v);
        (void)ProfileFile::integerIn(content, p.first, p.second, 0);
        before.append(v);
    }

    const QByteArray written = ProfileFile::withValue(content, section, key, value);
    // What the key reads as in a file that holds nothing else: its value after the write's and
    // the read's own rules (line ends to blanks, the code page, blanks and quotes, the length).
    const QString expected = ProfileFile::stringIn(ProfileFile::withValue({}, section, key, value), section, key, kAbsent);
    const QString readBack = ProfileFile::stringIn(written, section, key, kAbsent);
    MIVO_FUZZ_CHECK(readBack == expected, "section", section, "key", key, "expected", expected, "readBack", readBack,
                    "content", content, "written", written);

    for (qsizetype i = 0; i < probes.size(); ++i) {
        const Probe &p = probes.at(i);
        if (sameName(p.first, section) && sameName(p.second, key))
            continue;
        const QString after = ProfileFile::stringIn(written, p.first, p.second, kAbsent);
        MIVO_FUZZ_CHECK(after == before.at(i), "probe section", p.first, "probe key", p.second, "before", before.at(i),
                        "after", after, "section", section, "key", key, "content", content, "written", written);
    }

    const QByteArray again = ProfileFile::withValue(written, section, key, value);
    MIVO_FUZZ_CHECK(again == written, "section", section, "key", key, "content", content, "written", written,
                    "again", again);
    return 0;
}

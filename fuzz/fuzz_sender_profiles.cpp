// Sender profiles: any bytes parse into five lines without line ends; formatting them gives
// five CR LF lines that parse back to the same fields (with "?" for what the code page lacks),
// and formatting those again gives the same bytes.
#include "FuzzCheck.h"

#include "platform/Cp932Codec.h"
#include "shipment/SenderProfiles.h"

#include <cstdint>

using mivo::Cp932Codec;
using mivo::SenderProfiles;

namespace {

void checkLines(const QStringList &lines, const QByteArray &source)
{
    MIVO_FUZZ_CHECK(lines.size() == SenderProfiles::kLines, "source", source);
    for (const QString &line : lines)
        MIVO_FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), "line", line, "source", source);
}

void checkFormat(const QByteArray &formatted)
{
    MIVO_FUZZ_CHECK(formatted.count("\r\n") == SenderProfiles::kLines && formatted.count('\r') == SenderProfiles::kLines
                        && formatted.count('\n') == SenderProfiles::kLines && formatted.endsWith("\r\n"),
                    "formatted", formatted);
}

// A field as the file keeps it: line ends as blanks, then what the code page can hold.
QString kept(QString field)
{
    field.replace(u'\r', u' ');
    field.replace(u'\n', u' ');
    return Cp932Codec::decode(Cp932Codec::encode(field));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = SenderProfiles::parse(bytes);
    checkLines(lines, bytes);
    const QByteArray formatted = SenderProfiles::format(lines);
    checkFormat(formatted);
    const QStringList reparsed = SenderProfiles::parse(formatted);
    for (int i = 0; i < SenderProfiles::kLines; ++i)
        MIVO_FUZZ_CHECK(reparsed.at(i) == kept(lines.at(i)), "line", lines.at(i), "reparsed", reparsed.at(i));
    MIVO_FUZZ_CHECK(SenderProfiles::format(reparsed) == formatted, "formatted", formatted);

    // The same input as the fields of a save, split at NUL, as the window could hand them over.
    const QStringList fields = mivo::fuzz::utf16(data, size).split(QChar(0));
    const QByteArray saved = SenderProfiles::format(fields);
    checkFormat(saved);
    const QStringList loaded = SenderProfiles::parse(saved);
    for (int i = 0; i < SenderProfiles::kLines; ++i)
        MIVO_FUZZ_CHECK(loaded.at(i) == kept(fields.value(i)), "field", fields.value(i), "loaded", loaded.at(i));
    return 0;
}

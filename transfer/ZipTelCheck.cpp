/*
 * Tells postal codes, phones and addresses apart by counting digit and hyphen characters, and
 * splits a postal code off the front of a memo line. splitPostalCode runs classifyZipTel on the
 * first eight characters of each line, so both use the same ZipTelChars set and the same
 * eight-character length.
 */
#include "transfer/ZipTelCheck.h"

#include "platform/Convert.h"
#include "transfer/CountOccurrences.h"
#include "transfer/LabelStripping.h"

namespace mivo {

namespace {

constexpr qsizetype kZipLength = 8;
constexpr qsizetype kMaxRest = 80;
constexpr qsizetype kMinRest = 7;


} // namespace

const QStringList &ZipTelChars()
{
    static const QStringList chars = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("-"), QStringLiteral("０"),
        QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"), QStringLiteral("４"),
        QStringLiteral("５"), QStringLiteral("６"), QStringLiteral("７"), QStringLiteral("８"),
        QStringLiteral("９"), QStringLiteral("－"),
    };
    return chars;
}

ZipTelKind classifyZipTel(QStringView text)
{
    const qsizetype g = trimAsciiView(text).size();
    qsizetype d = 0;
    for (const QString &c : ZipTelChars())
        d += CountOccurrences(text, c);
    const qsizetype f = g - d;
    // E.g. 「100-0001」: g = 8, d = 8, f = 0, a postal code; 「03-1234-5678」: g = 12, f = 0, a phone;
    // with g > 10 and f = 2 the text stays undecided.
    if (g == kZipLength && f == 0)
        return ZipTelKind::Zip;
    if (g > 10 && f <= 1)
        return ZipTelKind::Tel;
    if (g > 10 && f >= 3)
        return ZipTelKind::Address;
    return ZipTelKind::Undecided;
}

QStringList splitPostalCode(const QStringList &memo)
{
    QStringList lines;
    lines.reserve(kWorkingLines);
    for (qsizetype k = 0; k < kWorkingLines; ++k)
        lines.append(trimAscii(memo.value(k)));
    for (qsizetype k = 0; k < kWorkingLines; ++k) {
        const QString &line = lines.at(k);
        if (line.size() <= kZipLength)
            continue;
        const QString head = line.first(kZipLength);
        // The rest is at most 80 characters; whatever lies beyond it is dropped, and the line
        // keeps only its head.
        qsizetype restLength = qMin(line.size() - kZipLength, kMaxRest);
        // A cut between the halves of a surrogate pair would leave half a character behind.
        if (line.size() > kZipLength + restLength && line.at(kZipLength + restLength - 1).isHighSurrogate()
            && line.at(kZipLength + restLength).isLowSurrogate())
            --restLength;
        const QString rest = line.sliced(kZipLength, restLength);
        if (rest.size() < kMinRest || classifyZipTel(head) != ZipTelKind::Zip)
            continue;
        for (qsizetype later = k + 1; later < kWorkingLines; ++later) {
            if (trimAscii(lines.at(later)).isEmpty()) {
                // The moved rest is tested again when the loop reaches its line.
                lines[later] = rest;
                break;
            }
        }
        // The head replaces the line even when no empty later line took the rest.
        lines[k] = head;
    }
    return lines;
}

} // namespace mivo

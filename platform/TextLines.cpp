/*
 * Splits raw bytes into lines and encodes single lines. next reports a line's content span,
 * whether a line end closed it, and where the following line starts; callers loop with pos =
 * line.next until it returns false.
 */
#include "platform/TextLines.h"

#include "platform/Cp932Codec.h"

#include <QString>

#include <cstring>

namespace mivo {

bool TextLines::next(QByteArrayView content, qsizetype pos, Ends ends, Line &line)
{
    const qsizetype size = content.size();
    if (pos >= size)
        return false;
    const char *data = content.data();
    qsizetype end = pos;
    if (ends == Ends::Lf) {
        const void *lf = std::memchr(data + pos, '\n', size_t(size - pos));
        end = lf ? static_cast<const char *>(lf) - data : size;
    } else {
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
    }
    line.begin = pos;
    line.terminated = end < size;
    line.end = end;
    line.next = end < size ? end + 1 : size;
    // For "a\r\nb" in both modes the content ends at 1 and next is 3. CrLfOrCr stops at the CR,
    // while Lf trims the CR before the LF.
    if (line.terminated && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
        line.next = end + 2;
    else if (ends == Ends::Lf && line.terminated && end > pos && data[end - 1] == '\r')
        --line.end;
    return true;
}

QByteArray TextLines::encodedLine(QStringView text)
{
    QString clean = text.toString();
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    return Cp932Codec::encode(clean) + "\r\n";
}

} // namespace mivo

#include "platform/FileName.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace mivo {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at name[i], 0 when there is none: overlong forms,
// surrogates and code points past U+10FFFF are not valid (so an escaped name never decodes
// from valid UTF-8).
int validSequence(const QByteArray &name, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < name.size() ? static_cast<unsigned char>(name[k]) : 0; };
    const unsigned char b0 = at(i);
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return isContinuation(at(i + 1)) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned char b1 = at(i + 1);
        if (!isContinuation(b1) || !isContinuation(at(i + 2)))
            return 0;
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
            return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned char b1 = at(i + 1);
        if (!isContinuation(b1) || !isContinuation(at(i + 2)) || !isContinuation(at(i + 3)))
            return 0;
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

QString fromNativeName(const QByteArray &name)
{
    QString text;
    text.reserve(name.size());
    qsizetype i = 0;
    while (i < name.size()) {
        const int length = validSequence(name, i);
        if (length == 0) {
            text.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(name[i]))));
            ++i;
            continue;
        }
        text.append(QString::fromUtf8(name.constData() + i, length));
        i += length;
    }
    return text;
}

QByteArray toNativeName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = name[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode())) {
            bytes += QStringView(name).mid(i, 2).toUtf8();
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += char(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            // Not from a name (a name's bytes never decode to it): U+FFFD, as Qt writes it.
            bytes += "\xEF\xBF\xBD";
        } else {
            bytes += QStringView(&name.constData()[i], 1).toUtf8();
        }
    }
    return bytes;
}

QString currentDirectoryName()
{
    // getcwd with no buffer allocates what the path needs.
    const std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    return path ? fromNativeName(QByteArray(path.get())) : QString();
}

} // namespace mivo

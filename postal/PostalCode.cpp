#include "postal/PostalCode.h"

namespace mivo {

namespace {

bool isHyphen(QChar c)
{
    // The hyphen-minus, its full-width form, the hyphen and the minus sign: an input method or
    // a copied address gives any of them.
    return c == u'-' || c == u'\uFF0D' || c == u'\u2010' || c == u'\u2212';
}

} // namespace

std::optional<quint32> PostalCode::parse(QStringView text)
{
    // The program's own trimming rule: blanks and control characters at both ends.
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.mid(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    if (text.size() != 7 && !(text.size() == 8 && isHyphen(text[3])))
        return std::nullopt;
    quint32 code = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.size() == 8 && i == 3)
            continue;
        char16_t c = text[i].unicode();
        if (c >= u'\uFF10' && c <= u'\uFF19')
            c = char16_t(c - u'\uFF10' + u'0');
        if (c < u'0' || c > u'9')
            return std::nullopt;
        code = code * 10 + (c - u'0');
    }
    return code;
}

QString PostalCode::format(quint32 code)
{
    const QString d = digits(code);
    return d.left(3) + u'-' + d.mid(3);
}

QString PostalCode::digits(quint32 code)
{
    return QStringLiteral("%1").arg(code, 7, 10, QLatin1Char('0'));
}

} // namespace mivo

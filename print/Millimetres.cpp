#include "print/Millimetres.h"

#include "platform/Convert.h"

namespace mivo {

std::variant<int, QString> Millimetres::parseHundredths(const QString &typed)
{
    const QString text = trimAscii(typed);
    if (text.isEmpty())
        return 0;
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(0x2212))  // the minus sign an input method may give
            c = QLatin1Char('-');
        plain.append(halfWidthNumberChar(c));
    }
    if (plain.contains(QLatin1Char(',')) || plain.contains(QChar(0xFF0C)))
        return QStringLiteral("「%1」: 小数点はカンマではなくピリオド(.)で入力してください (例: 1.5)").arg(typed);

    qsizetype i = 0;
    bool negative = false;
    if (plain[0] == QLatin1Char('-') || plain[0] == QLatin1Char('+')) {
        negative = plain[0] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    int decimals = 0;
    int fraction = 0;
    bool point = false;
    for (; i < plain.size(); ++i) {
        const QChar c = plain[i];
        // A second point falls to the refusal below, so "1.2.3" is not a number.
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c.isDigit() && c.unicode() < 0x80) {
            if (point) {
                if (++decimals > 2)
                    return QStringLiteral("「%1」: 小数は2桁 (0.01 mm) までです").arg(typed);
                fraction = fraction * 10 + c.digitValue();
            } else {
                // Past six digits no length fits on any sheet; stop before the number overflows.
                if (++wholeDigits > 6)
                    return QStringLiteral("「%1」: 大きすぎます").arg(typed);
                whole = whole * 10 + c.digitValue();
            }
        } else {
            return QStringLiteral("「%1」は数値ではありません。ミリメートルを数字で入力してください (例: 1.5、-0.5)").arg(typed);
        }
    }
    // A sign or a point alone ("-", "+", ".") has no digits and is refused.
    if (wholeDigits == 0 && decimals == 0)
        return QStringLiteral("「%1」は数値ではありません。ミリメートルを数字で入力してください (例: 1.5、-0.5)").arg(typed);
    // One decimal means tenths: "1.5" gives fraction 5, scaled to 50, for a value of 150.
    if (decimals == 1)
        fraction *= 10;
    // The whole part has at most six digits, so the value stays under 100,000,000 and fits the int
    // returned.
    const qint64 value = whole * 100 + fraction;
    return int(negative ? -value : value);
}

qint64 Millimetres::toDots(qint64 hundredths, int dpi)
{
    // One inch is 2540 hundredths of a millimetre.
    const qint64 n = hundredths * dpi;
    // C++ division truncates toward zero, so r has n's sign and the magnitude test rounds both
    // signs alike. For 150 at 203 dpi, n = 30450, q = 11 and r = 2510; 2 × 2510 ≥ 2540, so the
    // result is 12, and -150 gives -12.
    const qint64 q = n / 2540;
    const qint64 r = n % 2540;
    if (2 * (r < 0 ? -r : r) >= 2540)
        return q + (n < 0 ? -1 : 1);
    return q;
}

double Millimetres::fromDots(qint64 dots, int dpi)
{
    return double(dots) * 25.4 / dpi;
}

QString Millimetres::text(qint64 hundredths)
{
    // For -25: the magnitude 25 gives "0" and fraction 25, so the result is "-0.25". For 150,
    // "1.50" loses its trailing zero to give "1.5".
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    QString out = QString::number(magnitude / 100);
    const int fraction = int(magnitude % 100);
    if (fraction != 0) {
        out += QLatin1Char('.') + QString::number(fraction).rightJustified(2, QLatin1Char('0'));
        if (out.endsWith(QLatin1Char('0')))
            out.chop(1);
    }
    return hundredths < 0 ? QLatin1Char('-') + out : out;
}

} // namespace mivo

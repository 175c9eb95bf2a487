#pragma once

#include <QString>
#include <QStringView>

namespace mivo {

// A whole order mail pasted into the memo: greeting, order number, the buyer, the items, and
// somewhere the delivery address under a heading of its own. What the extended mode's transfer
// makes of it before the usual steps, on text alone.
class OrderMail {
public:
    // The lines of the first delivery block, without its heading, joined by line feeds; the
    // text unchanged when it holds none. A block begins at a heading such as 「お届け先」,
    // 「【送付先】」, 「■配送先：」 (what follows the colon or the bracket on that line is its
    // first line; a field line such as 「お届け先住所：…」 begins one too and keeps its value),
    // and ends before the next heading of another kind (ご注文者, ご請求先, 注文番号, 商品, a
    // line in brackets or after a bullet…), a rule of ---, ===, ━━, an empty line after its
    // first line, or after kMaxBlockLines lines.
    static QString deliveryBlock(QStringView text);

    // Each line that begins with a postal code of seven digits written without its hyphen or
    // with another dash (〒1000001, 100−0001, after 〒 or 郵便番号 if there) gets the hyphen, so
    // that the transfer's postal code test, which counts eight characters, knows it.
    static QString hyphenatePostalCodes(QStringView text);

    // Both, as the extended mode's transfer takes a pasted text.
    static QString prepare(QStringView text) { return hyphenatePostalCodes(deliveryBlock(text)); }

    // A block holds a name, a company, a postal code, two address lines and a phone, and the odd
    // note; a heading-less part of the mail after it is cut off here.
    static constexpr qsizetype kMaxBlockLines = 10;
};

} // namespace mivo

#include "transfer/OrderMail.h"

#include "platform/Convert.h"

#include <QList>
#include <QStringList>

namespace mivo {

namespace {

bool isBlank(QChar c) { return c.unicode() <= 0x20 || c == u'\u3000'; }

QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool isOneOf(QChar c, QStringView set) { return set.contains(c); }

// What dresses a heading up in front, and what closes it.
constexpr QStringView kOpeners = u"【［[〔〈《＜<（(「『■□◆◇●○◎★☆▼▽▲△▶▷►・･*＊#＃※";
constexpr QStringView kClosers = u"】］]〕〉》＞>）)」』";
// A heading's own marks at the start of a line: a content line never begins with them.
constexpr QStringView kHeadingMarks = u"【［[〔《■□◆◇●★☆▼▽▲△▶▷►";
// The characters of a rule between the parts of a mail.
constexpr QStringView kRuleChars = u"-－=＝━─―‐_＿~～〜*＊";
constexpr QStringView kColons = u":：";

QStringView withoutOpeners(QStringView line)
{
    const auto dressing = [](QChar c) { return isBlank(c) || isOneOf(c, kOpeners) || isOneOf(c, kRuleChars); };
    while (!line.isEmpty() && dressing(line.front()))
        line = line.mid(1);
    return line;
}

bool isRule(QStringView line)
{
    if (line.size() < 2)
        return false;
    for (const QChar c : line) {
        if (!isOneOf(c, kRuleChars))
            return false;
    }
    return true;
}

// The words a delivery heading begins with, longer before the shorter they contain.
const QStringList &deliveryWords()
{
    static const QStringList words = {
        QStringLiteral("お届け先"), QStringLiteral("ご送付先"), QStringLiteral("送付先"), QStringLiteral("お送り先"),
        QStringLiteral("送り先"),   QStringLiteral("ご配送先"), QStringLiteral("配送先"), QStringLiteral("発送先"),
        QStringLiteral("配達先"),   QStringLiteral("届け先"),
    };
    return words;
}

// What may stand between the heading word and its colon: nothing else, or the heading is part
// of a sentence (「お届け先を変更しました」).
const QStringList &headingSuffixes()
{
    static const QStringList words = {
        QString(), QStringLiteral("情報"), QStringLiteral("様"), QStringLiteral("さま"), QStringLiteral("詳細"),
    };
    return words;
}

// A delivery word with one of these is a field of the block (「お届け先住所：」), not its heading.
const QStringList &fieldSuffixes()
{
    static const QStringList words = {
        QStringLiteral("氏名"),     QStringLiteral("お名前"),     QStringLiteral("名前"),     QStringLiteral("名"),
        QStringLiteral("様氏名"),   QStringLiteral("様お名前"),   QStringLiteral("住所"),     QStringLiteral("ご住所"),
        QStringLiteral("の住所"),   QStringLiteral("のご住所"),   QStringLiteral("様ご住所"), QStringLiteral("電話番号"),
        QStringLiteral("お電話番号"), QStringLiteral("電話"),     QStringLiteral("TEL"),      QStringLiteral("ＴＥＬ"),
        QStringLiteral("Tel"),      QStringLiteral("郵便番号"),   QStringLiteral("〒"),       QStringLiteral("フリガナ"),
        QStringLiteral("ふりがな"), QStringLiteral("会社名"),     QStringLiteral("連絡先"),
    };
    return words;
}

// The words of the mail's other parts, which end a delivery block.
const QStringList &otherHeadings()
{
    static const QStringList words = {
        QStringLiteral("ご注文者"),   QStringLiteral("注文者"),     QStringLiteral("ご購入者"),   QStringLiteral("購入者"),
        QStringLiteral("ご注文主"),   QStringLiteral("注文主"),     QStringLiteral("ご請求先"),   QStringLiteral("請求先"),
        QStringLiteral("お支払"),     QStringLiteral("支払"),       QStringLiteral("ご注文番号"), QStringLiteral("注文番号"),
        QStringLiteral("受注番号"),   QStringLiteral("注文ID"),     QStringLiteral("ご注文日"),   QStringLiteral("注文日"),
        QStringLiteral("ご注文内容"), QStringLiteral("注文内容"),   QStringLiteral("ご注文商品"), QStringLiteral("注文商品"),
        QStringLiteral("商品"),       QStringLiteral("配送方法"),   QStringLiteral("発送方法"),   QStringLiteral("お届け方法"),
        QStringLiteral("配送日"),     QStringLiteral("発送日"),     QStringLiteral("お届け日"),   QStringLiteral("お届け希望"),
        QStringLiteral("お届け予定"), QStringLiteral("配送希望"),   QStringLiteral("配達希望"),   QStringLiteral("お届け時間"),
        QStringLiteral("配達時間"),   QStringLiteral("配送時間"),   QStringLiteral("ご依頼主"),   QStringLiteral("依頼主"),
        QStringLiteral("発送元"),     QStringLiteral("差出人"),     QStringLiteral("送り主"),     QStringLiteral("備考"),
        QStringLiteral("ご要望"),     QStringLiteral("合計"),       QStringLiteral("小計"),       QStringLiteral("送料"),
        QStringLiteral("お問い合わせ"), QStringLiteral("お問合せ"),
    };
    return words;
}

struct Heading {
    enum Kind { None, Delivery, Field, Other } kind = None;
    // What stands after the heading on its line: the block's first line, or a field's value.
    QStringView value;
};

bool isCircledOrDigits(QStringView text)
{
    for (const QChar c : text) {
        const bool circled = c.unicode() >= 0x2460 && c.unicode() <= 0x2473;
        if (!isDecimalDigit(c) && !circled)
            return false;
    }
    return true;
}

Heading headingOf(QStringView line)
{
    const QStringView words = withoutOpeners(line);
    for (const QString &word : deliveryWords()) {
        if (!words.startsWith(word))
            continue;
        QStringView rest = words.sliced(word.size());
        qsizetype end = 0;
        while (end < rest.size() && !isBlank(rest[end]) && !isOneOf(rest[end], kClosers)
               && !isOneOf(rest[end], kColons) && !isOneOf(rest[end], kRuleChars))
            ++end;
        const QStringView suffix = rest.first(end);
        Heading heading;
        if (headingSuffixes().contains(suffix) || isCircledOrDigits(suffix))
            heading.kind = Heading::Delivery;
        else if (fieldSuffixes().contains(suffix))
            heading.kind = Heading::Field;
        else
            return {};
        rest = rest.sliced(end);
        while (!rest.isEmpty() && (isBlank(rest.front()) || isOneOf(rest.front(), kClosers)
                                   || isOneOf(rest.front(), kRuleChars)))
            rest = rest.mid(1);
        if (!rest.isEmpty() && isOneOf(rest.front(), kColons))
            rest = rest.mid(1);
        heading.value = trimmed(rest);
        // 「==== お届け先 ====」: the rule closing the heading is no value.
        if (isRule(heading.value))
            heading.value = {};
        return heading;
    }
    for (const QString &word : otherHeadings()) {
        if (words.startsWith(word))
            return {Heading::Other, {}};
    }
    if (!line.isEmpty() && isOneOf(line.front(), kHeadingMarks))
        return {Heading::Other, {}};
    return {};
}

QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

bool isFullWidthDigit(QChar c) { return c >= u'０' && c <= u'９'; }
// The dashes a postal code is written with besides the hyphen-minus: the long vowel mark of an
// input method, the minus sign and the typographic hyphens and dashes.
constexpr QStringView kDashes = u"-－‐‑−–—―ー";

QString hyphenatedLine(QStringView line)
{
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && isBlank(line[at]))
            ++at;
    };
    skipBlanks();
    for (const QStringView label : {QStringView(u"〒"), QStringView(u"郵便番号"), QStringView(u"ゆうびんばんごう")}) {
        if (line.sliced(at).startsWith(label)) {
            at += label.size();
            skipBlanks();
            if (at < line.size() && isOneOf(line[at], kColons))
                ++at;
            skipBlanks();
            break;
        }
    }
    const qsizetype start = at;
    const auto digits = [&](qsizetype count) {
        for (qsizetype i = 0; i < count; ++i, ++at) {
            if (at >= line.size() || !isDecimalDigit(line[at]))
                return false;
        }
        return true;
    };
    if (!digits(3))
        return line.toString();
    const qsizetype dash = at;
    const bool dashed = at < line.size() && isOneOf(line[at], kDashes);
    if (dashed)
        ++at;
    if (!digits(4))
        return line.toString();
    // A longer number, or one that goes on after another dash (a phone), is no postal code.
    if (at < line.size()
        && (isDecimalDigit(line[at]) || (isOneOf(line[at], kDashes) && at + 1 < line.size() && isDecimalDigit(line[at + 1]))))
        return line.toString();
    if (dashed && (line[dash] == u'-' || line[dash] == u'－'))
        return line.toString();
    bool fullWidth = true;
    for (qsizetype i = start; i < at; ++i) {
        if (isDecimalDigit(line[i]) && !isFullWidthDigit(line[i]))
            fullWidth = false;
    }
    const QChar hyphen = fullWidth ? u'－' : u'-';
    return line.first(dash).toString() + hyphen + line.sliced(dashed ? dash + 1 : dash).toString();
}

} // namespace

QString OrderMail::deliveryBlock(QStringView text)
{
    const QList<QStringView> lines = linesOf(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Heading first = headingOf(trimmed(lines[i]));
        if (first.kind != Heading::Delivery && first.kind != Heading::Field)
            continue;
        QStringList block;
        if (!first.value.isEmpty())
            block.append(first.value.toString());
        for (qsizetype k = i + 1; k < lines.size() && block.size() < kMaxBlockLines; ++k) {
            const QStringView line = trimmed(lines[k]);
            if (line.isEmpty() || isRule(line)) {
                if (block.isEmpty())
                    continue;
                break;
            }
            const Heading heading = headingOf(line);
            if (heading.kind == Heading::Field) {
                if (!heading.value.isEmpty())
                    block.append(heading.value.toString());
                continue;
            }
            // A second heading of its own right under the first (「■お届け先」 over 「【お届け先情報】」).
            if (heading.kind == Heading::Delivery && block.isEmpty()) {
                if (!heading.value.isEmpty())
                    block.append(heading.value.toString());
                continue;
            }
            if (heading.kind != Heading::None)
                break;
            block.append(lines[k].toString());
        }
        if (!block.isEmpty())
            return block.join(u'\n');
    }
    return text.toString();
}

QString OrderMail::hyphenatePostalCodes(QStringView text)
{
    QStringList out;
    for (const QStringView line : text.split(u'\n'))
        out.append(hyphenatedLine(line));
    return out.join(u'\n');
}

} // namespace mivo

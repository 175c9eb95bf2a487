#include "print/FitCheck.h"

#include "print/Nk_d97Y_DotUnit.h"
#include "shipment/Shipment.h"
#include "shipment/ShipmentFields.h"

#include <QHash>

#include <cmath>

namespace mivo {

using namespace Qt::StringLiterals;

namespace {

// The slip table's entries by number, with the entry whose X ends each one's box. The layout
// gives no frame of its own; a box ends where the next value on its line begins. The entries
// with no neighbour on their right (the third date, the sender's column, the sender's second
// postal box) end at the form's right-hand column, where the time-slot marks stand (entry 7):
// the layout puts none of the other values there, and the sender's column, 505 units from 710,
// is then as wide as the recipient's (500 from 210 to 710).
struct Box {
    int no;
    const char16_t *field;
    int endsAt;  // the entry whose X is the box's right edge
};

constexpr int kSlotColumn = 7;

constexpr Box kBoxes[] = {
    {1, u"Edit_de_date1", 2},
    {2, u"Edit_de_date2", 3},
    {3, u"Edit_de_date3", kSlotColumn},
    // The item names' lines run under the dates to the slot marks beside them.
    {8, u"Edit_G1", kSlotColumn},
    {9, u"Edit_G2", kSlotColumn},
    {10, u"Edit_G3", kSlotColumn},
    {11, u"Edit_tel", 12},
    {12, u"Edit_Zip", 13},
    {13, u"Edit_Zip", 17},
    {14, u"Edit_Add1", 20},
    {15, u"Edit_Add2", 21},
    {16, u"Edit_Custo1", 22},
    {17, u"Edit_MyTEL", 18},
    {18, u"Edit_MyZip", 19},
    {19, u"Edit_MyZip", kSlotColumn},
    {20, u"Edit_MyADD1", kSlotColumn},
    {21, u"Edit_MyADD2", kSlotColumn},
    {22, u"Edit_My", kSlotColumn},
};

const Box *boxOf(int no)
{
    for (const Box &b : kBoxes) {
        if (b.no == no)
            return &b;
    }
    return nullptr;
}

// Every entry's X, read from the layout with every condition true, so the rooms follow it.
const QHash<int, int> &entryX()
{
    static const QHash<int, int> xs = [] {
        TShipment all;
        all.CheckBox_My = true;
        all.CheckBox_Date_1 = true;
        all.CheckBox_t1 = true;
        QHash<int, int> out;
        for (const TSlipPlacement &p : TNk_d97_Dot::placements(all))
            out.insert(p.No, p.X);
        return out;
    }();
    return xs;
}

// Points on paper to slip units.
double slipUnits(double points)
{
    return points * 160.0 / 72.0;
}

double widthInUnits(const TextWidths &widths, const QString &text, const TSlipPlacement &p)
{
    return slipUnits(widths.width(text, p.FontName, p.FontSize));
}

// A floating sum of advances that lands on the edge itself is no overflow.
constexpr double kTolerance = 1e-6;

// How many characters from the end must go for the rest to fit: the longest prefix that fits,
// found by halving, since a prefix is never wider than the text it starts.
qsizetype charactersOver(const QList<uint> &characters, const TextWidths &widths, const TSlipPlacement &p, int room)
{
    qsizetype fits = 0;
    qsizetype tooLong = characters.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = fits + (tooLong - fits) / 2;
        const QString prefix = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), mid);
        if (widthInUnits(widths, prefix, p) <= room + kTolerance)
            fits = mid;
        else
            tooLong = mid;
    }
    return characters.size() - fits;
}

QString characterList(const QList<char32_t> &missing)
{
    constexpr qsizetype kNamed = 5;
    QStringList named;
    for (qsizetype i = 0; i < missing.size() && i < kNamed; ++i) {
        const char32_t c = missing[i];
        named.append(u"%1 (U+%2)"_s.arg(QString::fromUcs4(&c, 1))
                         .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')));
    }
    QString out = named.join(u", "_s);
    if (missing.size() > kNamed)
        out += u" …"_s;
    return out;
}

} // namespace

int FitCheck::room(int no)
{
    const Box *box = boxOf(no);
    if (!box)
        return 0;
    const QHash<int, int> &xs = entryX();
    return xs.value(box->endsAt) - xs.value(no);
}

QList<FitIssue> FitCheck::check(const TShipment &shipment, const TextWidths &widths)
{
    QList<FitIssue> issues;
    QHash<QString, bool> overflowSaid;
    QHash<QString, bool> missingSaid;
    for (const TSlipPlacement &p : TNk_d97_Dot::placements(shipment)) {
        const Box *box = boxOf(p.No);
        if (!box || p.Text.isEmpty())
            continue;
        const QString field = QString::fromUtf16(box->field);
        const QString caption = shipmentFieldCaption(field);
        const QList<uint> characters = p.Text.toUcs4();

        QList<char32_t> missing;
        for (const uint c : characters) {
            if (!widths.draws(char32_t(c), p.FontName) && !missing.contains(char32_t(c)))
                missing.append(char32_t(c));
        }
        if (!missing.isEmpty() && !missingSaid.value(field)) {
            missingSaid.insert(field, true);
            const QString list = characterList(missing);
            issues.append({field, caption, u"the print font has no %1"_s.arg(list),
                           u"印刷の書体にない文字があります: %1"_s.arg(list)});
        }

        const int room = FitCheck::room(p.No);
        const double over = widthInUnits(widths, p.Text, p) - room;
        if (over <= kTolerance || overflowSaid.value(field))
            continue;
        overflowSaid.insert(field, true);
        // Rounded up, so that a sliver over never reads as 0.0 mm.
        const double mm = std::ceil(over * 25.4 / 160.0 * 10.0 - 1e-9) / 10.0;
        const QString length = QString::number(std::max(mm, 0.1), 'f', 1);
        const qsizetype count = charactersOver(characters, widths, p, room);
        issues.append({field, caption,
                       u"runs %1 mm (%2 character%3) past its box on the form"_s.arg(length).arg(count)
                           .arg(count == 1 ? QString() : u"s"_s),
                       u"枠より %1 mm (%2文字分) はみ出します"_s.arg(length).arg(count)});
    }
    return issues;
}

QString FitCheck::question(const QList<FitIssue> &issues)
{
    QStringList lines;
    for (const FitIssue &issue : issues)
        lines.append(issue.japaneseLine());
    return u"伝票の枠に収まらないか、印刷できない文字のある項目があります。\n\n%1\n\nこのまま印刷しますか?"_s.arg(lines.join(u'\n'));
}

} // namespace mivo

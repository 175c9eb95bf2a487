/*
 * Turns a pasted memo into recipient fields and writes them into a shipment. transferText selects
 * and reflows the memo's lines, strips labels and splits off postal codes, then sorts the working
 * lines into fields in two passes. applyTransfer reads only the TransferResult that transferText
 * returns and puts the memo and the fields into a TShipment.
 */
#include "transfer/TextTransfer.h"

#include "shipment/Shipment.h"
#include "platform/Convert.h"
#include "transfer/AddressDecision.h"
#include "transfer/LabelStripping.h"
#include "shipment/ZenToHan.h"
#include "transfer/ZipTelCheck.h"

#include <array>

namespace mivo {

namespace {

struct Found {
    QString zip;
    QString prefecture;
    QString add1;
    QString add2;
    QString name;
    QString tel;
};

// Keeps the first line that qualifies for a field; a later one is dropped.
void takeFirst(QString &found, const QString &line)
{
    if (found.isEmpty())
        found = line;
}

} // namespace

QString noTransferTextMessage()
{
    return QStringLiteral("転送テキストがありません");
}

TransferResult transferText(QStringView memoText, const ReflowMetrics &metrics)
{
    TransferResult result;
    const QStringList selected = reflowReadBack(selectMemoLines(memoText), metrics);
    if (selected.isEmpty()) {
        result.noText = true;
        return result;
    }
    result.Memo1 = splitPostalCode(stripMemoLabels(selected));

    // Lines past the end of Memo1 come in empty through value().
    std::array<QString, kWorkingLines> lines;
    for (qsizetype i = 0; i < kWorkingLines; ++i)
        lines[i] = trimAscii(result.Memo1.value(i));

    Found found;
    // Postal code and phone lines go first, so that neither can become the name or an address.
    // A second one of either kind is consumed all the same.
    for (QString &line : lines) {
        switch (classifyZipTel(line)) {
        case ZipTelKind::Zip:
            takeFirst(found.zip, line);
            line.clear();
            break;
        case ZipTelKind::Tel:
            takeFirst(found.tel, line);
            line.clear();
            break;
        case ZipTelKind::Address:
        case ZipTelKind::Undecided:
            break;
        }
    }
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (isPrefecture(line)) {
            takeFirst(found.prefecture, line);
        } else if (addressScore(line) == 0 || line.size() <= kMaxShortName) {
            takeFirst(found.name, line);
        } else if (found.add1.isEmpty()) {
            found.add1 = line;
        } else {
            takeFirst(found.add2, line);
        }
    }

    result.Edit_Zip = ZenToHan(found.zip);
    // The prefecture goes in front of the first address line, e.g. 「東京都」 and 「千代田区…」 make
    // 「東京都千代田区…」.
    result.Edit_Add1 = trimAscii(found.prefecture) + trimAscii(found.add1);
    result.Edit_Add2 = found.add2;
    result.Edit_Custo1 = found.name;
    result.Edit_tel = ZenToHan(found.tel);
    result.Label_Warning = TShipment::addressWarning(result.Edit_Add1);
    return result;
}

void applyTransfer(const TransferResult &result, TShipment &shipment)
{
    shipment.Memo1 = result.Memo1.join(u'\n');
    // With no text the recipient keeps its values, but the memo is still replaced by the empty
    // Memo1.
    if (!result.noText) {
        shipment.Edit_Cls();
        shipment.Edit_Zip = result.Edit_Zip;
        shipment.Edit_Add1 = result.Edit_Add1;
        shipment.Edit_Add2 = result.Edit_Add2;
        shipment.Edit_Custo1 = result.Edit_Custo1;
        shipment.Edit_tel = result.Edit_tel;
    }
    shipment.Edit_Warning();
}

} // namespace mivo

#pragma once

#include "transfer/LineSelection.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace mivo {

class TShipment;

// What one press of the transfer button produces.
struct TransferResult {
    // The recipient fields as the transfer fills them (postal code and phone already half-width).
    QString Edit_Zip;
    QString Edit_Add1;
    QString Edit_Add2;
    QString Edit_Custo1;
    QString Edit_tel;
    // The memo's lines afterwards: the seven working lines, empty ones included; none when there
    // was no usable text (the line selection has emptied the memo).
    QStringList Memo1;
    // The address warning for the new address line ①.
    QString Label_Warning;
    // No usable text: the program shows noTransferTextMessage(), the recipient fields keep what
    // they held, and the five fields and the warning above are empty and mean nothing.
    bool noText = false;
};

// "転送テキストがありません"
QString noTransferTextMessage();

// The transfer of a pasted memo text: line selection and reflow, label stripping, postal code
// split, then two passes over the seven working lines (postal code and phone first, then
// prefecture, name and address; the first line that qualifies for a field wins). Only the first
// 16 lines of memoText are looked at.
TransferResult transferText(QStringView memoText, const ReflowMetrics &metrics);

// Puts a transfer into the shipment: the recipient is cleared and refilled (unless there was no
// text, when it keeps its values), the memo replaced, and the address warning recomputed from
// the address line ① the shipment now holds.
void applyTransfer(const TransferResult &result, TShipment &shipment);

} // namespace mivo

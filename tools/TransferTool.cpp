/*
 * Implements the transfer command. Pasted text from standard input is decoded as UTF-8, run
 * through transferText with the reflow box's metrics and applied to a fresh shipment. The
 * resulting fields are printed as one JSON object. The metrics measure with a font, so the command
 * needs the Gui application.
 */
#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "tools/ToolIo.h"
#include "transfer/MemoReflowMetrics.h"
#include "transfer/TextTransfer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>

namespace mivo::tool {

int runTransfer(const QStringList &args)
{
    if (!args.isEmpty())
        return fail(kBadInput, QStringLiteral("transfer takes no arguments"));
    // The decoder drops a byte order mark, which a saved text file may start with and a paste
    // never does; undecodable bytes read as U+FFFD.
    QByteArray input;
    if (const auto error = readStdin(input))
        return fail(error->code, error->message);
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString pasted = decode(input);

    const MemoReflowMetrics metrics;
    const TransferResult result = transferText(pasted, metrics.reflowMetrics());
    TShipment shipment;
    applyTransfer(result, shipment);

    // Memo1 comes from the transfer result itself, not from the shipment. The message is JSON null
    // when text was found.
    return writeJson(QJsonObject{
        {QStringLiteral("Edit_Zip"), shipment.Edit_Zip.text()},
        {QStringLiteral("Edit_Add1"), shipment.Edit_Add1},
        {QStringLiteral("Edit_Add2"), shipment.Edit_Add2},
        {QStringLiteral("Edit_Custo1"), shipment.Edit_Custo1},
        {QStringLiteral("Edit_tel"), shipment.Edit_tel.text()},
        {QStringLiteral("Label_Warning"), shipment.Label_Warning},
        {QStringLiteral("Memo1"), QJsonArray::fromStringList(result.Memo1)},
        {QStringLiteral("message"), result.noText ? QJsonValue(noTransferTextMessage()) : QJsonValue()},
    });
}

} // namespace mivo::tool

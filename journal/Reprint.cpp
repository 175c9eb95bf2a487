/*
 * Builds the slip a journal entry is printed again with and hands it to PrintCommand::run. slip
 * copies the stored shipment whole; only OnCurrentFeed then takes the feed selection, printer
 * number, top and left offsets and start directory from now.
 */
#include "journal/Reprint.h"

#include "print/PrintCommand.h"

namespace mivo {

QString Reprint::describe(Rule rule)
{
    switch (rule) {
    case Rule::AsItWas:
        return QStringLiteral("印刷したときの用紙の差し方と余白で、もう一度印刷します");
    case Rule::OnCurrentFeed:
        return QStringLiteral("送り状の内容はそのままに、今の用紙の差し方・プリンタ・余白で、もう一度印刷します");
    }
    // Reached only for a value outside the two cases; the caller then gets an empty text.
    return {};
}

TShipment Reprint::slip(const JournalEntry &entry, Rule rule, const TShipment &now)
{
    TShipment slip = entry.shipment;
    if (rule == Rule::OnCurrentFeed) {
        slip.ComboBox_SEL = now.ComboBox_SEL;
        slip.Label_PrinterIndex = now.Label_PrinterIndex;
        slip.Label_Prn_Top = now.Label_Prn_Top;
        slip.Label_Prn_Left = now.Label_Prn_Left;
        slip.Label_CurrentDir = now.Label_CurrentDir;
    }
    return slip;
}

PrintedJob Reprint::print(const JournalEntry &entry, Rule rule, const TShipment &now, TNkPrinter &printer)
{
    TShipment again = slip(entry, rule, now);
    return PrintCommand::run(again, printer);
}

} // namespace mivo

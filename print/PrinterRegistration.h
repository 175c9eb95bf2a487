#pragma once

#include "platform/FileIo.h"

#include <QString>

namespace mivo {

class TNkPrinter;
class TNkPrinterSetupDialog;
class TShipment;

// The printer registered for each paper feed, and the selection of that printer: the logic of
// the group "プリンタセット" on the main window, on the shipment's hidden values and the printer
// layer. The registration file "mivo_a500.ini" in the start directory has one section per feed,
// named by the feed's text, with the keys "PrnName", "PrnNoIndex", "mivoPrn_Top" and
// "mivoPrn_Left", all read and written as text.
class PrinterRegistration {
public:
    PrinterRegistration(TShipment &shipment, TNkPrinter &printer, FileIo::WriteDevice writeDevice = {});

    // The start directory joined with the file name by "/".
    static QString path(const QString &startDir);
    // The registration file of the shipment's start directory (the current directory when the
    // record has none).
    static QString filePath(const TShipment &shipment);

    // What a feed's section holds, as text: the printer's name, its number and the two offsets
    // in printer dots.
    struct Entry {
        QString printerName;
        QString printerNumber;
        QString top;
        QString left;
    };
    // Writes a feed's section of the registration file at path: "PrnName" (the name with blanks
    // trimmed at both ends), "PrnNoIndex", "mivoPrn_Top" and "mivoPrn_Left", in this order, with
    // one replacement of the file. A failing write raises EInOutError naming the file, which
    // keeps its old content (none of the four keys is written). Shared by the registration
    // button and the print position dialog.
    static void writeEntry(const QString &path, const QString &section, const Entry &entry,
                           const FileIo::WriteDevice &writeDevice = {});

    // Selects the printer numbered in Label_PrinterIndex and refreshes the printer, paper-size
    // and bin lines. Text that is no integer raises EConvertError before anything changes. A
    // number the printer list lacks selects printer 0 and leaves the lines as they were.
    void SpeedButton_PRNSETClick();
    // Loads the current feed's registration into Label_PrinterIndex, Label_Prn_Top and
    // Label_Prn_Left ("0" for each one missing, or when the file is missing), then selects its
    // printer. A "PrnName" that names a printer of the list (blanks trimmed, as written) wins
    // over the number, and Label_PrinterIndex takes that printer's number. A file that exists but cannot be read (no regular file, too large) raises
    // EInOutError naming it, and nothing changes.
    void SpeedButton_PrnIdGetClick();
    // The paper feed changed: its registration is loaded and its printer selected.
    void ComboBox_SELChange();
    // Registers a printer for the current feed through the setup dialog. Whether the user
    // confirms or cancels, the printer selected afterwards is registered with the feed's
    // offsets as they were loaded. A failing write raises EInOutError naming the file, which
    // keeps its old content (writeEntry).
    void BitBtn_PrnSetClick(TNkPrinterSetupDialog &dialog);

private:
    QString filePath() const;

    TShipment &m_shipment;
    TNkPrinter &m_printer;
    FileIo::WriteDevice m_writeDevice;
};

} // namespace mivo

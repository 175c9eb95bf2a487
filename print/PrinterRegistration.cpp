#include "print/PrinterRegistration.h"

#include "shipment/Shipment.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "platform/printers/NkPrinter.h"
#include "platform/ProfileFile.h"

#include <QDir>

namespace mivo {

namespace {

void show(InfoLine &line, const QStringList &items, int index)
{
    line.items = items;
    line.itemIndex = index >= 0 && index < items.size() ? index : -1;
    line.text = line.itemIndex >= 0 ? items.at(line.itemIndex) : QString();
}

} // namespace

PrinterRegistration::PrinterRegistration(TShipment &shipment, TNkPrinter &printer, FileIo::WriteDevice writeDevice)
    : m_shipment(shipment), m_printer(printer), m_writeDevice(std::move(writeDevice))
{
}

QString PrinterRegistration::path(const QString &startDir)
{
    return startDir + QStringLiteral("/mivo_a500.ini");
}

QString PrinterRegistration::filePath(const TShipment &shipment)
{
    // The one file both the registration button and the print position dialog read and write,
    // so that what one stores is what the next load finds. A record that never captured its
    // start directory must not send the file to the root folder.
    const QString &dir = shipment.Label_CurrentDir;
    return path(dir.isEmpty() ? currentDirectoryName() : dir);
}

QString PrinterRegistration::filePath() const
{
    return filePath(m_shipment);
}

void PrinterRegistration::SpeedButton_PRNSETClick()
{
    const int number = strToInt(m_shipment.Label_PrinterIndex);
    try {
        m_printer.setPrinterIndex(number);
    } catch (const ENKPrinterRangeError &) {
        // A printer removed since it was registered: print somewhere rather than nowhere.
        m_printer.setPrinterIndex(0);
        return;
    }

    try {
        show(m_shipment.ComboBox1, m_printer.printerNames(), m_printer.printerIndex());
    } catch (const ENkPrinter &) {
        m_shipment.ComboBox1.enabled = false;
        return;
    }

    try {
        show(m_shipment.ComboBox2, m_printer.paperSizeNames(), m_printer.paperSizeIndex());
    } catch (const ENkPrinter &) {
        m_shipment.ComboBox2.enabled = false;
        return;
    }

    try {
        m_shipment.ComboBox3.items = m_printer.binNames();
        show(m_shipment.ComboBox3, m_shipment.ComboBox3.items, m_printer.binIndex());
    } catch (const ENkPrinter &) {
        m_shipment.ComboBox3.itemIndex = -1;
        m_shipment.ComboBox3.text.clear();
    }
}

void PrinterRegistration::SpeedButton_PrnIdGetClick()
{
    const QString section = m_shipment.paperFeedText();
    const QByteArray content = ProfileFile(filePath()).load();
    const QString zero = QStringLiteral("0");
    m_shipment.Label_PrinterIndex = ProfileFile::stringIn(content, section, u"PrnNoIndex", zero);
    m_shipment.Label_Prn_Top = ProfileFile::stringIn(content, section, u"mivoPrn_Top", zero);
    m_shipment.Label_Prn_Left = ProfileFile::stringIn(content, section, u"mivoPrn_Left", zero);
    // The print service's list changes as network queues come and go, and a number then names
    // another printer: the name written with it finds the registered printer where it still is.
    const QString name = ProfileFile::stringIn(content, section, u"PrnName", QString());
    if (!name.isEmpty()) {
        QStringList names;
        try {
            names = m_printer.printerNames();
        } catch (const ENkPrinter &) {
            // No list: the number's own rule reports it.
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (trimAscii(names.at(i)) == name) {
                m_shipment.Label_PrinterIndex = QString::number(i);
                break;
            }
        }
    }
    SpeedButton_PRNSETClick();
}

void PrinterRegistration::ComboBox_SELChange()
{
    SpeedButton_PrnIdGetClick();
}

void PrinterRegistration::BitBtn_PrnSetClick(TNkPrinterSetupDialog &dialog)
{
    SpeedButton_PrnIdGetClick();
    // The dialog opens on the registered printer when it is the one selected, else on printer 0.
    if (tryStrToInt(m_shipment.Label_PrinterIndex).value_or(0) != m_printer.printerIndex())
        m_printer.setPrinterIndex(0);
    dialog.execute(m_printer);
    m_shipment.Label_PrinterIndex = QString::number(m_printer.printerIndex());
    const QString section = m_shipment.paperFeedText();
    SpeedButton_PRNSETClick();

    writeEntry(filePath(), section,
               {m_shipment.ComboBox1.text, m_shipment.Label_PrinterIndex, m_shipment.Label_Prn_Top,
                m_shipment.Label_Prn_Left},
               m_writeDevice);
}

void PrinterRegistration::writeEntry(const QString &path, const QString &section, const Entry &entry,
                                     const FileIo::WriteDevice &writeDevice)
{
    ProfileFile(path, writeDevice)
        .writeStrings(section, {{QStringLiteral("PrnName"), trimAscii(entry.printerName)},
                                {QStringLiteral("PrnNoIndex"), entry.printerNumber},
                                {QStringLiteral("mivoPrn_Top"), entry.top},
                                {QStringLiteral("mivoPrn_Left"), entry.left}});
}

} // namespace mivo

#include "session/MainSession.h"

#include "session/ErrorGuard.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/printers/NkPrinter.h"
#include "platform/ProfileFile.h"
#include "print/PrintCommand.h"
#include "print/StartState.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "transfer/OrderMail.h"
#include "transfer/TextTransfer.h"

#include <QDir>

namespace mivo {

MainSession::MainSession(TNkPrinter &printer)
    : m_printer(printer), m_registration(m_shipment, printer), m_adjustment(m_shipment)
{
}

QString MainSession::windowCaption()
{
    return QStringLiteral("mivo　送り状印刷　< ゼルブラ　全国版　> ver1.13");
}

Focus MainSession::FormShow(const QString &startDir)
{
    if (m_started)
        return Focus::Stay;
    m_started = true;
    const bool ran = ErrorGuard::run([&] { loadBase(startDir, 0); });
    return ran ? Focus::Edit_Zip : Focus::Stay;
}

void MainSession::loadBase(const QString &startDir, int senderTab)
{
    // The printer and the registration of the feed ask for the printer list many times over.
    const TNkPrinter::ListHold oneList(m_printer);
    m_senderTab = senderTab;
    StartState::load(m_shipment, m_registration, startDir, senderTab);
}

void MainSession::FormDestroy()
{
    if (m_settingsWritten || !m_started)
        return;
    m_settingsWritten = true;
    saveSettings();
}

void MainSession::saveSettings()
{
    if (!m_started)
        return;
    ErrorGuard::run([&] {
        ProfileFile file(SettingsFile::path(m_shipment.Label_CurrentDir));
        SettingsFile::write(m_shipment, file);
    });
}

bool MainSession::SpeedButton_F2Click(Focus &focus)
{
    if (MessageBox::question(exitQuestion()) == MessageBox::Answer::Yes) {
        focus = Focus::Stay;
        return true;
    }
    focus = Focus::Edit_Zip;
    return false;
}

bool MainSession::confirmBeforePrint()
{
    return !m_extended || m_postal.confirmPrint();
}

Focus MainSession::SpeedButton_F11Click()
{
    // Declined here, the postal code or the address is to be mended.
    if (!confirmBeforePrint())
        return Focus::Edit_Zip;
    // Declining leaves everything as it was.
    if (MessageBox::question(PrintCommand::question()) != MessageBox::Answer::Yes)
        return Focus::Edit_G1;
    PrintCommand::run(m_shipment, m_printer);
    m_journal.recordPrint(m_shipment, m_printer);
    return Focus::Stay;
}

void MainSession::BitBtn_CLSClick()
{
    if (MessageBox::question(recipientClearQuestion()) == MessageBox::Answer::Yes)
        m_shipment.Edit_Cls();
}

void MainSession::BitBtn_MemoCLSClick()
{
    m_shipment.Memo1.clear();
    m_shipment.Memo2.clear();
}

Focus MainSession::BitBtn_1Click(const ReflowMetrics &metrics)
{
    m_transferCheck.clear();
    const QString text = m_extended ? OrderMail::prepare(m_shipment.Memo1) : m_shipment.Memo1;
    const TransferResult result = transferText(text, metrics);
    if (result.noText)
        MessageBox::notice(noTransferTextMessage());
    applyTransfer(result, m_shipment);
    if (m_extended && !result.noText) {
        m_transferCheck = m_postal.transferCheck();
        if (!m_transferCheck.isEmpty())
            Panel_HelpMess = m_transferCheck;
    }
    return result.noText ? Focus::Stay : Focus::Edit_Zip;
}

void MainSession::PageControl_MyChange(int tab)
{
    m_senderTab = tab;
    SpeedButton_readMyClick();
}

void MainSession::SpeedButton_readMyClick()
{
    SenderProfiles::load(m_shipment.Label_CurrentDir, m_senderTab, m_shipment);
}

Focus MainSession::BitBtn_MyClick()
{
    if (MessageBox::question(senderSaveQuestion()) != MessageBox::Answer::Yes)
        return Focus::Edit_MyZip;
    SenderProfiles::save(m_shipment.Label_CurrentDir, m_senderTab, m_shipment);
    MessageBox::notice(senderSavedNotice());
    Panel_HelpMess = QStringLiteral("    ");
    return Focus::Edit_MyZip;
}

void MainSession::ComboBox_SELChange(int feed)
{
    m_shipment.ComboBox_SEL = feed;
    const TNkPrinter::ListHold oneList(m_printer);
    m_registration.ComboBox_SELChange();
}

void MainSession::BitBtn_PrnSetClick(TNkPrinterSetupDialog &dialog)
{
    m_registration.BitBtn_PrnSetClick(dialog);
}

void MainSession::BitBtn_PrnSet2Click(TPositionDialog &dialog)
{
    dialog.execute(m_adjustment);
}

PositionAdjustment::Result MainSession::BitBtn_MRGNClick(PositionAdjustment &adjustment, const QString &top,
                                                         const QString &left)
{
    const QString section = adjustment.section();
    if (MessageBox::question(PositionAdjustment::questionText()) != MessageBox::Answer::Yes)
        return PositionAdjustment::Result::StayOpen;
    adjustment.store(section, top, left);
    return PositionAdjustment::Result::Close;
}

void MainSession::CheckBox_tClick(TShipment &s, int box, bool checked)
{
    s.setTimeSlot(box, checked);
}

} // namespace mivo

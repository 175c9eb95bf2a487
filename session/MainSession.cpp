#include "session/MainSession.h"

#include "session/ErrorGuard.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/NkPrinter.h"
#include "platform/ProfileFile.h"
#include "print/PrintCommand.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "transfer/TextTransfer.h"

#include <QDir>

namespace mivo {

MainSession::MainSession(TNkPrinter &printer) : m_printer(printer), m_registration(m_shipment, printer) {}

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
    TShipment &s = m_shipment;
    s.DateTimePicker_1 = Clock::today();
    // Without a trailing separator; a root keeps its own.
    s.Label_CurrentDir = QDir::cleanPath(startDir);
    s.Edit_Cls();
    s.Edit_Cls_My();
    s.Memo1.clear();
    s.Memo2.clear();
    SettingsFile::read(ProfileFile(SettingsFile::path(s.Label_CurrentDir)), s);
    m_registration.SpeedButton_PRNSETClick();
    m_registration.ComboBox_SELChange();
    // A stored choice the list lacks: the lookup above already ran with no feed name.
    if (s.ComboBox_SEL < 0 || s.ComboBox_SEL >= TShipment::paperFeedNames().size())
        s.ComboBox_SEL = 0;
    m_senderTab = senderTab;
    SpeedButton_readMyClick();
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

Focus MainSession::SpeedButton_F11Click()
{
    return PrintCommand::run(m_shipment, m_printer) == PrintCommand::Outcome::Declined ? Focus::Edit_G1 : Focus::Stay;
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
    const TransferResult result = transferText(m_shipment.Memo1, metrics);
    if (result.noText)
        MessageBox::notice(noTransferTextMessage());
    applyTransfer(result, m_shipment);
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
    m_registration.ComboBox_SELChange();
}

void MainSession::BitBtn_PrnSetClick(TNkPrinterSetupDialog &dialog)
{
    m_registration.BitBtn_PrnSetClick(dialog);
}

void MainSession::CheckBox_tClick(TShipment &s, int box, bool checked)
{
    if (!checked)
        return;
    bool *const boxes[] = {&s.CheckBox_t1, &s.CheckBox_t2, &s.CheckBox_t3, &s.CheckBox_t4, &s.CheckBox_t5};
    for (int i = 0; i < 5; ++i)
        *boxes[i] = i + 1 == box;
}

} // namespace mivo

/*
 * Carries out the main window's actions on one shipment, printer, printer registration and
 * position adjustment, without touching the window itself. Extended-only steps are gated by
 * m_extended: the postal and fit checks before printing, the start guide, the printed note,
 * transfer checks and dot-size notices. m_started and m_settingsWritten guard the start and the
 * settings write so each happens once. Several steps hold one printer list with
 * TNkPrinter::ListHold so repeated list queries inside them do not fetch it again.
 */
#include "session/MainSession.h"

#include "session/ErrorGuard.h"
#include "session/StartGuide.h"
#include "platform/Exceptions.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/printers/NkPrinter.h"
#include "platform/ProfileFile.h"
#include "print/CalibrationSheet.h"
#include "print/FitCheck.h"
#include "print/PrintCommand.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "transfer/OrderMail.h"
#include "transfer/TextTransfer.h"

#include <QDir>

namespace mivo {

// m_shipment is declared before the registration, adjustment and postal members, so it is already
// built when they are handed a reference to it.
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
    // m_started is set before the sequence runs, so a start that fails is not tried again and
    // FormShow answers Stay ever after.
    if (m_started)
        return Focus::Stay;
    m_started = true;
    // In the extended mode a folder that is not set up yet is guided through, not reported as
    // a file error: the sender profile never saved is simply empty.
    const bool ran = ErrorGuard::run([&] {
        loadBase(startDir, 0, m_extended ? StartState::Sender::MayBeMissing : StartState::Sender::Required);
    });
    // The start guide is consulted only when every loading step ran; after a failure the error box
    // has already spoken.
    if (ran && m_extended) {
        const std::vector<StartGuide::Step> steps =
            StartGuide::missing(m_shipment.Label_CurrentDir, m_shipment.paperFeedText());
        if (!steps.empty())
            MessageBox::notice(StartGuide::message(steps));
    }
    return ran ? Focus::Edit_Zip : Focus::Stay;
}

void MainSession::loadBase(const QString &startDir, int senderTab, StartState::Sender sender)
{
    // The printer and the registration of the feed ask for the printer list many times over.
    const TNkPrinter::ListHold oneList(m_printer);
    m_senderTab = senderTab;
    StartState::load(m_shipment, m_registration, startDir, senderTab, sender);
}

void MainSession::FormDestroy()
{
    // m_settingsWritten is set before writing, so a failing write is reported once and not
    // repeated on a second call.
    if (m_settingsWritten || !m_started)
        return;
    m_settingsWritten = true;
    saveSettings();
}

void MainSession::saveSettings()
{
    // Before the start sequence there is no start directory to write into.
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
    if (!m_extended)
        return true;
    if (!m_postal.confirmPrint())
        return false;
    // Without text widths from the window, the fit check is skipped and printing goes ahead.
    if (!m_widths)
        return true;
    // A form is spent on a slip whose text runs over its box: asked once, naming every field.
    const QList<FitIssue> issues = FitCheck::check(m_shipment, *m_widths);
    // The fit question defaults to No, so only an explicit Yes prints over text that runs past its
    // box.
    return issues.isEmpty() || MessageBox::questionDefaultNo(FitCheck::question(issues)) == MessageBox::Answer::Yes;
}

Focus MainSession::SpeedButton_F11Click()
{
    // Declined here, the postal code, the address or a value too long for its box is to be mended.
    if (!confirmBeforePrint())
        return Focus::Edit_Zip;
    // Declining leaves everything as it was.
    if (MessageBox::question(PrintCommand::question()) != MessageBox::Answer::Yes)
        return Focus::Edit_G1;
    const PrintedJob printed = PrintCommand::run(m_shipment, m_printer);
    // Only the extended mode keeps the note; otherwise m_printedNote stays as it was.
    if (m_extended)
        m_printedNote = printedNote(printed.printer, printed.job);
    // The recorder writes only while enabled, and a write failure never undoes or stops the print.
    m_journal.record(m_shipment.Label_CurrentDir, printed);
    return Focus::Stay;
}

void MainSession::takeOrder(const TShipment &order)
{
    TShipment &s = m_shipment;
    // The postal code is copied as text; Edit_Warning runs once, after every field has been set.
    s.Edit_Zip = order.Edit_Zip.text();
    s.Edit_Add1 = order.Edit_Add1;
    s.Edit_Add2 = order.Edit_Add2;
    s.Edit_Custo1 = order.Edit_Custo1;
    s.Edit_tel = order.Edit_tel.text();
    s.Edit_G1 = order.Edit_G1;
    s.Edit_G2 = order.Edit_G2;
    s.Edit_G3 = order.Edit_G3;
    s.Edit_de_date1 = order.Edit_de_date1;
    s.Edit_de_date2 = order.Edit_de_date2;
    s.Edit_de_date3 = order.Edit_de_date3;
    for (bool TShipment::*slot : TShipment::timeSlots())
        s.*slot = order.*slot;
    s.CheckBox_Date_1 = order.CheckBox_Date_1;
    s.DateTimePicker_1 = order.DateTimePicker_1;
    s.Edit_Warning();
}

bool MainSession::printCalibrationSheet()
{
    if (MessageBox::question(calibrationQuestion()) != MessageBox::Answer::Yes)
        return false;
    CalibrationSheet::print(m_shipment, m_printer);
    return true;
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
    // Cleared first so a check from an earlier transfer never outlives this one, even when there
    // is no text.
    m_transferCheck.clear();
    const QString text = m_extended ? OrderMail::prepare(m_shipment.Memo1) : m_shipment.Memo1;
    const TransferResult result = transferText(text, metrics);
    if (result.noText)
        MessageBox::notice(noTransferTextMessage());
    applyTransfer(result, m_shipment);
    if (m_extended && !result.noText) {
        m_transferCheck = m_postal.transferCheck();
        // An empty check leaves the guidance line as the window set it.
        if (!m_transferCheck.isEmpty())
            m_guidance = m_transferCheck;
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
    // Four blanks, not an empty string, replace whatever guidance was showing.
    m_guidance = QStringLiteral("    ");
    return Focus::Edit_MyZip;
}

void MainSession::ComboBox_SELChange(int feed)
{
    // The feed is stored before the registration reads it to pick its printer.
    m_shipment.ComboBox_SEL = feed;
    const TNkPrinter::ListHold oneList(m_printer);
    m_registration.ComboBox_SELChange();
}

void MainSession::BitBtn_PrnSetClick(TNkPrinterSetupDialog &dialog)
{
    m_registration.BitBtn_PrnSetClick(dialog);
    // Confirmed or cancelled, the dialog registers the printer selected after it: say which.
    if (m_extended)
        MessageBox::notice(registeredNotice(m_shipment.paperFeedText(), m_shipment.ComboBox1.text,
                                            m_shipment.Label_Prn_Top, m_shipment.Label_Prn_Left));
}

void MainSession::BitBtn_PrnSet2Click(TPositionDialog &dialog)
{
    if (m_extended) {
        // The offsets are printer dots: the dialog says how large one is on this printer. A
        // printer that cannot say leaves the unit without its size, not the dialog unopened.
        QSize dpi(0, 0);
        try {
            const TNkPrinter::ListHold oneList(m_printer);
            // If the resolution query throws, dpi stays 0 by 0 and the dialog still opens, showing
            // the unit without its size.
            dpi = PrintCommand::effectiveResolution(m_printer);
        } catch (const Exception &) {
        }
        dialog.showUnit(dpi.width(), dpi.height());
    }
    dialog.execute(m_adjustment);
}

QString MainSession::printedNote(const QString &printer, int job)
{
    // For example, job 12 gives "印刷しました: name (ジョブ 12)"; a job of 0 or less leaves the number out.
    return job > 0 ? QStringLiteral("印刷しました: %1 (ジョブ %2)").arg(printer).arg(job)
                   : QStringLiteral("印刷しました: %1").arg(printer);
}

QString MainSession::registeredNotice(const QString &feed, const QString &printer, const QString &top,
                                      const QString &left)
{
    // An empty top or left offset is shown as "0".
    return QStringLiteral("「%1」に、プリンタ「%2」を登録しました。\n印刷位置の余白: 上 %3 / 左 %4 (プリンタのドット)")
        .arg(feed, printer, top.isEmpty() ? QStringLiteral("0") : top, left.isEmpty() ? QStringLiteral("0") : left);
}

PositionAdjustment::Result MainSession::BitBtn_MRGNClick(PositionAdjustment &adjustment, const QString &top,
                                                         const QString &left)
{
    // The section is taken before the question, so the offsets go to the feed current at the
    // press.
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

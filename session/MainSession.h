#pragma once

#include "print/PositionAdjustment.h"
#include "session/PostalFlow.h"
#include "print/PrinterRegistration.h"
#include "print/StartState.h"
#include "session/JournalRecorder.h"
#include "shipment/Shipment.h"
#include "transfer/LineSelection.h"

#include <QString>

#include <memory>

namespace mivo {

class TextWidths;
class TNkPrinter;
class TNkPrinterSetupDialog;

// Where the keyboard focus goes after an action; Stay leaves it where it is.
enum class Focus { Stay, Edit_Zip, Edit_G1, Edit_MyZip };

// The main window's work on the shipment, the printer, the registration and the files, without
// the window: each handler of the window copies its controls into shipment(), calls one of these
// and copies the result back. Questions go through MessageBox. Failures are raised to the
// caller (the window's error guard shows them), except in the start sequence and at shutdown,
// which report them here because the window must open and the program must end regardless.
class MainSession {
public:
    explicit MainSession(TNkPrinter &printer);

    TShipment &shipment() { return m_shipment; }
    // The printer the session selects and prints on, for the flows that print beside it.
    TNkPrinter &printer() { return m_printer; }
    const TShipment &shipment() const { return m_shipment; }
    // The guidance line's text (the window's Panel_HelpMess shows it).
    const QString &guidance() const { return m_guidance; }
    void setGuidance(const QString &text) { m_guidance = text; }
    // The current sender tab, 0 for "依頼主1".
    int senderTab() const { return m_senderTab; }

    static QString windowCaption();
    static QString exitQuestion() { return QStringLiteral("終了しますか?"); }
    static QString recipientClearQuestion() { return QStringLiteral("お届け先をクリアますか?"); }
    static QString senderSaveQuestion() { return QStringLiteral("ご依頼主を登録しますか?"); }
    static QString senderSavedNotice() { return QStringLiteral("ご依頼主を登録しました"); }

    // The start sequence, once: today's date, the start directory, cleared fields, the
    // settings file, the printer, the registration of the feed, the first sender profile. The
    // first failing step is reported in an error box and ends the sequence; the answer is
    // where the focus goes (Edit_Zip when every step ran). In the extended mode a sender
    // profile never saved is no error, and what the folder still lacks is said as steps.
    Focus FormShow(const QString &startDir);
    // The loading part of the start sequence, with sender tab senderTab (0 to 9) instead of the
    // first: the first failing step is raised to the caller, and the steps after it do not run.
    // The steps are StartState's, which the batch builds its rows on.
    void loadBase(const QString &startDir, int senderTab, StartState::Sender sender = StartState::Sender::Required);
    bool started() const { return m_started; }

    // Writes the settings file, once however often it is called; a failing write is reported
    // and the keys after it are not written.
    void FormDestroy();
    bool settingsWritten() const { return m_settingsWritten; }
    // Writes the settings file while the program goes on: the desktop asks for it before a
    // logout that may still be cancelled. FormDestroy writes again at the end.
    void saveSettings();

    // The exit confirmation: answers whether to close the window.
    bool SpeedButton_F2Click(Focus &focus);
    // The print command with its question; "いいえ" sends the focus to the first item name.
    Focus SpeedButton_F11Click();
    // In the extended mode, what the last print sent where (printer, job), for the status bar;
    // empty before one.
    const QString &printedNote() const { return m_printedNote; }
    static QString printedNote(const QString &printer, int job);
    static QString registeredNotice(const QString &feed, const QString &printer, const QString &top,
                                    const QString &left);
    // The recipient clear button: asks first; the focus stays.
    void BitBtn_CLSClick();
    // The memo clear button: both memos, without asking.
    void BitBtn_MemoCLSClick();
    // An order of a shop's list opened into the window: its recipient, items, dates and slot
    // replace the slip's; the sender, the printer state and the start directory stay.
    void takeOrder(const TShipment &order);
    // The calibration sheet of the current feed, after its question; answers whether it printed.
    bool printCalibrationSheet();
    static QString calibrationQuestion() { return QStringLiteral("位置合わせ用紙を印刷しますか?"); }
    // The transfer button; the focus goes to the postal code after a transfer with text. In
    // the extended mode a whole order mail's delivery block alone is transferred, and the
    // result is checked (transferCheck()).
    Focus BitBtn_1Click(const ReflowMetrics &metrics);
    // What looked wrong after the last transfer, as the guidance line shows it; empty when all
    // looked well, and always without the extended mode.
    const QString &transferCheck() const { return m_transferCheck; }

    // Sender profiles: another tab loads its profile (the tab stays current when that fails);
    // the save button asks, saves, tells, and clears the guidance line.
    void PageControl_MyChange(int tab);
    void SpeedButton_readMyClick();
    Focus BitBtn_MyClick();

    // The paper feed and the printer registration of the group "プリンタセット".
    void ComboBox_SELChange(int feed);
    void BitBtn_PrnSetClick(TNkPrinterSetupDialog &dialog);
    // The print position dialog on this session's offsets; a store has changed the record by
    // the time it returns, however the dialog was closed.
    void BitBtn_PrnSet2Click(TPositionDialog &dialog);
    PositionAdjustment &positionAdjustment() { return m_adjustment; }
    // The print position dialog's store button: asks "印字位置調整の余白を登録しますか?"; on Yes
    // stores the offsets into the feed current at the press and answers Close. Any other answer
    // changes nothing. A failing write is raised (PositionAdjustment::store).
    static PositionAdjustment::Result BitBtn_MRGNClick(PositionAdjustment &adjustment, const QString &top,
                                                       const QString &left);
    // Every slip printed, in the start directory's journal, while it is enabled.
    JournalRecorder &journal() { return m_journal; }

    // The time-slot rule: checking box (1 to 5) clears the other four.
    static void CheckBox_tClick(TShipment &shipment, int box, bool checked);

    // The extended mode: off unless the command line asks for it, and then the additions
    // (function keys beyond F2 and F11, checks) take part; off, the program is as it always was.
    bool extended() const { return m_extended; }
    void setExtended(bool on) { m_extended = on; }
    PostalFlow &postal() { return m_postal; }
    // Runs just before the print question: in the extended mode, the postal check, then the
    // check that every value fits its box on the form (with the text widths given); false when
    // the user chose not to print.
    bool confirmBeforePrint();
    // The measure of the slip's text, which the window hands in (it needs the font engine);
    // without it the fit is not checked.
    void setTextWidths(std::shared_ptr<const TextWidths> widths) { m_widths = std::move(widths); }
    const std::shared_ptr<const TextWidths> &textWidths() const { return m_widths; }

private:
    TShipment m_shipment;
    TNkPrinter &m_printer;
    PrinterRegistration m_registration;
    PositionAdjustment m_adjustment;
    JournalRecorder m_journal;
    int m_senderTab = 0;
    bool m_started = false;
    bool m_settingsWritten = false;
    bool m_extended = false;
    QString m_guidance;
    QString m_printedNote;
    QString m_transferCheck;
    PostalFlow m_postal{m_shipment};
    std::shared_ptr<const TextWidths> m_widths;
};

} // namespace mivo

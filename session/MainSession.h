#pragma once

#include "print/PrinterRegistration.h"
#include "shipment/Shipment.h"
#include "transfer/LineSelection.h"

#include <QString>

namespace mivo {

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
    const TShipment &shipment() const { return m_shipment; }
    // The printer the window prints on, for its dialogs that print (the batch).
    TNkPrinter &printer() { return m_printer; }
    // The guidance line.
    QString Panel_HelpMess;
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
    // where the focus goes (Edit_Zip when every step ran).
    Focus FormShow(const QString &startDir);
    // The loading part of the start sequence, with sender tab senderTab (0 to 9) instead of the
    // first: the first failing step is raised to the caller, and the steps after it do not run.
    // The steps are StartState's, which the batch builds its rows on.
    void loadBase(const QString &startDir, int senderTab);
    bool started() const { return m_started; }

    // Writes the settings file, once however often it is called; a failing write is reported
    // and the keys after it are not written.
    void FormDestroy();
    bool settingsWritten() const { return m_settingsWritten; }

    // The exit confirmation: answers whether to close the window.
    bool SpeedButton_F2Click(Focus &focus);
    // The print command with its question; "いいえ" sends the focus to the first item name.
    Focus SpeedButton_F11Click();
    // The recipient clear button: asks first; the focus stays.
    void BitBtn_CLSClick();
    // The memo clear button: both memos, without asking.
    void BitBtn_MemoCLSClick();
    // The transfer button; the focus goes to the postal code after a transfer with text.
    Focus BitBtn_1Click(const ReflowMetrics &metrics);

    // Sender profiles: another tab loads its profile (the tab stays current when that fails);
    // the save button asks, saves, tells, and clears the guidance line.
    void PageControl_MyChange(int tab);
    void SpeedButton_readMyClick();
    Focus BitBtn_MyClick();

    // The paper feed and the printer registration of the group "プリンタセット".
    void ComboBox_SELChange(int feed);
    void BitBtn_PrnSetClick(TNkPrinterSetupDialog &dialog);

    // The time-slot rule: checking box (1 to 5) clears the other four.
    static void CheckBox_tClick(TShipment &shipment, int box, bool checked);

private:
    TShipment m_shipment;
    TNkPrinter &m_printer;
    PrinterRegistration m_registration;
    int m_senderTab = 0;
    bool m_started = false;
    bool m_settingsWritten = false;
};

} // namespace mivo

#pragma once

#include "session/MainSession.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabBar;

namespace mivo {

class EntryEdit;
struct ShipmentField;
class MemoReflowMetrics;
class TNkPrinter;
class TNkPrinterSetupDialog;
class TForm_SLIP97YPrn;

// The main window: the shipment's entry fields, the transfer memo, the sender tabs, the printer
// group, the guidance line and the function-key bar. Each handler reads the controls into the
// session's record, calls the session and writes the record back; every handler runs through
// the error guard. Controls carry the names the program's documents use, as members and as
// objectName.
class TForm_Main : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Main(TNkPrinter &printer, QWidget *parent = nullptr);
    ~TForm_Main() override;

    MainSession &session() { return m_session; }
    void setPrinterSetupDialog(TNkPrinterSetupDialog *dialog) { m_setupDialog = dialog; }
    // Built once, right after the window's first paint (or when first asked for).
    TForm_SLIP97YPrn *positionDialog();
    // The start directory; the process's current directory unless set before the first show.
    void setStartDirectory(const QString &dir) { m_startDir = dir; }

    static constexpr int kClientWidth = 682;
    static constexpr int kClientHeight = 646;

    // Centres the window in a screen's available area. Where the window with its frame is
    // larger (a laptop screen at 125 %), it shrinks to the area and its page scrolls, so the
    // title bar and every control stay in reach. Runs at the first show, and again once the
    // window manager's frame is known if it differs from the one assumed; tests call it with
    // the frame to place for.
    void placeOnScreen(const QRect &available);
    void placeOnScreen(const QRect &available, const QMargins &frame);

    // An idle function key (1 to 12) given a caption and an action: its button shows the caption
    // and is enabled, and the key runs the action wherever the focus is in the window. The
    // extended mode's additions take their keys so.
    void setFunctionKey(int number, const QString &caption, std::function<void()> action);
    // Runs an action as the handlers run: the controls read into the record before, written
    // back after, a failure shown by the error guard.
    void runAction(const std::function<void()> &action) { handle(action); }
    // Puts text on the guidance line, in the session and on screen at once.
    void showGuidance(const QString &text);

    // The start sequence; runs once, right after the window's first paint (tests may call it).
    void FormShow();
    // Writes the settings file; once, at whichever end comes first.
    void FormDestroy();
    // Writes the settings file and goes on, for the desktop's save before a logout.
    void saveSettingsNow();

    void SpeedButton_F2Click();
    void SpeedButton_F11Click();
    void BitBtn_1Click();
    void BitBtn_CLSClick();
    void BitBtn_MemoCLSClick();
    void BitBtn_MyClick();
    void PageControl_MyChange(int tab);
    void ComboBox_SELChange(int feed);
    void BitBtn_PrnSetClick();
    void BitBtn_PrnSet2Click();
    void CheckBox_MyClick();
    void CheckBox_tClick(int box);
    void BitBtn_SendMailClick();
    void BitBtn_WebHelpClick();
    void Memo1Change();

signals:
    // The window has painted itself for the first time; the start sequence comes after it.
    void firstPainted();
    // The start sequence has run (whether or not a step of it failed).
    void startSequenceDone();

public:

    // Text transfer block.
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtn_1 = nullptr;
    QPushButton *BitBtn_WebHelp = nullptr;
    QPushButton *BitBtn_SendMail = nullptr;
    QPushButton *BitBtn_MemoCLS = nullptr;
    // Recipient block.
    EntryEdit *Edit_Zip = nullptr;
    EntryEdit *Edit_Add1 = nullptr;
    EntryEdit *Edit_Add2 = nullptr;
    EntryEdit *Edit_Custo1 = nullptr;
    EntryEdit *Edit_tel = nullptr;
    QLabel *Label_Warning = nullptr;
    QPushButton *BitBtn_CLS = nullptr;
    // Sender block.
    QCheckBox *CheckBox_My = nullptr;
    QTabBar *PageControl_My = nullptr;
    EntryEdit *Edit_MyZip = nullptr;
    EntryEdit *Edit_MyADD1 = nullptr;
    EntryEdit *Edit_MyADD2 = nullptr;
    EntryEdit *Edit_My = nullptr;
    EntryEdit *Edit_MyTEL = nullptr;
    QPushButton *BitBtn_My = nullptr;
    // Print block.
    QGroupBox *GroupBox_Prn = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QComboBox *ComboBox_SEL = nullptr;
    QComboBox *ComboBox_FontSize = nullptr;
    QLabel *Label_Prn_Top = nullptr;
    QLabel *Label_Prn_Left = nullptr;
    QPushButton *BitBtn_PrnSet2 = nullptr;
    QPushButton *BitBtn_PrnSet = nullptr;
    QCheckBox *CheckBox_Date_1 = nullptr;
    QDateEdit *DateTimePicker_1 = nullptr;
    EntryEdit *Edit_de_date1 = nullptr;
    EntryEdit *Edit_de_date2 = nullptr;
    EntryEdit *Edit_de_date3 = nullptr;
    EntryEdit *Edit_G1 = nullptr;
    EntryEdit *Edit_G2 = nullptr;
    EntryEdit *Edit_G3 = nullptr;
    QGroupBox *GroupBox_Time = nullptr;
    QCheckBox *CheckBox_t1 = nullptr;
    QCheckBox *CheckBox_t2 = nullptr;
    QCheckBox *CheckBox_t3 = nullptr;
    QCheckBox *CheckBox_t4 = nullptr;
    QCheckBox *CheckBox_t5 = nullptr;
    // Guidance line, function keys, status bar.
    QLabel *Panel_HelpMess = nullptr;
    QFrame *Panel_Fnc = nullptr;
    QPushButton *SpeedButton_F[12] = {};
    QStatusBar *StatusBar1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void buildTransferBlock();
    void buildRecipientBlock();
    void buildSenderBlock();
    void buildPrintBlock();
    void buildBottom();
    void wire();
    // What waits until the window is on the screen: the position dialog, the start sequence.
    void afterFirstPaint();

    // Runs one handler through the error guard, with the controls read into the record before
    // and written back after (also when it failed half-way, so the window shows what is true).
    void handle(const std::function<void()> &action);
    void readControls();
    void writeControls();
    void applyFocus(Focus focus);
    void fieldEntered(const QString &name);
    bool keyAction(const QString &name, QKeyEvent *event);
    void moveFocus(const QString &from, int step);
    QWidget *control(const QString &name) const;
    // The control bound to an entry field of the record; ends the program when there is none of
    // the field's kind.
    QWidget *boundControl(const ShipmentField &field) const;
    bool printOrExitAnywhere(QKeyEvent *event);
    void placeAgainOnceFramed();
    bool functionKey(QKeyEvent *event);

    QScrollArea *m_scroll = nullptr;
    MainSession m_session;
    TNkPrinterSetupDialog *m_setupDialog = nullptr;
    TForm_SLIP97YPrn *m_positionDialog = nullptr;
    std::unique_ptr<MemoReflowMetrics> m_reflow;
    QString m_startDir;
    bool m_shown = false;
    // The frame the window was last placed for; a window manager tells its frame only after
    // the window is shown, and a taller one than assumed would push the title bar off screen.
    QMargins m_placedFrame;
    bool m_framePlaced = false;
    bool m_painted = false;
    bool m_writing = false;
    std::function<void()> m_functionKeys[12];
};

} // namespace mivo

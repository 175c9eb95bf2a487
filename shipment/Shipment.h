#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace mivo {

// A field whose every change, by the user or by the program, passes through the half-width
// conversion: the recipient's postal code and phone.
class HalfWidthText {
public:
    HalfWidthText() = default;
    HalfWidthText &operator=(const QString &text);
    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; }

private:
    QString m_text;
};

// One of the three read-only printer information lines: a list with one entry shown.
struct InfoLine {
    QStringList items;
    int itemIndex = -1;
    QString text;
    bool enabled = true;
};

// The shipment being prepared: one member per entry control of the main window, named by it,
// and the hidden values other parts of the program share. Numbers among the hidden values are
// decimal text, parsed where they are used.
class TShipment {
public:
    TShipment();

    // Recipient (お届け先).
    HalfWidthText Edit_Zip;
    QString Edit_Add1;
    QString Edit_Add2;
    QString Edit_Custo1;
    HalfWidthText Edit_tel;

    // Sender (ご依頼主).
    bool CheckBox_My = true;
    QString Edit_MyZip;
    QString Edit_MyADD1;
    QString Edit_MyADD2;
    QString Edit_My;
    QString Edit_MyTEL;

    // Items, dates and options.
    bool CheckBox_Date_1 = true;
    QDate DateTimePicker_1;
    QString Edit_de_date1;
    QString Edit_de_date2;
    QString Edit_de_date3;
    QString Edit_G1;
    QString Edit_G2;
    QString Edit_G3;
    bool CheckBox_t1 = false;
    bool CheckBox_t2 = false;
    bool CheckBox_t3 = false;
    bool CheckBox_t4 = false;
    bool CheckBox_t5 = false;
    int ComboBox_SEL = 0;       // 0 "手差し", 1 "連続(４インチ)", -1 none
    int ComboBox_FontSize = 1;  // 0 "10", 1 "11", 2 "12", -1 none

    // Hidden values.
    QString Label_CurrentDir;
    QString Label_PrinterIndex = QStringLiteral("-1");
    QString Label_Prn_Top = QStringLiteral("0");
    QString Label_Prn_Left = QStringLiteral("0");
    QString Label_dpix;
    QString Label_dpiy;
    InfoLine ComboBox1;
    InfoLine ComboBox2;
    InfoLine ComboBox3;
    QString Label_Warning;
    QString Memo1;
    QString Memo2;

    // The five time slots (ご希望時間帯) in the order of their boxes, CheckBox_t1 first, with
    // the captions the boxes show.
    static const std::array<bool TShipment::*, 5> &timeSlots();
    static QStringList timeSlotCaptions();
    // At most one slot is wanted: checking slot box (1 to 5) clears the other four; clearing a
    // box touches nothing else.
    void setTimeSlot(int box, bool checked);

    static QStringList paperFeedNames();
    static QStringList fontSizeNames();
    // The text of the paper-feed choice, empty when nothing is chosen: it names the feed's
    // section in the printer registration file.
    QString paperFeedText() const;

    // Empties the recipient and its warning; nothing else.
    void Edit_Cls();
    // Empties the sender fields.
    void Edit_Cls_My();
    // Empties what belongs to one order alone: the recipient, the item names, the preferred
    // delivery date and the time slot. An order's slip is built on a record so emptied, so it
    // never carries the values of the slip that was typed (or stored) before it.
    void clearOrderValues();
    // The address check on this record's line ①, into Label_Warning.
    void Edit_Warning();

    static QString addressWarningText();
    // The address check itself: a line ① longer than 40 characters raises the warning text,
    // otherwise there is none.
    static QString addressWarning(const QString &add1);
};

} // namespace mivo

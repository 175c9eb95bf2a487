#pragma once

#include "print/PositionAdjustment.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace mivo {

class TSaNumEdit;

// The print position dialog: the top and left offsets of the current paper feed, edited in two
// numeric fields and stored by "印字位置登録". It is created once and shown modally again and
// again; every showing starts from the shipment's offsets, so values typed and then abandoned
// by the close box are gone. Esc does not close it: there is no cancel.
class TForm_SLIP97YPrn : public QDialog, public TPositionDialog {
    Q_OBJECT

public:
    // The adjustment (the session's, in the program) must outlive the dialog or the next
    // execute().
    explicit TForm_SLIP97YPrn(PositionAdjustment &adjustment, QWidget *parent = nullptr);

    // Shows the dialog and returns when it is hidden again; how it was closed does not matter
    // to the caller.
    int ShowModal();
    // ShowModal on adjustment, which stays the dialog's from then on.
    void execute(PositionAdjustment &adjustment) override;
    // The extended mode's dialog: a line under the button names the unit and the millimetres
    // the offsets make, and Esc closes it (what was typed is not stored).
    void showUnit(int xDpi, int yDpi) override;

    TSaNumEdit *SaNumEdit_TOP = nullptr;
    TSaNumEdit *SaNumEdit_LEFT = nullptr;
    QPushButton *BitBtn_MRGN = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label_Unit = nullptr;  // the extended mode's

    void FormShow();
    void SaNumEdit_TOPKeyDown(TSaNumEdit *sender, int &key, Qt::KeyboardModifiers shift);
    void SaNumEdit_LEFTKeyDown(TSaNumEdit *sender, int &key, Qt::KeyboardModifiers shift);
    void BitBtn_MRGNClick();

    static constexpr int OuterWidth = 190;
    static constexpr int OuterHeight = 160;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshUnit();
    bool escapeCloses(int &key);

    PositionAdjustment *m_adjustment;
    int m_xDpi = 0;
    int m_yDpi = 0;
};

} // namespace mivo

#pragma once

#include "session/CalibrationSession.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mivo {

class TNkPrinter;
class TShipment;

// "位置合わせ": what the user reads off the printed calibration sheet, in millimetres, with the
// offsets it gives shown before they are stored by the position dialog's own store.
class CalibrationDialog : public QDialog {
    Q_OBJECT

public:
    CalibrationDialog(TShipment &shipment, const TNkPrinter &printer, QWidget *parent = nullptr,
                      FileIo::WriteDevice writeDevice = {});

    QLineEdit *Edit_Down = nullptr;
    QLineEdit *Edit_Right = nullptr;
    QLabel *Label_Now = nullptr;
    QLabel *Label_New = nullptr;
    QLabel *Label_Error = nullptr;
    QPushButton *Button_Store = nullptr;

    // Shows the offsets the entry gives, or why it is refused.
    void refresh();
    // Stores through the position dialog's question and write; closes once stored.
    void Button_StoreClick();

private:
    TShipment &m_shipment;
    CalibrationSession m_session;
};

} // namespace mivo

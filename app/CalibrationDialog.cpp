/*
 * Takes the two millimetre offsets read off the printed calibration sheet and, on every edit, asks
 * the CalibrationSession what margins they give, showing the current and the new margins in dots
 * or the reason they are refused. Storing goes through the session's store, and the dialog closes
 * only when that returns Close. The current margins shown are read straight from the shipment,
 * while the session, built from the shipment, printer and write device, does the arithmetic.
 */
#include "app/CalibrationDialog.h"

#include "session/ErrorGuard.h"
#include "shipment/Shipment.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivo {

CalibrationDialog::CalibrationDialog(TShipment &shipment, const TNkPrinter &printer, QWidget *parent,
                                     FileIo::WriteDevice writeDevice)
    : QDialog(parent), m_shipment(shipment), m_session(shipment, printer, std::move(writeDevice))
{
    setWindowTitle(QStringLiteral("位置合わせ"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("印刷した位置合わせ用紙の十字が、用紙の枠の角からどれだけずれているかを"
                                            "ミリメートルで入力してください。"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    Edit_Down = new QLineEdit(this);
    Edit_Down->setObjectName(QStringLiteral("Edit_Down"));
    Edit_Down->setPlaceholderText(QStringLiteral("例: 1.5 (上にずれているときは -1.5)"));
    Edit_Right = new QLineEdit(this);
    Edit_Right->setObjectName(QStringLiteral("Edit_Right"));
    Edit_Right->setPlaceholderText(QStringLiteral("例: -0.5 (左にずれているときはマイナス)"));
    form->addRow(QStringLiteral("下へのずれ (mm)"), Edit_Down);
    form->addRow(QStringLiteral("右へのずれ (mm)"), Edit_Right);
    layout->addLayout(form);

    Label_Now = new QLabel(this);
    Label_New = new QLabel(this);
    Label_Error = new QLabel(this);
    Label_Error->setWordWrap(true);
    Label_Error->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(Label_Now);
    layout->addWidget(Label_New);
    layout->addWidget(Label_Error);

    auto *buttons = new QDialogButtonBox(this);
    // The accept-role button is routed to the store, not to accept.
    Button_Store = buttons->addButton(QStringLiteral("印字位置登録"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // The store decides itself whether the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CalibrationDialog::Button_StoreClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Edit_Down, &QLineEdit::textChanged, this, &CalibrationDialog::refresh);
    connect(Edit_Right, &QLineEdit::textChanged, this, &CalibrationDialog::refresh);
    // Run once at construction, so the labels and the store button match the empty fields before
    // anything is typed.
    refresh();
}

void CalibrationDialog::refresh()
{
    // Shown in the dialog, not in a box: this runs on every key typed.
    try {
        // A refused entry comes back as an error text in the proposal rather than as an exception.
        const CalibrationSession::Proposal p = m_session.propose(Edit_Down->text(), Edit_Right->text());
        // The two current margins are filled in one multi-argument call as strings.
        Label_Now->setText(QStringLiteral("%1  %2 × %3 dpi  いまの余白: 上 %4 / 左 %5 ドット")
                               .arg(m_shipment.paperFeedText())
                               .arg(p.xDpi)
                               .arg(p.yDpi)
                               .arg(m_shipment.Label_Prn_Top, m_shipment.Label_Prn_Left));
        Label_Error->setText(p.error);
        Button_Store->setEnabled(p.error.isEmpty());
        Label_New->setText(p.error.isEmpty()
                               ? QStringLiteral("新しい余白: 上 %1 / 左 %2 ドット").arg(p.top).arg(p.left)
                               : QString());
    } catch (...) {
        Label_Error->setText(ErrorGuard::describe(std::current_exception()));
        Label_New->clear();
        Button_Store->setEnabled(false);
    }
}

void CalibrationDialog::Button_StoreClick()
{
    // StayOpen is the default, so if the store throws, the guard reports it and the dialog stays.
    PositionAdjustment::Result result = PositionAdjustment::Result::StayOpen;
    ErrorGuard::run([&] { result = m_session.store(Edit_Down->text(), Edit_Right->text()); });
    if (result == PositionAdjustment::Result::Close)
        accept();
}

} // namespace mivo

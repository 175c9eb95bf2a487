#include "app/ExtendedMode.h"

#include "app/AddressChoiceDialog.h"
#include "app/BatchDialog.h"
#include "app/EntryEdit.h"
#include "app/HelpDialog.h"
#include "app/JournalDialog.h"
#include "app/SlipPreviewDialog.h"
#include "app/mivo_dprintUnit.h"
#include "session/ExtendedHelp.h"
#include "session/FieldRules.h"
#include "session/PostalFlow.h"
#include "print/SlipTextWidths.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <memory>

namespace mivo {

namespace {

// The fields F3 works on, in global coordinates: the one it was pressed in and the address line
// it fills. Its list of addresses leaves them in sight.
QRect searchFields(TForm_Main &window)
{
    QWidget *focused = QApplication::focusWidget();
    const bool inWindow = focused && window.isAncestorOf(focused);
    const PostalFlow::Block block = PostalFlow::blockOf(inWindow ? focused->objectName() : QString());
    const QWidget *line = block == PostalFlow::Block::Recipient ? window.Edit_Add1 : window.Edit_MyADD1;
    QRect fields(line->mapToGlobal(QPoint(0, 0)), line->size());
    if (inWindow)
        fields |= QRect(focused->mapToGlobal(QPoint(0, 0)), focused->size());
    return fields;
}

} // namespace

void ExtendedMode::install(TForm_Main &window, const QString &version, const QString &programDir, Chooser chooser)
{
    MainSession &session = window.session();
    session.setExtended(true);
    session.postal().setProgramDir(programDir);
    session.setTextWidths(std::make_shared<SlipTextWidths>());
    if (auto *status = window.StatusBar1->findChild<QLabel *>(QStringLiteral("StatusBar1_Text")))
        status->setText(statusText());
    // Where the window says what the last F11 printed.
    auto *printed = new QLabel(window.StatusBar1);
    printed->setObjectName(QStringLiteral("StatusBar1_Printed"));
    window.StatusBar1->addPermanentWidget(printed);
    if (!chooser) {
        chooser = [&window](const QStringList &lines) {
            return AddressChoiceDialog::choose(lines, &window, searchFields(window));
        };
    }
    if (auto *note = window.findChild<QLabel *>(QStringLiteral("Label_MemoNote")))
        note->setText(FieldRules::extendedMemoCaption());
    // After the window's own handler: the check's word outlasts the guidance of the postal code
    // field the transfer sends the focus to.
    QObject::connect(window.BitBtn_1, &QPushButton::clicked, &window, [&window] {
        const QString check = window.session().transferCheck();
        if (check.isEmpty())
            return;
        window.showGuidance(check);
    });

    window.setFunctionKey(1, ExtendedHelp::caption(), [&window, version] {
        window.runAction([&] {
            MainSession &s = window.session();
            QStringList keys;
            for (int i = 0; i < 12; ++i) {
                // A key's tool tip, when it has one, says what it does.
                const QPushButton *key = window.SpeedButton_F[i];
                if (i == 0 || i == 1 || i == 10 || !key->isEnabled())
                    continue;
                QString line = QStringLiteral("F%1　%2").arg(i + 1).arg(key->text());
                if (!key->toolTip().isEmpty())
                    line += u'　' + key->toolTip();
                keys << line;
            }
            // The table is looked for now, so the help says which one a search would use.
            s.postal().available();
            HelpDialog dialog(ExtendedHelp::text(version, s.shipment().Label_CurrentDir, s.postal().tablePath(), keys),
                              &window);
            dialog.exec();
        });
    });
    window.setFunctionKey(3, addressSearchCaption(), [&window, chooser] { addressSearch(window, chooser); });
    window.SpeedButton_F[2]->setToolTip(
        QStringLiteral("郵便番号からおところを入れます (お届け先か、ご依頼主か、カーソルのある側)"));
    // Through the handlers' route: the fields are read in first, and offsets stored from the
    // calibration sheet are written back after.
    window.setFunctionKey(5, previewCaption(), [&window] {
        window.runAction([&] {
            SlipPreviewDialog dialog(window.session(), &window);
            dialog.exec();
        });
    });
    window.setFunctionKey(7, batchCaption(), [&window] {
        // Through the handlers' route: an order opened from the list reaches the fields.
        window.runAction([&] {
            // One dialog for the window's life: an order opened into the window leaves the
            // list where it was for the next F7.
            auto *dialog = window.findChild<BatchDialog *>();
            if (!dialog)
                dialog = new BatchDialog(window.session(), &window);
            else
                dialog->refresh();
            dialog->exec();
        });
    });
    window.SpeedButton_F[6]->setToolTip(
        QStringLiteral("ネットショップの注文一覧 (CSV) を確かめて、まとめて印刷します"));
    session.journal().setEnabled(true);
    // Paints and signals only: a key or a click waits until the job is in the journal.
    session.journal().setWhileWriting([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    window.setFunctionKey(9, journalCaption(), [&window] {
        bool recipientTaken = false;
        // Through the handlers' route: a recipient taken from the list reaches the fields.
        window.runAction([&] {
            JournalDialog dialog(window.session(), &window);
            recipientTaken = dialog.run() == JournalDialog::Outcome::RecipientTaken;
        });
        if (recipientTaken)
            window.Edit_Zip->setFocus(Qt::OtherFocusReason);
    });
    window.SpeedButton_F[8]->setToolTip(
        QStringLiteral("印刷した送り状の一覧: 探す、お届け先に入れる、もう一度印刷する"));
    window.SpeedButton_F[4]->setToolTip(
        QStringLiteral("次の F11 で印刷されるとおりに送り状を実寸で表示します (位置合わせ用紙もここから)"));
}

void ExtendedMode::addressSearch(TForm_Main &window, const Chooser &chooser)
{
    QWidget *focused = QApplication::focusWidget();
    const PostalFlow::Block block =
        PostalFlow::blockOf(focused && window.isAncestorOf(focused) ? focused->objectName() : QString());
    const bool recipient = block == PostalFlow::Block::Recipient;
    PostalFlow::Search search;
    QString filled;
    window.runAction([&] {
        TShipment &s = window.session().shipment();
        QString &address = recipient ? s.Edit_Add1 : s.Edit_MyADD1;
        const QString typed = address;
        search = window.session().postal().addressSearch(block, chooser);
        if (!search.guidance.isEmpty())
            window.session().setGuidance(search.guidance);
        // The window would set the new line and lose the field's undo history with it: the
        // line goes in below as an edit, which Ctrl+Z takes back.
        filled = address;
        address = typed;
    });
    if (!search.filled)
        return;
    EntryEdit *line = recipient ? window.Edit_Add1 : window.Edit_MyADD1;
    line->setFocus(Qt::OtherFocusReason);
    if (line->text() != filled) {
        line->selectAll();
        line->insert(filled);
    }
    line->setCursorPosition(int(line->text().size()));
    TShipment &s = window.session().shipment();
    (recipient ? s.Edit_Add1 : s.Edit_MyADD1) = line->text();
    // Entering the field put its own guidance up; the search's word is the one that counts.
    window.showGuidance(search.guidance);
}

} // namespace mivo

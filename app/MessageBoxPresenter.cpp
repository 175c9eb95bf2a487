/*
 * Draws the program's message boxes as a QMessageBox over the active window, and installs that
 * drawing as MessageBox's presenter at start.
 */
#include "app/MessageBoxPresenter.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace mivo {

namespace {

MessageBox::Answer present(MessageBox::Kind kind, const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(MessageBox::title());
    box.setText(text);
    // An address or a file name in a box can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setIcon(kind == MessageBox::Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    if (kind != MessageBox::Kind::Question) {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return MessageBox::Answer::Ok;
    }
    QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Yes and No come from their buttons; a box that ends with neither button clicked gives
    // Closed.
    if (box.clickedButton() == yes)
        return MessageBox::Answer::Yes;
    return box.clickedButton() == no ? MessageBox::Answer::No : MessageBox::Answer::Closed;
}

} // namespace

void MessageBoxPresenter::install()
{
    MessageBox::setPresenter(present);
}

} // namespace mivo

/*
 * Builds the read-only help dialog: the given text in a wrapping plain-text view with one
 * accepting button below it, so the button or Esc closes it.
 */
#include "app/HelpDialog.h"

#include "session/ExtendedHelp.h"
#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivo {

HelpDialog::HelpDialog(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpDialog"));
    setWindowTitle(MessageBox::title() + QStringLiteral(" ") + ExtendedHelp::caption());
    auto *layout = new QVBoxLayout(this);
    m_view = new QPlainTextEdit(text, this);
    m_view->setObjectName(QStringLiteral("HelpText"));
    m_view->setReadOnly(true);
    // Lines wrap at the view's width, so widening or narrowing the dialog reflows the text instead
    // of scrolling sideways.
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(m_view);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(600, 480);
}

} // namespace mivo

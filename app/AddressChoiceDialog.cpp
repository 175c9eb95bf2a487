#include "app/AddressChoiceDialog.h"

#include "platform/MessageBox.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace mivo {

AddressChoiceDialog::AddressChoiceDialog(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddressChoiceDialog"));
    setWindowTitle(MessageBox::title());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("住所を選んで Enter を押して下さい (Esc: 選ばない)"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("AddressChoiceList"));
    m_list->addItems(lines);
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    // Enter on the list is the dialog's default action; no button stands in its way.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    resize(460, 60 + 22 * int(std::min<qsizetype>(lines.size(), 10)));
}

int AddressChoiceDialog::choose(const QStringList &lines, QWidget *parent)
{
    AddressChoiceDialog dialog(lines, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.m_list->currentRow();
}

} // namespace mivo

#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace mivo {

// The small list of addresses one postal code covers: the arrow keys move, Enter (or a double
// click) takes one, Esc leaves without a choice.
class AddressChoiceDialog : public QDialog {
    Q_OBJECT
public:
    AddressChoiceDialog(const QStringList &lines, QWidget *parent = nullptr);

    // The index chosen, or -1 when the user left the list.
    static int choose(const QStringList &lines, QWidget *parent);

    QListWidget *list() const { return m_list; }

private:
    QListWidget *m_list = nullptr;
};

} // namespace mivo

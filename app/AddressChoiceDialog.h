#pragma once

#include <QDialog>
#include <QRect>
#include <QStringList>

class QListWidget;

namespace mivo {

// The small list of addresses one postal code covers: the arrow keys move, Enter (or a double
// click) takes one, Esc leaves without a choice.
class AddressChoiceDialog : public QDialog {
    Q_OBJECT
public:
    AddressChoiceDialog(const QStringList &lines, QWidget *parent = nullptr);

    // The index chosen, or -1 when the user left the list. The list opens below the fields of
    // anchor (global coordinates), else above them, else beside them, on the screen they are
    // on; an empty anchor leaves it where the window system puts it.
    static int choose(const QStringList &lines, QWidget *parent, const QRect &anchor = {});

    // Where a window of frame size takes its place next to anchor within screen: below, above,
    // right of, left of the anchor, the first side with room, never over it; on a screen with
    // room on no side, the side with the most, the window shortened to it.
    static QRect placeBeside(const QRect &anchor, QSize frame, const QRect &screen);

    QListWidget *list() const { return m_list; }

private:
    QListWidget *m_list = nullptr;
};

} // namespace mivo

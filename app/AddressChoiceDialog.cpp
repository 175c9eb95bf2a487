/*
 * Shows address lines in a small modal list, places it next to a rectangle on screen, and returns
 * the row taken. choose builds the dialog, measures the parent window's frame margins, asks
 * placeBeside for a frame-sized rectangle on the anchor's screen, then sizes and moves the dialog
 * before running it. placeBeside is pure geometry, so the frame margins count toward the room a
 * side has.
 */
#include "app/AddressChoiceDialog.h"

#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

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
    // Row 0 is current from the start, so Enter without any arrow key takes the first line; choose
    // returns this current row.
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    // Enter on the list is the dialog's default action; no button stands in its way.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    // Height grows 22 per line on a base of 60, capped at ten lines: 3 lines give 126, 25 lines
    // give 280 and the rest scroll.
    resize(460, 60 + 22 * int(std::min<qsizetype>(lines.size(), 10)));
}

int AddressChoiceDialog::choose(const QStringList &lines, QWidget *parent, const QRect &anchor)
{
    AddressChoiceDialog dialog(lines, parent);
    if (!anchor.isEmpty()) {
        // The window system frames the list as it framed the window the fields are in.
        QMargins frame;
        if (parent) {
            const QWidget *window = parent->window();
            const QRect outer = window->frameGeometry();
            const QRect inner = window->geometry();
            // The margins are how far the frame reaches past the client area on each side; with no
            // parent they stay zero.
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        }
        // The screen under the anchor's centre comes first, then the parent's, then the primary
        // one.
        QScreen *screen = QGuiApplication::screenAt(anchor.center());
        if (!screen)
            screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // Placement is worked out on the frame's size, and the result is shrunk back to the
            // client size that resize takes.
            const QRect place = placeBeside(anchor, dialog.size().grownBy(frame), screen->availableGeometry());
            dialog.resize(place.size().shrunkBy(frame));
            // A window's position is its frame's.
            dialog.move(place.topLeft());
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.m_list->currentRow();
}

QRect AddressChoiceDialog::placeBeside(const QRect &anchor, QSize frame, const QRect &screen)
{
    constexpr int gap = 2;
    // Bounding the frame to the screen keeps each clamp's upper limit at or above its lower one,
    // which std::clamp requires.
    frame = frame.boundedTo(screen.size());
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    const auto clampX = [&](int x) { return std::clamp(x, screen.x(), screenRight - frame.width()); };
    const auto clampY = [&](int y) { return std::clamp(y, screen.y(), screenBottom - frame.height()); };
    // Example: screen height 1080 from y 0, anchor at y 1000 with height 20 gives below 58 and
    // above 998; a 126-high list then fails below and goes above at y 872.
    const int below = screenBottom - (anchorBottom + gap);
    const int above = anchor.y() - gap - screen.y();
    if (below >= frame.height())
        return {QPoint(clampX(anchor.x()), anchorBottom + gap), frame};
    if (above >= frame.height())
        return {QPoint(clampX(anchor.x()), anchor.y() - gap - frame.height()), frame};
    if (screenRight - (anchorRight + gap) >= frame.width())
        return {QPoint(anchorRight + gap, clampY(anchor.y())), frame};
    if (anchor.x() - gap - screen.x() >= frame.width())
        return {QPoint(anchor.x() - gap - frame.width(), clampY(anchor.y())), frame};
    // No side has room for the whole list: it scrolls in what there is.
    if (below >= above && below > 0)
        return {QPoint(clampX(anchor.x()), anchorBottom + gap), QSize(frame.width(), below)};
    if (above > 0)
        return {QPoint(clampX(anchor.x()), screen.y()), QSize(frame.width(), above)};
    // Reached only when neither above nor below has positive room; the window is clamped onto the
    // screen at its full size.
    return {QPoint(clampX(anchor.x()), clampY(anchorBottom + gap)), frame};
}

} // namespace mivo

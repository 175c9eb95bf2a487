#include "app/EntryEdit.h"

#include <QFocusEvent>
#include <QSignalBlocker>

namespace mivo {

EntryEdit::EntryEdit(QWidget *parent) : QLineEdit(parent)
{
    // textChanged comes for every change and keeps the text before the next user edit;
    // textEdited comes only for the user's own.
    connect(this, &QLineEdit::textEdited, this, &EntryEdit::limitEdit);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

void EntryEdit::limitEdit(const QString &edited)
{
    const qsizetype allowed = std::max<qsizetype>(m_limit, m_before.size());
    if (m_limit <= 0 || edited.size() <= allowed) {
        m_before = edited;
        return;
    }
    // Cut what went beyond the limit from the end of what was just inserted, before the caret.
    const qsizetype excess = edited.size() - allowed;
    const int caret = cursorPosition();
    const qsizetype from = std::max<qsizetype>(0, caret - excess);
    QString kept = edited;
    kept.remove(from, caret - from);
    setText(kept);
    setCursorPosition(int(from));
}

void EntryEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_before = text();
    deselect();
    end(false);
}

} // namespace mivo

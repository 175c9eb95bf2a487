#pragma once

#include <QLineEdit>

namespace mivo {

// The main window's one-line field. A typing limit counts characters and holds back only what
// the user adds (typing, pasting, input method); text the program sets is kept whole, which
// QLineEdit::setMaxLength would cut. Entering the field puts the caret after the last
// character with nothing selected.
class EntryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryEdit(QWidget *parent = nullptr);

    void setTypingLimit(int characters) { m_limit = characters; }
    int typingLimit() const { return m_limit; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void limitEdit(const QString &edited);

    int m_limit = 0;
    QString m_before;
};

} // namespace mivo

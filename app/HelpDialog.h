#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace mivo {

// F1 「ヘルプ」: the extended mode's help text, read-only, closed with Esc or its button.
class HelpDialog : public QDialog {
    Q_OBJECT
public:
    HelpDialog(const QString &text, QWidget *parent = nullptr);
    QPlainTextEdit *view() const { return m_view; }

private:
    QPlainTextEdit *m_view = nullptr;
};

} // namespace mivo

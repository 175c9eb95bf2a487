#pragma once

#include "session/JournalBrowser.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace mivo {

class MainSession;

// 「履歴」: the journal of the start directory, newest first, narrowed as the user types.
// Keyboard first, as the main window: typing searches, the arrows move in the list while the
// caret stays in the search field, Enter puts the chosen recipient into the window, F11 prints
// the chosen slip again (after the print question), Esc closes.
class JournalDialog : public QDialog {
    Q_OBJECT

public:
    explicit JournalDialog(MainSession &session, QWidget *parent = nullptr);

    enum class Outcome { Closed, RecipientTaken };
    // Shows the dialog modally. RecipientTaken: the session's recipient fields now hold the
    // chosen entry's, and the window must show them.
    Outcome run();

    QLineEdit *Edit_Search = nullptr;
    QTreeWidget *ListView_Journal = nullptr;
    QLabel *Label_Status = nullptr;
    QPushButton *BitBtn_Use = nullptr;
    QPushButton *BitBtn_Reprint = nullptr;
    // Which reprint F11 and the button make: unticked, on the current feed and offsets.
    QCheckBox *CheckBox_AsItWas = nullptr;
    QPushButton *BitBtn_Close = nullptr;

    void Edit_SearchChange(const QString &text);
    void BitBtn_UseClick();
    void BitBtn_ReprintClick();

    const JournalBrowser &browser() const { return m_browser; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();
    int currentRow() const;

    JournalBrowser m_browser;
    std::vector<qint64> m_shownIds;  // the entries the list shows, in its order
    Outcome m_outcome = Outcome::Closed;
};

} // namespace mivo

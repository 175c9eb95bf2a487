#pragma once

#include "app/BatchEntryModel.h"
#include "session/BatchSession.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace mivo {

class MainSession;

// 「一括印刷」: a shop's order list chosen with its preset (both remembered in the start
// directory for next time), read as soon as it is chosen, its orders listed with the check's
// result, and all of them or the ones selected printed as one job after the usual question,
// with a progress bar and a stop that keeps the next page from being drawn (the job is then
// thrown away whole). An order opened (double click or Enter) goes into the window's session and
// closes the dialog; the dialog lives on with its list for the next time it is shown. A view
// over the session: every slot runs through the error guard.
class BatchDialog : public QDialog {
    Q_OBJECT

public:
    // Every order takes the sender and printer state of the session's shipment, prints on its
    // printer and goes into its journal.
    explicit BatchDialog(MainSession &session, QWidget *parent = nullptr);

    QLineEdit *Edit_File = nullptr;
    QPushButton *BitBtn_Browse = nullptr;
    QComboBox *ComboBox_Preset = nullptr;
    QTableView *ListView_Rows = nullptr;
    QLabel *Label_Summary = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *BitBtn_Print = nullptr;
    QPushButton *BitBtn_Stop = nullptr;
    QPushButton *BitBtn_Close = nullptr;

    // The session's shipment as it is now: a list shown is read again on it, its place kept.
    void refresh();
    // Chooses a file and reads it at once.
    void BitBtn_BrowseClick();
    // Reads the file named with the preset chosen; a fault of the whole file goes to an error
    // box and leaves the list empty.
    void loadList();
    BatchSession::Printed BitBtn_PrintClick();
    void BitBtn_StopClick() { m_stop = true; }
    void reject() override;

    const BatchSession &batch() const { return m_batch; }
    BatchEntryModel &model() { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openRow(const QModelIndex &index);

    void load();

    MainSession &m_session;
    QString m_startDir;
    BatchSession m_batch;
    BatchEntryModel m_model;
    bool m_stop = false;
    bool m_printing = false;
    bool m_shownOnce = false;
};

} // namespace mivo

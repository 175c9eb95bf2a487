#pragma once

#include "session/BatchSession.h"

#include <QAbstractTableModel>

namespace mivo {

// The orders of a batch as the dialog lists them: the row, the recipient, the address and the
// check's result, a bad row red with its fields and reasons, one with a warning yellow. It shows
// the session's entries as they stand, so ten thousand rows cost no copy.
class BatchEntryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Row, Recipient, Address, Result, ColumnCount };

    explicit BatchEntryModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // The list to show; nullptr shows none. The entries must live as long as they are shown.
    void setEntries(const std::vector<BatchSession::Entry> *entries);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QColor errorColor();
    static QColor warningColor();

private:
    const std::vector<BatchSession::Entry> *m_entries = nullptr;
};

} // namespace mivo

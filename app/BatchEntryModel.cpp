/*
 * Table model that reads the batch entries through a pointer rather than a copy, giving each
 * column's text for display and tooltip and a background colour by the entry's check result.
 * setEntries resets the model around the pointer swap, and every accessor returns nothing while
 * the pointer is null.
 */
#include "app/BatchEntryModel.h"

#include <QColor>

namespace mivo {

using namespace Qt::StringLiterals;

void BatchEntryModel::setEntries(const std::vector<BatchSession::Entry> *entries)
{
    // The reset makes views drop their indexes into the old vector before the new pointer is read.
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int BatchEntryModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: a valid parent has no children, and a null pointer gives zero rows.
    return parent.isValid() || !m_entries ? 0 : int(m_entries->size());
}

int BatchEntryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QColor BatchEntryModel::errorColor()
{
    return QColor(255, 190, 190);
}

QColor BatchEntryModel::warningColor()
{
    return QColor(255, 245, 170);
}

QVariant BatchEntryModel::data(const QModelIndex &index, int role) const
{
    if (!m_entries || !index.isValid() || index.row() >= int(m_entries->size()))
        return {};
    const BatchSession::Entry &e = (*m_entries)[std::size_t(index.row())];
    if (role == Qt::BackgroundRole) {
        // Errors come before warnings, so an entry with both is coloured as an error.
        if (!e.errors.isEmpty())
            return errorColor();
        if (!e.warnings.isEmpty())
            return warningColor();
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Row:
        return e.row;
    case Recipient:
        return e.recipient;
    case Address:
        return e.address;
    case Result:
        if (!e.errors.isEmpty())
            return e.errors.join(role == Qt::ToolTipRole ? u"\n"_s : u" / "_s);
        if (!e.warnings.isEmpty())
            return e.warnings.join(role == Qt::ToolTipRole ? u"\n"_s : u" / "_s);
        return u"OK"_s;
    default:
        return {};
    }
}

QVariant BatchEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Row:
        return u"行"_s;
    case Recipient:
        return u"お届け先"_s;
    case Address:
        return u"おところ"_s;
    case Result:
        return u"確認結果"_s;
    default:
        return {};
    }
}

} // namespace mivo

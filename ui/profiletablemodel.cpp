#include "ui/profiletablemodel.h"

#include <QGuiApplication>
#include <QPalette>

#include "widgets/units.h"

namespace sluvara {

ProfileTableModel::ProfileTableModel(ProfileTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
}

int ProfileTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ProfileTable::kRows - 1;
}

int ProfileTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ProfileTable::kColumns;
}

QVariant ProfileTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(m_table.cell(tableRow(index.row()), index.column()));
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ForegroundRole:
        if (m_outOfDate)
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default: return {};
    }
}

QVariant ProfileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= ProfileTable::kColumns)
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(m_table.cell(0, section));
    case Qt::ToolTipRole:
        return QString::fromLatin1(ProfileTable::kHeaders[static_cast<std::size_t>(section)]) +
               QStringLiteral(", ") + UnitSymbol(ColumnQuantity(section), m_units);
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return {};
    }
}

Qt::ItemFlags ProfileTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ProfileTableModel::setUnits(UnitSystem units)
{
    if (units == m_units)
        return;
    m_units = units;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ProfileTableModel::cellsChanged()
{
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ProfileTableModel::setOutOfDate(bool outOfDate)
{
    if (m_outOfDate == outOfDate)
        return;
    m_outOfDate = outOfDate;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

}  // namespace sluvara

// The result table as the grid sees it: the header row of the table is the
// grid's horizontal header, data rows 1 to 49 are the model's rows 0 to 48.
#pragma once

#include "engine/profile/profiletable.h"
#include "engine/types.h"

#include <QAbstractTableModel>

namespace sluvara {

class ProfileTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProfileTableModel(ProfileTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The table's row of a model row.
    static int tableRow(int modelRow) { return modelRow + 1; }

    // Tells the views that cells (headers included) changed; the selection stays.
    void cellsChanged();

    // The unit system the headings' tooltips name ("Depth, ft").
    void setUnits(UnitSystem units);

    // Cells drawn in the palette's disabled text colour: the inputs changed
    // since they were computed.
    void setOutOfDate(bool outOfDate);
    bool outOfDate() const { return m_outOfDate; }

private:
    ProfileTable &m_table;
    UnitSystem m_units = UnitSystem::English;
    bool m_outOfDate = false;
};

}  // namespace sluvara

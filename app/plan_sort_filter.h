#pragma once

#include <QSortFilterProxyModel>

#include "app/plan_table_model.h"
#include "frontend/sheet_order.h"

namespace netvell {

// The plan table as the view shows it: sorted by a column and filtered by status as
// frontend/sheet_order decides; the rows themselves keep their order in the plan.
// Threads: the GUI thread only.
class PlanSortFilter final : public QSortFilterProxyModel {
 public:
  PlanSortFilter(PlanTableModel& plan, QObject* parent);

  void setStatusFilter(const frontend::StatusFilter& filter);
  // The plan's row behind a row of the view, and back (-1 where the view does not show it).
  int planRow(int viewRow) const;
  int viewRow(int planRow) const;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  const PlanTableModel& plan_;
  frontend::StatusFilter filter_;
};

}  // namespace netvell

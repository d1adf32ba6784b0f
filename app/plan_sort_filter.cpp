/*
 * Shows the plan model through a proxy that orders rows with frontend::sortsBefore on the clicked
 * column and hides rows whose outcome fails the status filter. planRow and viewRow convert between
 * view and plan row numbers through Qt's index mapping.
 */
#include "app/plan_sort_filter.h"

namespace netvell {

PlanSortFilter::PlanSortFilter(PlanTableModel& plan, QObject* parent) : QSortFilterProxyModel(parent), plan_(plan) {
  setSourceModel(&plan);
}

void PlanSortFilter::setStatusFilter(const frontend::StatusFilter& filter) {
  filter_ = filter;
  // invalidateFilter makes the proxy run filterAcceptsRow again on every row under the new filter.
  invalidateFilter();
}

int PlanSortFilter::planRow(int viewRow) const { return mapToSource(index(viewRow, 0)).row(); }

int PlanSortFilter::viewRow(int planRow) const { return mapFromSource(plan_.index(planRow, 0)).row(); }

bool PlanSortFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return frontend::sortsBefore(plan_.sheet(), static_cast<std::size_t>(left.row()), static_cast<std::size_t>(right.row()),
                               commission::kPlanColumns[static_cast<std::size_t>(left.column())]);
}

bool PlanSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const auto row = static_cast<std::size_t>(sourceRow);
  // A plan row with no outcome recorded yet is shown whatever the filter holds.
  return row >= plan_.outcomes().size() || frontend::passesFilter(filter_, plan_.outcomes()[row]);
}

}  // namespace netvell

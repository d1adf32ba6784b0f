#pragma once

#include <QTableView>
#include <functional>
#include <vector>

#include "app/plan_sort_filter.h"
#include "app/plan_table_model.h"
#include "frontend/commission_texts.h"

namespace netvell {

// The plan table as people work in it: sorted by a click on a heading, several cells or rows
// selected, Ctrl+C copying the selected cells as tab-separated text, Ctrl+V pasting a column
// into the selected rows of the current column, Ctrl+Z and Ctrl+Shift+Z stepping through the
// edits; the status column always wide enough for the longest status.
// Threads: the GUI thread only.
class PlanTableView final : public QTableView {
 public:
  // `say` tells the window's status line (text, whether it is a problem).
  PlanTableView(PlanTableModel& plan, std::function<void(const QString&, bool)> say, QWidget* parent);

  PlanSortFilter& shown() { return shown_; }
  // The plan's rows with a selected cell, in the view's order, and the plan's row of the
  // current cell (-1 without one).
  std::vector<std::size_t> selectedPlanRows() const;
  int currentPlanRow() const;
  // The view's index of a plan's cell.
  QModelIndex viewIndex(int planRow, commission::PlanColumn column) const;

  void copyCells();
  void pasteColumn();
  void undo();
  void redo();
  // Fits the columns to their cells, the status column to every status word besides.
  void fitColumns();

 private:
  void say(const frontend::StatusText& said);

  PlanTableModel& plan_;
  PlanSortFilter shown_;
  const std::function<void(const QString&, bool)> say_;
};

}  // namespace netvell

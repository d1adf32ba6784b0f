#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "commission/plan.h"
#include "commission/plan_column.h"
#include "commission/row_status.h"
#include "frontend/commission_run_ports.h"
#include "frontend/plan_sheet.h"

namespace netvell {

// The commissioning window's plan for Qt's views: the columns of commission::PlanColumn in their
// order over a frontend::PlanSheet, which holds the rows and decides; this draws it. A cell
// that breaks a rule is coloured and its tooltip holds the plan's problem texts; each status
// has its own colour (frontend::statusHue).
//
// Threads: the GUI thread only; runs hand their results over by posting copies.
class PlanTableModel final : public QAbstractTableModel, public frontend::PlanRows {
 public:
  explicit PlanTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  QModelIndex cellIndex(int row, commission::PlanColumn column) const;

  const frontend::PlanSheet& sheet() const override { return sheet_; }
  // The rows as the plan's rules see them, in table order.
  const commission::ParsedPlan& plan() const { return sheet_.plan(); }
  const std::vector<commission::RowOutcome>& outcomes() const { return sheet_.outcomes(); }
  const std::vector<commission::PlanCells>& cells() const { return sheet_.cells(); }

  // Each as PlanSheet's, with the views told.
  void setRows(std::vector<commission::PlanCells> rows);
  void addAnswers(const std::vector<frontend::DiscoveredDevice>& devices) override;
  void setOutcome(std::size_t row, const commission::RowOutcome& outcome) override;
  void fillAddresses(const std::vector<std::string>& ips, const std::string& mask, const std::string& gateway,
                     const std::string& model) override;
  // The views follow each row's change as it comes: nothing is left to place.
  void outcomesSettled() override {}
  void setLocked(bool locked) { sheet_.setLocked(locked); }
  // One step to undo; how many cells changed.
  std::size_t editCells(const std::vector<frontend::PlanSheet::CellEdit>& edits);
  bool undo();
  bool redo();
  void markSaved() { sheet_.markSaved(); }

 private:
  // Announces every cell as changed: a change re-checks the plan as a whole.
  void announceAll();

  frontend::PlanSheet sheet_;
};

}  // namespace netvell

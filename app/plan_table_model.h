#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commission/plan.h"
#include "commission/row_status.h"

namespace netvell {

// The commissioning window's plan: one row per device, its six cells editable, then where the
// device answered and its status. Every change re-checks the plan as a whole
// (checkPlanRows); a cell that breaks a rule is coloured and its tooltip holds the plan's
// problem texts. Rows are numbered from 1 as lines, so "is also on line 3" means row 3.
//
// Threads: the GUI thread only; runs hand their results over by posting copies.
class PlanTableModel final : public QAbstractTableModel {
 public:
  enum Column { Label, Model, Mac, Ip, Mask, Gateway, FoundAt, Status, ColumnCount };

  explicit PlanTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The rows as the plan's rules see them, in table order.
  const commission::ParsedPlan& plan() const { return checked_; }
  const std::vector<commission::RowOutcome>& outcomes() const { return outcomes_; }
  const std::vector<commission::PlanCells>& cells() const { return rows_; }

  // Replaces every row; outcomes start pending.
  void setRows(const std::vector<commission::PlanCells>& rows);
  // A device that answered the discovery query: where from (dotted), and why no record may go
  // to it (empty when it can be written).
  struct Answer {
    MacId mac{};
    std::string foundAt;
    std::string unwritable;
  };
  // Sets the answered address of the row with each MAC-ID, adding a row (all else empty) where
  // there is none; those rows' statuses become pending, or conflict where a device cannot be
  // written.
  void addAnswers(const std::vector<Answer>& answers);
  void setOutcome(std::size_t row, const commission::RowOutcome& outcome);
  // Writes the addresses into the rows from the first, one each, with the mask, the gateway
  // and, in rows without one, the model (none when empty).
  void fillAddresses(const std::vector<std::string>& ips, const std::string& mask,
                     const std::string& gateway, const std::string& model);
  // While a run goes its rows must stay put: no cell is editable.
  void setLocked(bool locked);

  // The problem texts of a cell, empty when it breaks no rule.
  std::vector<std::string> problems(int row, Column column) const;

 private:
  std::string& cell(std::size_t row, Column column);
  const std::string& cell(std::size_t row, Column column) const;
  // Re-checks the plan and announces every cell as changed.
  void recheck();

  std::vector<commission::PlanCells> rows_;
  std::vector<commission::RowOutcome> outcomes_;
  commission::ParsedPlan checked_;
  std::map<std::pair<int, std::string>, std::vector<std::string>> problems_;  // (line, column)
  bool locked_ = false;
};

}  // namespace netvell

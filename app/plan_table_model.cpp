#include "app/plan_table_model.h"

#include <QColor>
#include <QStringList>
#include <array>
#include <optional>

#include "app/utf8_text.h"
#include "link/mac_text.h"

namespace netvell {

namespace {

// The plan's header names of the editable columns, as its problems name them.
constexpr std::array<const char*, 6> kColumnNames = {"label", "model", "mac", "ip", "mask", "gateway"};

const QColor kBrokenCell(0xF4, 0xC7, 0xC3);

bool editable(int column) { return column >= PlanTableModel::Label && column <= PlanTableModel::Gateway; }

// The cell of an editable column, for a row that may or may not be const.
template <typename Cells>
auto& cellOf(Cells& cells, PlanTableModel::Column column) {
  switch (column) {
    case PlanTableModel::Label: return cells.label;
    case PlanTableModel::Model: return cells.model;
    case PlanTableModel::Mac: return cells.mac;
    case PlanTableModel::Ip: return cells.ip;
    case PlanTableModel::Mask: return cells.mask;
    default: return cells.gateway;
  }
}

// The colour a status is shown in; nothing for a status shown plainly.
std::optional<QColor> statusColour(commission::RowStatus status) {
  using commission::RowStatus;
  switch (status) {
    case RowStatus::Pending:
      return std::nullopt;
    case RowStatus::Ready:
    case RowStatus::Written:
      return QColor(0xD6, 0xEA, 0xF8);  // blue: on its way
    case RowStatus::Confirmed:
    case RowStatus::InPlace:
      return QColor(0xC8, 0xE6, 0xC9);  // green: done
    case RowStatus::NotRestarted:
    case RowStatus::StillAtOldAddress:
    case RowStatus::NotSeen:
    case RowStatus::NotFound:
      return QColor(0xFF, 0xE0, 0xB2);  // orange: look at the device
    case RowStatus::Conflict:
    case RowStatus::Invalid:
    case RowStatus::WriteFailed:
      return QColor(0xF4, 0xC7, 0xC3);  // red: the plan or the network is at fault
  }
  return std::nullopt;
}

}  // namespace

PlanTableModel::PlanTableModel(QObject* parent) : QAbstractTableModel(parent) { recheck(); }

int PlanTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PlanTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

std::string& PlanTableModel::cell(std::size_t row, Column column) { return cellOf(rows_[row], column); }

const std::string& PlanTableModel::cell(std::size_t row, Column column) const { return cellOf(rows_[row], column); }

std::vector<std::string> PlanTableModel::problems(int row, Column column) const {
  std::vector<std::string> texts;
  const int line = row + 1;
  // A problem of the whole row belongs to each of its cells.
  for (const std::string& name : {std::string(kColumnNames[static_cast<std::size_t>(column)]), std::string()}) {
    if (const auto found = problems_.find({line, name}); found != problems_.end()) {
      texts.insert(texts.end(), found->second.begin(), found->second.end());
    }
  }
  return texts;
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<Column>(index.column());
  const commission::RowOutcome& outcome = outcomes_[row];
  if (column == FoundAt) {
    if (role == Qt::DisplayRole) return outcome.foundAt ? fromUtf8Text(*outcome.foundAt) : QString();
    return {};
  }
  if (column == Status) {
    const bool shown = outcome.status != commission::RowStatus::Pending;
    switch (role) {
      case Qt::DisplayRole:
        return shown ? fromUtf8Text(commission::rowStatusWord(outcome.status)) : QString();
      case Qt::ToolTipRole:
        return outcome.detail.empty() ? QVariant() : QVariant(fromUtf8Text(outcome.detail));
      case Qt::BackgroundRole:
        if (const auto colour = statusColour(outcome.status)) return *colour;
        return {};
      default:
        return {};
    }
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return fromUtf8Text(cell(row, column));
    case Qt::ToolTipRole:
    case Qt::BackgroundRole: {
      const std::vector<std::string> found = problems(index.row(), column);
      if (found.empty()) return {};
      if (role == Qt::BackgroundRole) return kBrokenCell;
      QStringList lines;
      for (const std::string& problem : found) lines << fromUtf8Text(problem);
      return lines.join(QLatin1Char('\n'));
    }
    default:
      return {};
  }
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const std::array<const char*, ColumnCount> kHeadings = {
      "Label", "Model", "MAC-ID", "IP address", "Subnet mask", "Gateway", "Answered from", "Status"};
  if (section < 0 || section >= ColumnCount) return {};
  return QString::fromLatin1(kHeadings[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags PlanTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && editable(index.column()) && !locked_) flags |= Qt::ItemIsEditable;
  return flags;
}

bool PlanTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !editable(index.column()) || locked_) return false;
  const auto row = static_cast<std::size_t>(index.row());
  const QByteArray bytes = value.toString().trimmed().toUtf8();
  std::string& target = cell(row, static_cast<Column>(index.column()));
  const std::string typed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (typed == target) return true;
  target = typed;
  // What was found out about the row no longer speaks for what it now asks; where its
  // device answered still holds.
  outcomes_[row] = commission::RowOutcome{commission::RowStatus::Pending, outcomes_[row].foundAt, {}, {}};
  recheck();
  return true;
}

void PlanTableModel::setRows(const std::vector<commission::PlanCells>& rows) {
  beginResetModel();
  rows_ = rows;
  outcomes_.assign(rows_.size(), commission::RowOutcome{});
  endResetModel();
  recheck();
}

void PlanTableModel::addAnswers(const std::vector<Answer>& answers) {
  std::map<MacId, std::size_t> rowOf;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (const std::optional<MacId> mac = parseMacIdValue(rows_[row].mac)) rowOf.emplace(*mac, row);
  }
  const auto outcomeOf = [](const Answer& answer) {
    return answer.unwritable.empty()
               ? commission::RowOutcome{commission::RowStatus::Pending, answer.foundAt, {}, {}}
               : commission::RowOutcome{commission::RowStatus::Conflict, answer.foundAt, {}, answer.unwritable};
  };
  std::vector<Answer> added;
  for (const Answer& answer : answers) {
    if (const auto known = rowOf.find(answer.mac); known != rowOf.end()) {
      outcomes_[known->second] = outcomeOf(answer);
    } else if (rowOf.emplace(answer.mac, rows_.size() + added.size()).second) {
      added.push_back(answer);
    }
  }
  if (!added.empty()) {
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (const Answer& answer : added) {
      commission::PlanCells cells;
      cells.mac = macIdText(answer.mac);
      rows_.push_back(cells);
      outcomes_.push_back(outcomeOf(answer));
    }
    endInsertRows();
  }
  recheck();
}

void PlanTableModel::setOutcome(std::size_t row, const commission::RowOutcome& outcome) {
  if (row >= outcomes_.size()) return;
  outcomes_[row] = outcome;
  const int at = static_cast<int>(row);
  Q_EMIT dataChanged(index(at, FoundAt), index(at, Status));
}

void PlanTableModel::fillAddresses(const std::vector<std::string>& ips, const std::string& mask,
                                   const std::string& gateway, const std::string& model) {
  for (std::size_t row = 0; row < rows_.size() && row < ips.size(); ++row) {
    commission::PlanCells& cells = rows_[row];
    cells.ip = ips[row];
    cells.mask = mask;
    cells.gateway = gateway;
    if (cells.model.empty()) cells.model = model;
    outcomes_[row] = commission::RowOutcome{commission::RowStatus::Pending, outcomes_[row].foundAt, {}, {}};
  }
  recheck();
}

void PlanTableModel::setLocked(bool locked) { locked_ = locked; }

void PlanTableModel::recheck() {
  std::vector<commission::WrittenRow> written;
  written.reserve(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row) written.push_back({static_cast<int>(row) + 1, rows_[row]});
  checked_ = commission::checkPlanRows(written);
  problems_.clear();
  for (const commission::PlanProblem& problem : checked_.problems) {
    problems_[{problem.line, problem.column}].push_back(problem.text);
  }
  if (!rows_.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

}  // namespace netvell

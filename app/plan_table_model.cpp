#include "app/plan_table_model.h"

#include <QColor>
#include <QStringList>
#include <optional>

#include "app/utf8_text.h"
#include "frontend/row_kinds.h"

namespace netvell {

namespace {

using commission::PlanColumn;

const QColor kBrokenCell(0xF4, 0xC7, 0xC3);

constexpr int kColumnCount = static_cast<int>(commission::kPlanColumns.size());

PlanColumn columnAt(int section) { return commission::kPlanColumns[static_cast<std::size_t>(section)]; }

// The colour of a status's kind; nothing for one shown plainly.
std::optional<QColor> kindColour(frontend::StatusKind kind) {
  switch (kind) {
    case frontend::StatusKind::Neutral: return std::nullopt;
    case frontend::StatusKind::Busy: return QColor(0xD6, 0xEA, 0xF8);     // blue
    case frontend::StatusKind::Good: return QColor(0xC8, 0xE6, 0xC9);     // green
    case frontend::StatusKind::Warning: return QColor(0xFF, 0xE0, 0xB2);  // orange
    case frontend::StatusKind::Bad: return QColor(0xF4, 0xC7, 0xC3);      // red
  }
  return std::nullopt;
}

}  // namespace

PlanTableModel::PlanTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int PlanTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(sheet_.size());
}

int PlanTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QModelIndex PlanTableModel::cellIndex(int row, PlanColumn column) const { return index(row, static_cast<int>(column)); }

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const PlanColumn column = columnAt(index.column());
  const commission::RowOutcome& outcome = sheet_.outcomes()[row];
  switch (column) {
    case PlanColumn::FoundAt:
      return role == Qt::DisplayRole ? QVariant(fromUtf8Text(sheet_.text(row, column))) : QVariant();
    case PlanColumn::Status:
      switch (role) {
        case Qt::DisplayRole:
          return fromUtf8Text(sheet_.text(row, column));
        case Qt::ToolTipRole:
          return outcome.detail.empty() ? QVariant() : QVariant(fromUtf8Text(outcome.detail));
        case Qt::BackgroundRole:
          if (const auto colour = kindColour(frontend::statusKind(outcome.status))) return *colour;
          return {};
        default:
          return {};
      }
    case PlanColumn::Label:
    case PlanColumn::Model:
    case PlanColumn::Mac:
    case PlanColumn::Ip:
    case PlanColumn::Mask:
    case PlanColumn::Gateway:
      break;
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return fromUtf8Text(sheet_.text(row, column));
    case Qt::ToolTipRole:
    case Qt::BackgroundRole: {
      const std::vector<std::string> found = sheet_.problems(row, column);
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
  if (section < 0 || section >= kColumnCount) return {};
  const std::string_view heading = commission::planColumnHeading(columnAt(section));
  return QString::fromLatin1(heading.data(), static_cast<qsizetype>(heading.size()));
}

Qt::ItemFlags PlanTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() < kColumnCount && sheet_.editable(columnAt(index.column()))) {
    flags |= Qt::ItemIsEditable;
  }
  return flags;
}

bool PlanTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() >= kColumnCount) return false;
  switch (sheet_.edit(static_cast<std::size_t>(index.row()), columnAt(index.column()),
                      utf8Text(value.toString().trimmed()))) {
    case frontend::PlanSheet::Edit::Refused: return false;
    case frontend::PlanSheet::Edit::Unchanged: return true;
    case frontend::PlanSheet::Edit::Changed: break;
  }
  announceAll();
  return true;
}

void PlanTableModel::setRows(std::vector<commission::PlanCells> rows) {
  beginResetModel();
  sheet_.setRows(std::move(rows));
  endResetModel();
  announceAll();
}

void PlanTableModel::addAnswers(const std::vector<frontend::DiscoveredDevice>& devices) {
  bool inserting = false;
  sheet_.addAnswers(devices, [&](std::size_t first, std::size_t count) {
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count) - 1);
    inserting = true;
  });
  if (inserting) endInsertRows();
  announceAll();
}

void PlanTableModel::setOutcome(std::size_t row, const commission::RowOutcome& outcome) {
  if (!sheet_.setOutcome(row, outcome)) return;
  const int at = static_cast<int>(row);
  Q_EMIT dataChanged(cellIndex(at, PlanColumn::FoundAt), cellIndex(at, PlanColumn::Status));
}

void PlanTableModel::fillAddresses(const std::vector<std::string>& ips, const std::string& mask,
                                   const std::string& gateway, const std::string& model) {
  sheet_.fillAddresses(ips, mask, gateway, model);
  announceAll();
}

void PlanTableModel::announceAll() {
  if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

}  // namespace netvell

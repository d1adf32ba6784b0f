/*
 * Presents a frontend::PlanSheet as a Qt table. data reads each cell's text, problem list or
 * outcome from the sheet. setData and the other mutators hand each change to the sheet and then
 * tell the views. Changes the sheet accepts are followed by announceAll, because the sheet
 * re-checks the whole plan and any cell's problems may move. Changes to the row count are wrapped
 * in Qt's reset or insert calls. setOutcome alone announces a narrower span, one row from FoundAt
 * to Status.
 */
#include "app/plan_table_model.h"

#include <QColor>
#include <QStringList>
#include <optional>

#include "app/utf8_text.h"
#include "frontend/row_kinds.h"

namespace netvell {

namespace {

using commission::PlanColumn;

// Same shade as the StatusHue::Red colour below.
const QColor kBrokenCell(0xF4, 0xC7, 0xC3);

constexpr int kColumnCount = static_cast<int>(commission::kPlanColumns.size());

// No bound check here: callers compare the section with kColumnCount first.
PlanColumn columnAt(int section) { return commission::kPlanColumns[static_cast<std::size_t>(section)]; }

// The shade of a status's hue, light enough for dark text; nothing for one shown plainly.
std::optional<QColor> hueColour(frontend::StatusHue hue) {
  switch (hue) {
    case frontend::StatusHue::None: return std::nullopt;
    case frontend::StatusHue::Sky: return QColor(0xD6, 0xEA, 0xF8);
    case frontend::StatusHue::Blue: return QColor(0x9F, 0xC5, 0xF0);
    case frontend::StatusHue::Green: return QColor(0xA5, 0xD6, 0xA7);
    case frontend::StatusHue::Teal: return QColor(0xB2, 0xDF, 0xDB);
    case frontend::StatusHue::Yellow: return QColor(0xFF, 0xF1, 0x76);
    case frontend::StatusHue::Orange: return QColor(0xFF, 0xB7, 0x4D);
    case frontend::StatusHue::Pink: return QColor(0xF8, 0xBB, 0xD0);
    case frontend::StatusHue::Tan: return QColor(0xD7, 0xC4, 0xA3);
    case frontend::StatusHue::Red: return QColor(0xF4, 0xC7, 0xC3);
    case frontend::StatusHue::Crimson: return QColor(0xE5, 0x73, 0x73);
    case frontend::StatusHue::Purple: return QColor(0xD1, 0xC4, 0xE9);
  }
  // Reached only for a hue value outside the listed cases, which gets no colour.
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
  // An index past the sheet's current size or column count gets an empty variant for every role.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const PlanColumn column = columnAt(index.column());
  const commission::RowOutcome& outcome = sheet_.outcomes()[row];
  switch (column) {
    // FoundAt answers only DisplayRole. It has no EditRole text, no tooltip and no background, so
    // problems in it are never coloured.
    case PlanColumn::FoundAt:
      return role == Qt::DisplayRole ? QVariant(fromUtf8Text(sheet_.text(row, column))) : QVariant();
    // The status cell's tooltip is the outcome's detail and its background is the hue of the
    // status. It has no EditRole text.
    case PlanColumn::Status:
      switch (role) {
        case Qt::DisplayRole:
          return fromUtf8Text(sheet_.text(row, column));
        case Qt::ToolTipRole:
          return outcome.detail.empty() ? QVariant() : QVariant(fromUtf8Text(outcome.detail));
        case Qt::BackgroundRole:
          if (const auto colour = hueColour(frontend::statusHue(outcome.status))) return *colour;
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
      // These columns fall through to the shared handling below, which marks cells that break the
      // plan's rules.
      break;
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return fromUtf8Text(sheet_.text(row, column));
    case Qt::ToolTipRole:
    // Both roles read the same problem list. A cell with any problem gets kBrokenCell, and its
    // tooltip puts each problem on its own line, so two problems give a two-line tooltip.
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
  // Row headings count from one: section 0 shows 1.
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= kColumnCount) return {};
  const std::string_view heading = commission::planColumnHeading(columnAt(section));
  // The heading is decoded as Latin-1, so planColumnHeading's text must keep to that range.
  return QString::fromLatin1(heading.data(), static_cast<qsizetype>(heading.size()));
}

Qt::ItemFlags PlanTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // The sheet decides editability for a whole column: either every row of a column is editable or
  // none is.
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
  // The reset tells the views to drop their rows, selection and proxy mapping while the sheet's
  // rows are replaced.
  beginResetModel();
  sheet_.setRows(std::move(rows));
  endResetModel();
  announceAll();
}

void PlanTableModel::addAnswers(const std::vector<frontend::DiscoveredDevice>& devices) {
  bool inserting = false;
  // The sheet reports the new rows before adding them, as a first row and a count, and
  // beginInsertRows must come before the rows exist. For first 5 and count 3, rows 5 to 7 are
  // announced. endInsertRows follows only when a begin happened, so answers that add no row wrap
  // nothing.
  sheet_.addAnswers(devices, [&](std::size_t first, std::size_t count) {
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count) - 1);
    inserting = true;
  });
  if (inserting) endInsertRows();
  announceAll();
}

void PlanTableModel::setOutcome(std::size_t row, const commission::RowOutcome& outcome) {
  // When the sheet does not accept the outcome, the views are not told.
  if (!sheet_.setOutcome(row, outcome)) return;
  const int at = static_cast<int>(row);
  // Only this row's cells from FoundAt to Status are announced, not the whole table.
  Q_EMIT dataChanged(cellIndex(at, PlanColumn::FoundAt), cellIndex(at, PlanColumn::Status));
}

void PlanTableModel::fillAddresses(const std::vector<std::string>& ips, const std::string& mask,
                                   const std::string& gateway, const std::string& model) {
  sheet_.fillAddresses(ips, mask, gateway, model);
  announceAll();
}

std::size_t PlanTableModel::editCells(const std::vector<frontend::PlanSheet::CellEdit>& edits) {
  const std::size_t changed = sheet_.editCells(edits);
  // Nothing is announced when no cell changed, for example when every pasted text matches what was
  // already there.
  if (changed > 0) announceAll();
  return changed;
}

bool PlanTableModel::undo() {
  // false when the sheet has no step to take back; the views are then left alone.
  if (!sheet_.undo()) return false;
  announceAll();
  return true;
}

bool PlanTableModel::redo() {
  if (!sheet_.redo()) return false;
  announceAll();
  return true;
}

void PlanTableModel::announceAll() {
  // Skipped on an empty sheet, where index(0, 0) would be invalid. With 10 rows, one signal covers
  // (0, 0) to (9, kColumnCount - 1).
  if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

}  // namespace netvell

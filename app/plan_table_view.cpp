#include "app/plan_table_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <algorithm>
#include <set>

#include "app/model_delegate.h"
#include "app/utf8_text.h"
#include "frontend/cell_clipboard.h"
#include "frontend/row_kinds.h"

namespace netvell {

namespace {

using commission::PlanColumn;

PlanColumn columnOf(int section) { return commission::kPlanColumns[static_cast<std::size_t>(section)]; }

}  // namespace

PlanTableView::PlanTableView(PlanTableModel& plan, std::function<void(const QString&, bool)> say, QWidget* parent)
    : QTableView(parent), plan_(plan), shown_(plan, this), say_(std::move(say)) {
  setModel(&shown_);
  setItemDelegateForColumn(static_cast<int>(PlanColumn::Model), new ModelDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A double-click puts the row into the main form, so editing starts by a click on the
  // chosen cell, F2 or typing.
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  // Columns are fitted to their cells when rows come or a run ends, not at every status: a
  // fit reads each cell, and a run changes hundreds. The first rows are enough to fit by.
  horizontalHeader()->setResizeContentsPrecision(100);
  horizontalHeader()->setStretchLastSection(true);
  // Unsorted until a heading is clicked: the rows show in the plan's order.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  setSortingEnabled(true);

  const auto addAction = [this](const QString& text, const QString& name, const QList<QKeySequence>& keys,
                                void (PlanTableView::*handler)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, handler);
    QWidget::addAction(action);
  };
  addAction(QStringLiteral("&Copy"), QStringLiteral("copyCells"), {QKeySequence::Copy}, &PlanTableView::copyCells);
  addAction(QStringLiteral("&Paste"), QStringLiteral("pasteColumn"), {QKeySequence::Paste}, &PlanTableView::pasteColumn);
  addAction(QStringLiteral("&Undo"), QStringLiteral("undo"), {QKeySequence::Undo}, &PlanTableView::undo);
  addAction(QStringLiteral("&Redo"), QStringLiteral("redo"),
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, &PlanTableView::redo);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

std::vector<std::size_t> PlanTableView::selectedPlanRows() const {
  std::set<int> viewRows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) viewRows.insert(index.row());
  std::vector<std::size_t> rows;
  for (const int row : viewRows) rows.push_back(static_cast<std::size_t>(shown_.planRow(row)));
  return rows;
}

int PlanTableView::currentPlanRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? shown_.planRow(current.row()) : -1;
}

QModelIndex PlanTableView::viewIndex(int planRow, PlanColumn column) const {
  return shown_.mapFromSource(plan_.cellIndex(planRow, column));
}

void PlanTableView::copyCells() {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  std::set<int> rows;
  std::set<int> columns;
  std::set<std::pair<int, int>> cells;
  for (const QModelIndex& index : selected) {
    rows.insert(index.row());
    columns.insert(index.column());
    cells.insert({index.row(), index.column()});
  }
  // The selection's rows and columns; a cell between them that is not selected is empty.
  std::vector<std::vector<std::string>> texts;
  for (const int row : rows) {
    std::vector<std::string>& line = texts.emplace_back();
    for (const int column : columns) {
      line.push_back(cells.count({row, column}) > 0
                         ? plan_.sheet().text(static_cast<std::size_t>(shown_.planRow(row)), columnOf(column))
                         : std::string());
    }
  }
  QApplication::clipboard()->setText(fromUtf8Text(frontend::tsvText(texts)));
}

void PlanTableView::pasteColumn() {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  const PlanColumn column = columnOf(current.column());
  if (!plan_.sheet().editable(column)) {
    say_(QStringLiteral("Choose a cell of a column that can be edited to paste into."), true);
    return;
  }
  const std::vector<std::string> lines = frontend::pastedColumn(utf8Text(QApplication::clipboard()->text()));
  std::set<int> chosen;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) chosen.insert(index.row());
  if (chosen.empty()) chosen.insert(current.row());
  const std::vector<std::size_t> positions(chosen.begin(), chosen.end());
  std::vector<frontend::PlanSheet::CellEdit> edits;
  for (const frontend::PasteTarget& target :
       frontend::pasteTargets(positions, static_cast<std::size_t>(shown_.rowCount()), lines.size())) {
    edits.push_back({static_cast<std::size_t>(shown_.planRow(static_cast<int>(target.position))), column,
                     lines[target.line]});
  }
  plan_.editCells(edits);
  const std::string_view heading = commission::planColumnHeading(column);
  QString said = QStringLiteral("%1 pasted into %2 rows.")
                     .arg(QString::fromLatin1(heading.data(), static_cast<qsizetype>(heading.size())))
                     .arg(edits.size());
  const std::size_t used = lines.size() == 1 ? 1 : edits.size();
  if (used < lines.size()) said += QStringLiteral(" %1 lines had no row to go to.").arg(lines.size() - used);
  say_(said, used < lines.size());
}

void PlanTableView::undo() {
  if (!plan_.undo()) say_(QStringLiteral("There is no edit to undo."), false);
}

void PlanTableView::redo() {
  if (!plan_.redo()) say_(QStringLiteral("There is no edit to redo."), false);
}

void PlanTableView::fitColumns() {
  resizeColumnsToContents();
  int widest = fontMetrics().horizontalAdvance(QStringLiteral("Status"));
  for (const commission::RowStatus status : frontend::shownStatuses()) {
    widest = std::max(widest, fontMetrics().horizontalAdvance(fromUtf8Text(commission::rowStatusWord(status))));
  }
  const int column = static_cast<int>(PlanColumn::Status);
  // The cell's margins as the style draws them around its text.
  const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
  setColumnWidth(column, std::max(columnWidth(column), widest + margins));
}

}  // namespace netvell

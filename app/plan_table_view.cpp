/*
 * Shows the plan model through its own PlanSortFilter. Every row number the view holds is
 * therefore a view row and must pass through shown_.planRow before it reaches the sheet. Copy,
 * paste, undo and redo are QActions bound to shortcuts inside this widget and also listed in its
 * right-click menu. Paste, undo and redo report to the window's status line through say_.
 */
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
#include "frontend/column_paste.h"
#include "frontend/row_kinds.h"

namespace netvell {

namespace {

using commission::PlanColumn;

// The section must lie within kPlanColumns; callers pass columns of valid indexes.
PlanColumn columnOf(int section) { return commission::kPlanColumns[static_cast<std::size_t>(section)]; }

}  // namespace

PlanTableView::PlanTableView(PlanTableModel& plan, std::function<void(const QString&, bool)> say, QWidget* parent)
    : QTableView(parent), plan_(plan), shown_(plan, this), say_(std::move(say)) {
  // The view's model is the proxy, not plan_, so currentIndex and the selection are in view rows.
  setModel(&shown_);
  // Only the Model column gets ModelDelegate; the view owns it as its parent.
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
    // The shortcuts act only while focus is in this table or its editors, so Ctrl+C in another
    // widget of the window is not taken here.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, handler);
    QWidget::addAction(action);
  };
  addAction(QStringLiteral("&Copy"), QStringLiteral("copyCells"), {QKeySequence::Copy}, &PlanTableView::copyCells);
  addAction(QStringLiteral("&Paste"), QStringLiteral("pasteColumn"), {QKeySequence::Paste}, &PlanTableView::pasteColumn);
  addAction(QStringLiteral("&Undo"), QStringLiteral("undo"), {QKeySequence::Undo}, &PlanTableView::undo);
  addAction(QStringLiteral("&Redo"), QStringLiteral("redo"),
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, &PlanTableView::redo);
  // The actions added above double as the right-click menu, in the order they were added.
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

std::vector<std::size_t> PlanTableView::selectedPlanRows() const {
  // The set merges several selected cells of one row and orders rows by their view position.
  // Selected cells in view rows 3, 1 and 3 give the plan rows behind view rows 1 and 3, once each.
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
  // mapFromSource gives an invalid index when the filter hides the plan row.
  return shown_.mapFromSource(plan_.cellIndex(planRow, column));
}

void PlanTableView::copyCells() {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  // Ordered sets give the copied grid the display order of rows and columns, not the plan's.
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
  // Selecting cells (0,1) and (2,3) gives a two-by-two grid whose other two cells are empty.
  for (const int row : rows) {
    std::vector<std::string>& line = texts.emplace_back();
    for (const int column : columns) {
      // Text comes from the sheet, after the view row has been turned into its plan row.
      line.push_back(cells.count({row, column}) > 0
                         ? plan_.sheet().text(static_cast<std::size_t>(shown_.planRow(row)), columnOf(column))
                         : std::string());
    }
  }
  QApplication::clipboard()->setText(fromUtf8Text(frontend::tsvText(texts)));
}

void PlanTableView::pasteColumn() {
  const QModelIndex current = currentIndex();
  // A paste needs a current cell, whose column is the one pasted into.
  if (!current.isValid()) return;
  std::set<int> chosen;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) chosen.insert(index.row());
  // Without a selection, only the current row receives the paste.
  if (chosen.empty()) chosen.insert(current.row());
  std::vector<std::size_t> shown;
  // chosen holds view rows, while shown maps each view row, in view order, to its plan row. Both
  // go to columnPaste.
  for (int row = 0; row < shown_.rowCount(); ++row) shown.push_back(static_cast<std::size_t>(shown_.planRow(row)));
  const frontend::ColumnPaste paste =
      frontend::columnPaste(plan_.sheet(), columnOf(current.column()), utf8Text(QApplication::clipboard()->text()),
                            shown, std::vector<std::size_t>(chosen.begin(), chosen.end()));
  // All edits go in one editCells call, so a single undo takes back the whole paste.
  plan_.editCells(paste.edits);
  say(paste.said);
}

void PlanTableView::undo() {
  if (!plan_.undo()) say(frontend::noEditToUndo());
}

void PlanTableView::redo() {
  if (!plan_.redo()) say(frontend::noEditToRedo());
}

void PlanTableView::say(const frontend::StatusText& said) { say_(fromUtf8Text(said.text), said.problem); }

void PlanTableView::fitColumns() {
  resizeColumnsToContents();
  // The width starts from the "Status" heading, so the column is never narrower than that word.
  int widest = fontMetrics().horizontalAdvance(QStringLiteral("Status"));
  for (const commission::RowStatus status : frontend::shownStatuses()) {
    widest = std::max(widest, fontMetrics().horizontalAdvance(fromUtf8Text(commission::rowStatusWord(status))));
  }
  const int column = static_cast<int>(PlanColumn::Status);
  // The cell's margins as the style draws them around its text.
  const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
  // std::max keeps the fitted width when it is already wider than the widest status word plus
  // margins.
  setColumnWidth(column, std::max(columnWidth(column), widest + margins));
}

}  // namespace netvell

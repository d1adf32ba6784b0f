/*
 * Shows the history's assignments in a table, narrowed by a text filter, with a status line and
 * CSV export of the rows shown. HistoryTableModel keeps every entry from the last read plus the
 * indices of those that match the filter, so a new filter only recomputes indices and never reads
 * again. reload starts a read through reading_, and showRead takes the entries it hands back,
 * loads them into the model under the filter typed by then and states the counts. showEvent
 * reloads on each showing, so the table is read afresh whenever the window opens.
 */
#include "app/history_window.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dialog_units.h"
#include "app/utf8_text.h"
#include "frontend/history_table.h"
#include "frontend/history_texts.h"

namespace netvell {

// The entries that match the filter, drawn as frontend::historyCells gives them.
class HistoryTableModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces the entries and recomputes the matching rows inside one model reset, so the view
  // never sees rows_ indexing into the old vector.
  void setEntries(std::vector<commission::HistoryEntry> entries, const std::string& filter) {
    beginResetModel();
    entries_ = std::move(entries);
    rows_ = frontend::matchingHistoryRows(entries_, filter);
    endResetModel();
  }
  // Keeps the entries and only recomputes which of them match; a full reset is used because rows
  // may appear or vanish anywhere.
  void setFilter(const std::string& filter) {
    beginResetModel();
    rows_ = frontend::matchingHistoryRows(entries_, filter);
    endResetModel();
  }
  // Every entry read, filtered or not; sayCounts sets it beside rowCount, the matching ones.
  std::size_t entryCount() const { return entries_.size(); }
  // Only the matching rows, in their order, go into the CSV, so an export writes what the table
  // shows.
  std::string csv() const { return frontend::historyCsv(entries_, rows_); }

  // A flat table: only the invisible root has children, one per matching entry.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(frontend::kHistoryColumns);
  }
  // Maps the view's row through rows_ to an entry: with rows_ = {2, 7}, row 1 draws entries_[7].
  // The cells are built afresh on each call and only the asked column is used; roles other than
  // display give an empty variant.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const frontend::HistoryCells cells = frontend::historyCells(entries_[rows_[static_cast<std::size_t>(index.row())]]);
    return fromUtf8Text(cells[static_cast<std::size_t>(index.column())]);
  }
  // Only horizontal display headings are given; the vertical header is hidden.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return fromUtf8Text(frontend::historyHeadings()[static_cast<std::size_t>(section)]);
  }

 private:
  // The whole last read, replaced only by setEntries.
  std::vector<commission::HistoryEntry> entries_;
  std::vector<std::size_t> rows_;  // the entries shown, by index
};

// model_ is parented to the window, so Qt deletes it with the window.
HistoryWindow::HistoryWindow(commission::HistoryStore& history, QWidget* parent)
    : QWidget(parent, Qt::Window), history_(history), model_(new HistoryTableModel(this)) {
  setObjectName(QStringLiteral("history"));
  setWindowTitle(QStringLiteral("History"));
  setFont(DialogUnits::dialogFont());
  const DialogUnits units(font());
  auto* layout = new QVBoxLayout(this);

  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("filter"));
  filter_->setAccessibleName(QStringLiteral("Filter"));
  filter_->setPlaceholderText(QStringLiteral("A MAC-ID or any text"));
  filter_->setClearButtonEnabled(true);
  filterLabel->setBuddy(filter_);
  auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
  refresh->setObjectName(QStringLiteral("refresh"));
  refresh->setAutoDefault(false);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_, 1);
  filterRow->addWidget(refresh);
  layout->addLayout(filterRow);

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("entries"));
  table_->setModel(model_);
  // The table is read-only and selects whole rows.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);

  auto* buttons = new QDialogButtonBox(this);
  auto* exportButton = buttons->addButton(QStringLiteral("&Export CSV…"), QDialogButtonBox::ActionRole);
  exportButton->setObjectName(QStringLiteral("exportCsv"));
  buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);

  // Every change to the filter refilters at once; no read is started.
  connect(filter_, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
  connect(refresh, &QPushButton::clicked, this, &HistoryWindow::reload);
  connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::onExport);
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
  // Esc closes it, as it closes the program's dialogs.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
  // Sized in units of the dialog font set above, so the first size follows that font.
  resize(units.size(520, 260));
}

HistoryWindow::~HistoryWindow() = default;

// Reads afresh on each showing, before the base class handles the event.
void HistoryWindow::showEvent(QShowEvent* event) {
  reload();
  QWidget::showEvent(event);
}

// The reading note is said only when no read is already running; read() is called either way,
// leaving a second request to HistoryReading.
void HistoryWindow::reload() {
  if (!reading_.reading()) say(fromUtf8Text(frontend::historyReadingText()));
  reading_.read();
}

void HistoryWindow::showRead(commission::HistoryFile read) {
  // The note is kept so that later filter changes can repeat it beside the counts.
  readNote_ = frontend::historyReadNote(read, history_.place().string());
  // The filter used is the one typed by now, which may differ from the one when the read began.
  model_->setEntries(std::move(read.entries), utf8Text(filter_->text().trimmed()));
  // Columns fit the new contents once per read, not on each filter change.
  table_->resizeColumnsToContents();
  table_->scrollToBottom();  // the latest assignments
  sayCounts();
}

void HistoryWindow::applyFilter() {
  model_->setFilter(utf8Text(filter_->text().trimmed()));
  // While a read runs, the status keeps the reading note; the counts come with showRead.
  if (!reading_.reading()) sayCounts();
}

void HistoryWindow::sayCounts() {
  // Rows shown, entries in all, and whether a filter is set, all passed to
  // frontend::historyCountsText to word.
  const std::string counts = frontend::historyCountsText(static_cast<std::size_t>(model_->rowCount()), model_->entryCount(),
                                                         !filter_->text().trimmed().isEmpty());
  // The read note follows the counts after a space, only when there is one.
  say(fromUtf8Text(readNote_.empty() ? counts : counts + " " + readNote_));
}

// QSaveFile replaces the file only on commit, so a failed open, a short write or a failed commit
// leaves any earlier file as it was; the && chain stops at the first failure. The status line
// reports either outcome.
bool HistoryWindow::exportCsv(const QString& path) {
  const std::string csv = model_->csv();
  QSaveFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
                       file.commit();
  const std::string place = utf8Text(path);
  // The count reported is the matching rows, which is what csv() wrote.
  say(fromUtf8Text(written ? frontend::historyExportedText(static_cast<std::size_t>(model_->rowCount()), place)
                           : frontend::historyNotExportedText(place)));
  return written;
}

void HistoryWindow::onExport() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export history"), QStringLiteral("history.csv"),
                                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
  // An empty path means the file dialog was cancelled: nothing is written or said.
  if (!path.isEmpty()) exportCsv(path);
}

// Every message goes to the one status label, replacing the one before.
void HistoryWindow::say(const QString& text) { status_->setText(text); }

}  // namespace netvell

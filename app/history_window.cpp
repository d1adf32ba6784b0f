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

namespace netvell {

namespace {

// "1 entry", "3 entries".
QString counted(std::size_t count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

}  // namespace

// The entries that match the filter, drawn as frontend::historyCells gives them.
class HistoryTableModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setEntries(std::vector<commission::HistoryEntry> entries, const std::string& filter) {
    beginResetModel();
    entries_ = std::move(entries);
    rows_ = frontend::matchingHistoryRows(entries_, filter);
    endResetModel();
  }
  void setFilter(const std::string& filter) {
    beginResetModel();
    rows_ = frontend::matchingHistoryRows(entries_, filter);
    endResetModel();
  }
  std::size_t entryCount() const { return entries_.size(); }
  std::string csv() const { return frontend::historyCsv(entries_, rows_); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(frontend::kHistoryColumns);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const frontend::HistoryCells cells = frontend::historyCells(entries_[rows_[static_cast<std::size_t>(index.row())]]);
    return fromUtf8Text(cells[static_cast<std::size_t>(index.column())]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return fromUtf8Text(frontend::historyHeadings()[static_cast<std::size_t>(section)]);
  }

 private:
  std::vector<commission::HistoryEntry> entries_;
  std::vector<std::size_t> rows_;  // the entries shown, by index
};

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

  connect(filter_, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
  connect(refresh, &QPushButton::clicked, this, &HistoryWindow::reload);
  connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::onExport);
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
  // Esc closes it, as it closes the program's dialogs.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
  resize(units.size(520, 260));
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::showEvent(QShowEvent* event) {
  reload();
  QWidget::showEvent(event);
}

void HistoryWindow::reload() {
  commission::HistoryFile read = history_.read();
  const QString place = fromUtf8Text(history_.place().string());
  switch (read.end) {
    case commission::HistoryReadEnd::Read:
      readProblem_ = read.badLines.empty() ? QString()
                     : read.badLines.count == 1
                         ? QStringLiteral("1 line of %1 is no history entry and is left out.").arg(place)
                         : QStringLiteral("%1 lines of %2 are no history entries and are left out.")
                               .arg(read.badLines.count)
                               .arg(place);
      break;
    case commission::HistoryReadEnd::NoFile:
      readProblem_ = QStringLiteral("Nothing has been assigned yet: there is no history file %1.").arg(place);
      break;
    case commission::HistoryReadEnd::Failed:
      readProblem_ = QStringLiteral("The history %1 cannot be read: %2.").arg(place, fromUtf8Text(read.detail));
      break;
  }
  model_->setEntries(std::move(read.entries), utf8Text(filter_->text().trimmed()));
  table_->resizeColumnsToContents();
  table_->scrollToBottom();  // the latest assignments
  sayCounts();
}

void HistoryWindow::applyFilter() {
  model_->setFilter(utf8Text(filter_->text().trimmed()));
  sayCounts();
}

void HistoryWindow::sayCounts() {
  const QString counts =
      filter_->text().trimmed().isEmpty()
          ? counted(model_->entryCount(), "entry", "entries") + QLatin1Char('.')
          : QStringLiteral("%1 of %2 match.").arg(model_->rowCount()).arg(counted(model_->entryCount(), "entry", "entries"));
  say(readProblem_.isEmpty() ? counts : counts + QLatin1Char(' ') + readProblem_);
}

bool HistoryWindow::exportCsv(const QString& path) {
  const std::string csv = model_->csv();
  QSaveFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
                       file.commit();
  say(written ? QStringLiteral("%1 exported to %2.").arg(counted(static_cast<std::size_t>(model_->rowCount()), "entry", "entries"), path)
              : QStringLiteral("The history could not be exported to %1.").arg(path));
  return written;
}

void HistoryWindow::onExport() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export history"), QStringLiteral("history.csv"),
                                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (!path.isEmpty()) exportCsv(path);
}

void HistoryWindow::say(const QString& text) { status_->setText(text); }

}  // namespace netvell

/*
 * Builds the commissioning window and hands the network work to a runs_ object, to which the
 * window passes the chosen adapter, the fill form's values and the selected rows. The constructor
 * lays out the adapter list, plan table, fill bar, buttons, progress bar and status line. It then
 * lists the adapters and proposes fill addresses from the chosen one. setRunning, showProgress,
 * showBusy, showNothingDone, startTicking and askToWrite only change the widgets, the timer or the
 * question, using the values they are given. Closing or destroying the window closes any open
 * question and stops the run.
 */
#include "app/commission_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ip_address_edit.h"
#include "app/plan_table_view.h"
#include "app/utf8_text.h"
#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "frontend/adapter_choices.h"
#include "frontend/fill.h"
#include "frontend/model_list.h"
#include "frontend/run_texts.h"
#include "frontend/sheet_order.h"

namespace netvell {

namespace {

const QString kWindowTitle = QStringLiteral("Commissioning");

std::uint32_t addressOf(const std::string& dotted) { return commission::readDottedAddress(dotted).value_or(0); }

}  // namespace

// runs_ is built from ports_, job_, model_ and the window, so those members must be declared
// before it. buildWindow has to come before refreshAdapters and offerFillStart, which use
// adapterList_ and the address fields.
CommissionWindow::CommissionWindow(CommissionPorts ports, MainFormSink useInMainForm, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ports_(std::move(ports)),
      useInMainForm_(std::move(useInMainForm)),
      model_(this),
      question_(*this),
      runs_(ports_, job_, model_, *this, NETVELL_VERSION) {
  setObjectName(QStringLiteral("commissioning"));
  setWindowTitle(kWindowTitle);
  buildWindow();
  secondsLeft_.setInterval(1000);
  // Each tick asks runs_ to recount the progress.
  connect(&secondsLeft_, &QTimer::timeout, this, [this] { runs_.updateProgress(); });
  refreshAdapters();
  offerFillStart();
  // activated fires only when the user picks an item, so refreshing the list does not overwrite
  // the fill addresses.
  connect(adapterList_, &QComboBox::activated, this, &CommissionWindow::offerFillStart);
  resize(900, 520);
}

// Closes any open question and stops the run before the members are destroyed.
CommissionWindow::~CommissionWindow() { stopRun(); }

void CommissionWindow::buildWindow() {
  auto* layout = new QVBoxLayout(this);

  auto* adapterRow = new QHBoxLayout;
  auto* adapterLabel = new QLabel(QStringLiteral("Ada&pter:"), this);
  adapterList_ = new QComboBox(this);
  adapterList_->setObjectName(QStringLiteral("adapter"));
  adapterList_->setAccessibleName(QStringLiteral("Adapter"));
  adapterList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  adapterLabel->setBuddy(adapterList_);
  auto* discover = new QPushButton(QStringLiteral("&Discover"), this);
  discover->setObjectName(QStringLiteral("discover"));
  connect(discover, &QPushButton::clicked, this, &CommissionWindow::onDiscover);
  // starters_ collects the buttons that start something; setRunning disables all of them during a
  // run.
  starters_.push_back(discover);
  auto* filterLabel = new QLabel(QStringLiteral("Sho&w:"), this);
  statusFilter_ = new QComboBox(this);
  statusFilter_->setObjectName(QStringLiteral("statusFilter"));
  statusFilter_->setAccessibleName(QStringLiteral("Show the rows of"));
  for (const frontend::StatusFilter& filter : frontend::statusFilters()) {
    statusFilter_->addItem(fromUtf8Text(frontend::statusFilterName(filter)));
  }
  filterLabel->setBuddy(statusFilter_);
  adapterRow->addWidget(adapterLabel);
  adapterRow->addWidget(adapterList_, 1);
  adapterRow->addWidget(discover);
  adapterRow->addSpacing(16);
  adapterRow->addWidget(filterLabel);
  adapterRow->addWidget(statusFilter_);
  layout->addLayout(adapterRow);

  // The table reports its own messages through say, with a flag that marks problems.
  table_ = new PlanTableView(model_, [this](const QString& text, bool problem) { say(text, problem); }, this);
  table_->setObjectName(QStringLiteral("plan"));
  table_->setAccessibleName(QStringLiteral("Plan"));
  connect(table_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { useRow(table_->shown().planRow(index.row())); });
  connect(statusFilter_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The combo's index lines up with statusFilters(), because the items were added in that order.
    if (index >= 0) table_->shown().setStatusFilter(frontend::statusFilters()[static_cast<std::size_t>(index)]);
  });
  layout->addWidget(table_, 1);

  layout->addWidget(buildFillBar());
  layout->addWidget(buildButtons());

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setAccessibleName(QStringLiteral("Progress"));
  // A 0..1 range at 0 with no text shows an empty bar: the idle state.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setFormat(QString());
  layout->addWidget(progress_);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setAccessibleName(QStringLiteral("Status"));
  status_->setTextFormat(Qt::PlainText);  // names from the system (processes, files) are no markup
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
}

QWidget* CommissionWindow::buildFillBar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  const auto addField = [&](const QString& label, const QString& name, IpAddressEdit*& field) {
    auto* caption = new QLabel(label, bar);
    field = new IpAddressEdit(bar);
    field->setObjectName(name);
    field->setMinimumWidth(130);
    // The accessible name is the caption without the & and the colon, so "F&irst address:" gives
    // "First address".
    field->setAccessibleNames(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    caption->setBuddy(field);
    row->addWidget(caption);
    row->addWidget(field);
  };
  addField(QStringLiteral("F&irst address:"), QStringLiteral("firstAddress"), firstAddress_);
  addField(QStringLiteral("&Mask:"), QStringLiteral("fillMask"), fillMask_);
  addField(QStringLiteral("&Gateway:"), QStringLiteral("fillGateway"), fillGateway_);
  fillMask_->setValue(0xFFFFFF00u);
  auto* modelLabel = new QLabel(QStringLiteral("M&odel:"), bar);
  fillModel_ = new QComboBox(bar);
  fillModel_->setObjectName(QStringLiteral("fillModel"));
  fillModel_->setAccessibleName(QStringLiteral("Model for rows without one"));
  // The empty first item gives an empty model text, which onFill passes on when no model is
  // picked.
  fillModel_->addItem(QString());
  for (const std::string& model : frontend::modelsInListOrder()) fillModel_->addItem(QString::fromStdString(model));
  modelLabel->setBuddy(fillModel_);
  row->addWidget(modelLabel);
  row->addWidget(fillModel_);
  row->addWidget(
      addButton(bar, QStringLiteral("&Fill addresses"), QStringLiteral("fillAddresses"), &CommissionWindow::onFill, true));
  row->addStretch(1);
  return bar;
}

QPushButton* CommissionWindow::addButton(QWidget* bar, const QString& label, const QString& name,
                                         void (CommissionWindow::*handler)(), bool starts) {
  auto* button = new QPushButton(label, bar);
  button->setObjectName(name);
  connect(button, &QPushButton::clicked, this, handler);
  if (starts) starters_.push_back(button);
  return button;
}

QWidget* CommissionWindow::buildButtons() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  const auto add = [&](const QString& label, const QString& name, void (CommissionWindow::*handler)(), bool starts) {
    row->addWidget(addButton(bar, label, name, handler, starts));
  };
  add(QStringLiteral("&Load plan…"), QStringLiteral("loadPlan"), &CommissionWindow::onLoadPlan, true);
  add(QStringLiteral("&Save plan…"), QStringLiteral("savePlan"), &CommissionWindow::onSavePlan, false);
  add(QStringLiteral("&Check"), QStringLiteral("check"), &CommissionWindow::onCheck, true);
  add(QStringLiteral("Assign &all"), QStringLiteral("assignAll"), &CommissionWindow::onAssignAll, true);
  add(QStringLiteral("Assig&n selected"), QStringLiteral("assignSelected"), &CommissionWindow::onAssignSelected, true);
  add(QStringLiteral("&Retry failed"), QStringLiteral("retryFailed"), &CommissionWindow::onRetryFailed, true);
  // Stop is not in starters_: it is enabled only while a run goes, the reverse of the starters.
  stop_ = addButton(bar, QStringLiteral("S&top"), QStringLiteral("stop"), &CommissionWindow::onStop, false);
  stop_->setEnabled(false);
  row->addWidget(stop_);
  add(QStringLiteral("&Export report…"), QStringLiteral("exportReport"), &CommissionWindow::onExportReport, false);
  row->addStretch(1);
  // Acts on the current row, not on the selection.
  auto* use = new QPushButton(QStringLiteral("&Use in main form"), bar);
  use->setObjectName(QStringLiteral("useInMainForm"));
  connect(use, &QPushButton::clicked, this, [this] { useRow(table_->currentPlanRow()); });
  row->addWidget(use);
  return bar;
}

// Rebuilds the list from the interface tables and keeps the previous choice by friendly name,
// which is stored as each item's data. If that name is gone, the combo stays on the first item,
// which is where addItem puts the current index after clear. When no adapters are found, the
// status line says so.
void CommissionWindow::refreshAdapters() {
  const QString chosen = adapterList_->currentData().toString();
  adapters_ = offeredAdapters(ports_.tables);
  adapterList_->clear();
  for (const AdapterChoice& adapter : adapters_) {
    adapterList_->addItem(QStringLiteral("%1 - %2 (%3)")
                              .arg(fromUtf8Text(adapter.friendlyName), fromUtf8Text(adapter.description), fromUtf8Text(adapter.address)),
                          fromUtf8Text(adapter.friendlyName));
  }
  const int kept = adapterList_->findData(chosen);
  if (kept >= 0) adapterList_->setCurrentIndex(kept);
  if (adapters_.empty()) say(frontend::noAdapterFound());
}

// Returns nothing when no item is current or the index runs past adapters_, for example index 3
// with three adapters.
std::optional<AdapterChoice> CommissionWindow::chosenAdapter() const {
  const int index = adapterList_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return std::nullopt;
  return adapters_[static_cast<std::size_t>(index)];
}

// Proposes the first address, mask and gateway from the chosen adapter and the presets; an address
// that doesn't parse counts as 0.
void CommissionWindow::offerFillStart() {
  const int index = adapterList_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return;
  const AdapterChoice& adapter = adapters_[static_cast<std::size_t>(index)];
  const DeviceAddresses start = frontend::fillStart(
      {addressOf(adapter.address), addressOf(adapter.mask), addressOf(adapter.gateway)}, ports_.presets);
  firstAddress_->setValue(start.ip);
  fillMask_->setValue(start.mask);
  fillGateway_->setValue(start.gateway);
}

void CommissionWindow::say(const QString& message, bool problem) {
  status_->setText(message);
  // A problem is shown in red; any other message clears the style.
  status_->setStyleSheet(problem ? QStringLiteral("color: #B00020;") : QString());
}

void CommissionWindow::say(const frontend::StatusText& status) { say(fromUtf8Text(status.text), status.problem); }

// While a run goes, the title reads for example "Commissioning - Check". The starters and the
// adapter list are disabled, Stop is enabled and the model is locked. Ending a run refits the
// columns.
void CommissionWindow::setRunning(bool running, const std::string& name) {
  // The title says a run goes, also where the window is only seen in a task list.
  setWindowTitle(running ? QStringLiteral("%1 - %2").arg(kWindowTitle, fromUtf8Text(name)) : kWindowTitle);
  for (QPushButton* button : starters_) button->setEnabled(!running);
  stop_->setEnabled(running);
  adapterList_->setEnabled(!running);
  model_.setLocked(running);
  if (!running) table_->fitColumns();
}

void CommissionWindow::showProgress(const frontend::RunProgress& progress) {
  // The upper end is at least 1, so a total of 0 shows an empty bar and not the busy bar that a
  // 0..0 range gives.
  progress_->setRange(0, static_cast<int>(std::max<std::size_t>(1, progress.total)));
  progress_->setValue(static_cast<int>(progress.done));
  progress_->setFormat(fromUtf8Text(progress.text));
}

void CommissionWindow::showBusy() {
  progress_->setFormat(QString());
  progress_->setRange(0, 0);  // busy: nothing to count
}

void CommissionWindow::showNothingDone() {
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setFormat(QString());
}

// Calling start on an active QTimer would restart its interval, so a countdown that is already
// running is left alone.
void CommissionWindow::startTicking() {
  if (!secondsLeft_.isActive()) secondsLeft_.start();
}

void CommissionWindow::askToWrite(const std::string& question, const std::string& rewrite,
                                  std::function<void(commission::WriteConsent)> answered) {
  question_.ask(question, rewrite, std::move(answered));
}

void CommissionWindow::onDiscover() { runs_.discover(chosenAdapter()); }

void CommissionWindow::onFill() {
  runs_.fill(chosenAdapter(), {firstAddress_->value(), fillMask_->value(), fillGateway_->value()},
             utf8Text(fillModel_->currentText()));
}

void CommissionWindow::onCheck() { runs_.check(chosenAdapter()); }

void CommissionWindow::assign(frontend::RunRows which) {
  runs_.assign(chosenAdapter(), which, table_->selectedPlanRows());
}

void CommissionWindow::stopRun() {
  question_.close();
  runs_.stop();
}

// Unlike stopRun, which closing and destruction use, this only asks runs_ to stop.
void CommissionWindow::onStop() {
  question_.close();
  runs_.requestStop();
}

void CommissionWindow::closeEvent(QCloseEvent* event) {
  stopRun();
  QWidget::closeEvent(event);
}

void CommissionWindow::showEvent(QShowEvent* event) {
  // The list is refreshed on each show, but not during a run, when setRunning has disabled it.
  if (!runs_.running()) refreshAdapters();
  QWidget::showEvent(event);
}

// row is a plan row; -1 or a row past the end asks the user to choose one. The sink receives the
// row as form fields and may refuse it. Messages number rows from 1.
void CommissionWindow::useRow(int row) {
  if (row < 0 || row >= model_.rowCount()) {
    say(frontend::chooseRowFirst());
    return;
  }
  const frontend::FormRow form = frontend::formRow(model_.cells()[static_cast<std::size_t>(row)]);
  // A missing sink counts as a refusal.
  if (!useInMainForm_ || !useInMainForm_(form)) {
    say(frontend::rowNotForMainForm(static_cast<std::size_t>(row) + 1));
    return;
  }
  say(fromUtf8Text(frontend::formRowText(static_cast<std::size_t>(row) + 1, form)));
}

}  // namespace netvell

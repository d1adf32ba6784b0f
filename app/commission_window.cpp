#include "app/commission_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

#include "app/adapter_choices.h"
#include "app/ip_address_edit.h"
#include "app/model_delegate.h"
#include "app/utf8_text.h"
#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "commission/field_answers.h"
#include "commission/free_addresses.h"
#include "commission/text_file.h"
#include "commission/run_id.h"
#include "commission/run_report.h"
#include "frontend/fill.h"
#include "frontend/model_list.h"
#include "frontend/plan_run.h"
#include "frontend/plan_sheet.h"
#include "frontend/run_texts.h"
#include "link/mac_text.h"
#include "link/query_and_wait.h"

namespace netvell {

namespace {

using commission::RowOutcome;
using commission::RowStatus;
using frontend::RunKind;

constexpr const char* kProgram = "netvell";
const QString kTitle = QStringLiteral("Commissioning");

QString dotted(std::uint32_t address) { return fromUtf8Text(commission::dottedAddress(address)); }

bool writeFile(const QString& path, const std::string& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(content.data(), static_cast<qint64>(content.size()));
  return file.commit();
}

// A run's wait for the write confirmation: answered on the GUI thread, waited for on the run's.
struct WriteAnswer {
  std::mutex mutex;
  std::condition_variable_any answered;
  std::optional<commission::WriteConsent> consent;
};

}  // namespace

CommissionWindow::CommissionWindow(CommissionPorts ports, MainFormSink useInMainForm, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ports_(std::move(ports)),
      useInMainForm_(std::move(useInMainForm)),
      model_(this) {
  setObjectName(QStringLiteral("commissioning"));
  setWindowTitle(kTitle);
  buildWindow();
  refreshAdapters();
  resize(900, 520);
}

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
  starters_.push_back(discover);
  adapterRow->addWidget(adapterLabel);
  adapterRow->addWidget(adapterList_, 1);
  adapterRow->addWidget(discover);
  layout->addLayout(adapterRow);

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("plan"));
  table_->setAccessibleName(QStringLiteral("Plan"));
  table_->setModel(&model_);
  table_->setItemDelegateForColumn(static_cast<int>(commission::PlanColumn::Model), new ModelDelegate(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double-click puts the row into the main form, so editing starts by a click on the
  // chosen cell, F2 or typing.
  table_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setWordWrap(false);
  // Columns are fitted to their cells when rows come or a run ends, not at every status: a
  // fit reads each cell, and a run changes hundreds. The first rows are enough to fit by.
  table_->horizontalHeader()->setResizeContentsPrecision(100);
  table_->horizontalHeader()->setStretchLastSection(true);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { useRow(index.row()); });
  layout->addWidget(table_, 1);

  layout->addWidget(buildFillBar());
  layout->addWidget(buildButtons());

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setAccessibleName(QStringLiteral("Progress"));
  progress_->setRange(0, 1);
  progress_->setValue(0);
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
  fillModel_->addItem(QString());
  for (const std::string& model : frontend::modelsInListOrder()) fillModel_->addItem(QString::fromStdString(model));
  modelLabel->setBuddy(fillModel_);
  row->addWidget(modelLabel);
  row->addWidget(fillModel_);
  auto* fill = new QPushButton(QStringLiteral("&Fill addresses"), bar);
  fill->setObjectName(QStringLiteral("fillAddresses"));
  connect(fill, &QPushButton::clicked, this, &CommissionWindow::onFill);
  starters_.push_back(fill);
  row->addWidget(fill);
  row->addStretch(1);
  return bar;
}

QWidget* CommissionWindow::buildButtons() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  const auto add = [&](const QString& label, const QString& name, void (CommissionWindow::*handler)(), bool starts) {
    auto* button = new QPushButton(label, bar);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, handler);
    if (starts) starters_.push_back(button);
    row->addWidget(button);
  };
  add(QStringLiteral("&Load plan…"), QStringLiteral("loadPlan"), &CommissionWindow::onLoadPlan, true);
  add(QStringLiteral("&Save plan…"), QStringLiteral("savePlan"), &CommissionWindow::onSavePlan, false);
  add(QStringLiteral("&Check"), QStringLiteral("check"), &CommissionWindow::onCheck, true);
  add(QStringLiteral("Assign &all"), QStringLiteral("assignAll"), &CommissionWindow::onAssignAll, true);
  add(QStringLiteral("&Export report…"), QStringLiteral("exportReport"), &CommissionWindow::onExportReport, false);
  row->addStretch(1);
  auto* use = new QPushButton(QStringLiteral("&Use in main form"), bar);
  use->setObjectName(QStringLiteral("useInMainForm"));
  connect(use, &QPushButton::clicked, this, [this] { useRow(table_->currentIndex().row()); });
  row->addWidget(use);
  return bar;
}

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
  if (adapters_.empty()) say(QStringLiteral("Network-adapter not found!"), true);
}

std::optional<AdapterChoice> CommissionWindow::chosenAdapter() {
  const int index = adapterList_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) {
    say(QStringLiteral("Choose the adapter of the devices' segment first."), true);
    return std::nullopt;
  }
  return adapters_[static_cast<std::size_t>(index)];
}

void CommissionWindow::say(const QString& message, bool problem) {
  status_->setText(message);
  status_->setStyleSheet(problem ? QStringLiteral("color: #B00020;") : QString());
}

void CommissionWindow::setRunning(bool running) {
  // The title says a run goes, also where the window is only seen in a task list.
  setWindowTitle(running ? QStringLiteral("%1 - %2").arg(kTitle, fromUtf8Text(frontend::runKindName(runKind_))) : kTitle);
  for (QPushButton* button : starters_) button->setEnabled(!running);
  adapterList_->setEnabled(!running);
  model_.setLocked(running);
}

void CommissionWindow::startRun(RunKind kind, const AdapterChoice& adapter,
                                std::function<void(commission::DeviceField&, std::stop_token)> work) {
  runKind_ = kind;
  setRunning(true);
  if (frontend::countsRows(kind)) {
    progress_->setRange(0, std::max(1, model_.rowCount()));
    progress_->setValue(0);
  } else {
    progress_->setRange(0, 0);  // busy: nothing to count
  }
  const SegmentOpener open = ports_.openSegment;
  job_.start(
      [this, open, adapter, work = std::move(work)](std::stop_token stop) {
        const SegmentOpening opening = open(adapter);
        if (opening.end != SegmentEnd::Opened) {
          job_.post([this, detail = opening.detail] { say(fromUtf8Text(detail), true); });
          return;
        }
        work(opening.segment->field(), stop);
      },
      [this] { endRun(); });
}

void CommissionWindow::endRun() {
  setRunning(false);
  table_->resizeColumnsToContents();
  if (progress_->maximum() == 0) progress_->setRange(0, 1);
  updateProgressBar();
}

void CommissionWindow::stopRun() {
  if (question_) question_->reject();
  job_.stop();
}

void CommissionWindow::closeEvent(QCloseEvent* event) {
  stopRun();
  QWidget::closeEvent(event);
}

void CommissionWindow::showEvent(QShowEvent* event) {
  if (!job_.running()) refreshAdapters();
  QWidget::showEvent(event);
}

void CommissionWindow::updateProgressBar() {
  if (progress_->maximum() == 0) return;
  if (!frontend::countsRows(runKind_)) {
    progress_->setValue(progress_->maximum());
    return;
  }
  const std::size_t done = frontend::settledCount(
      model_.outcomes(), frontend::settledStatuses(runKind_, ports_.limits.verifyBound.count() > 0));
  progress_->setValue(static_cast<int>(std::min(done, static_cast<std::size_t>(progress_->maximum()))));
}

void CommissionWindow::showProgress(std::size_t row, const RowOutcome& outcome) {
  model_.setOutcome(row, outcome);
  // Rows often change by the hundred at once: the bar is counted once they have arrived.
  if (progressDue_) return;
  progressDue_ = true;
  QTimer::singleShot(0, this, [this] {
    progressDue_ = false;
    updateProgressBar();
  });
}

void CommissionWindow::onDiscover() {
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  say(QStringLiteral("Asking the devices on %1 …").arg(fromUtf8Text(adapter->friendlyName)));
  const std::chrono::milliseconds wait = ports_.limits.discoveryWait;
  startRun(RunKind::Discover, *adapter, [this, wait](commission::DeviceField& field, std::stop_token) {
    const commission::Discovery discovery = field.discover(wait);
    job_.post([this, discovery] {
      if (discovery.result == commission::FieldResult::Failed) {
        say(QStringLiteral("The discovery query could not be sent: %1").arg(fromUtf8Text(discovery.detail)), true);
        return;
      }
      // Rows in the order the devices answered.
      const std::vector<frontend::DiscoveredDevice> answers = frontend::discoveredDevices(discovery.answers);
      const auto unwritable = std::count_if(answers.begin(), answers.end(),
                                            [](const frontend::DiscoveredDevice& device) { return device.unwritable.has_value(); });
      model_.addAnswers(answers);
      const QString notKept = discovery.answersNotKept == 0
                                  ? QString()
                                  : QLatin1Char(' ') + fromUtf8Text(answersNotKeptText(discovery.answersNotKept));
      if (answers.empty()) {
        say(QStringLiteral("No device answered.") + notKept, true);
      } else if (unwritable > 0) {
        say(QStringLiteral("%1 devices answered; %2 cannot be written (marked conflict: see their detail).")
                    .arg(answers.size())
                    .arg(unwritable) +
                notKept,
            true);
      } else {
        say(QStringLiteral("%1 devices answered.").arg(answers.size()) + notKept, discovery.answersNotKept > 0);
      }
    });
  });
}

void CommissionWindow::onFill() {
  const std::uint32_t first = firstAddress_->value();
  const std::uint32_t mask = fillMask_->value();
  const std::uint32_t gateway = fillGateway_->value();
  if (const std::optional<std::string> problem = frontend::fillFormProblem({first, mask, gateway})) {
    say(fromUtf8Text(*problem), true);
    return;
  }
  const std::size_t count = static_cast<std::size_t>(model_.rowCount());
  if (count == 0) {
    say(QStringLiteral("There are no rows to fill: discover the devices or load a plan first."), true);
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  std::vector<std::uint32_t> answered;
  for (const RowOutcome& outcome : model_.outcomes()) {
    if (!outcome.foundAt) continue;
    if (const auto found = commission::readDottedAddress(*outcome.foundAt)) answered.push_back(*found);
  }
  const std::set<std::uint32_t> taken = frontend::takenAddresses(gateway, adapter->address, answered);
  const std::string model = utf8Text(fillModel_->currentText());  // for rows without one
  say(QStringLiteral("Looking for %1 free addresses from %2 …").arg(count).arg(dotted(first)));
  Clock& clock = ports_.clock;
  const commission::ProbeLimits limits = ports_.limits.probes;
  startRun(RunKind::Fill, *adapter, [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const commission::FreeAddresses found =
        commission::freeAddresses(field, clock, first, mask, count, taken, limits, stop);
    job_.post([=, this] {
      if (found.stopped) return;
      const std::optional<std::vector<std::string>> ips = frontend::filledAddresses(found.range);
      if (!ips) {
        say(QStringLiteral("The subnet has %1 free addresses from %2 for %3 rows; nothing was filled.")
                .arg(found.range.addresses.size())
                .arg(dotted(first))
                .arg(count),
            true);
        return;
      }
      model_.fillAddresses(*ips, commission::dottedAddress(mask), commission::dottedAddress(gateway), model);
      QString message = QStringLiteral("%1 rows filled from %2.").arg(count).arg(dotted(first));
      for (const commission::UncheckedAddress& skipped : found.unchecked) {
        message += QStringLiteral(" %1 could not be checked (%2); skipped.")
                       .arg(dotted(skipped.address), fromUtf8Text(skipped.detail));
      }
      say(message, !found.unchecked.empty());
    });
  });
}

void CommissionWindow::onCheck() {
  const std::vector<commission::PlanRow> rows = model_.plan().rows;
  if (rows.empty()) {
    say(QStringLiteral("There are no rows to check."), true);
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  say(QStringLiteral("Checking %1 rows on %2 …").arg(rows.size()).arg(fromUtf8Text(adapter->friendlyName)));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  startRun(RunKind::Check, *adapter, [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const Clock::TimePoint start = clock.now();
    commission::PlanRunner runner(field, clock, limits, progressPoster());
    const commission::PlanResult result = runner.check(rows, stop);
    const commission::RunStamp run = frontend::runStamp(commission::newRunId(ports_.context), start, clock);
    job_.post([this, result, adapter, run] { finishPlan(result, *adapter, std::nullopt, run); });
  });
}

void CommissionWindow::onAssignAll() {
  const std::optional<commission::ValidPlan> plan = commission::validPlan(model_.plan());
  if (!plan) {
    say(model_.rowCount() == 0 ? QStringLiteral("There are no rows to assign.")
                               : QStringLiteral("The plan has invalid rows (their cells are marked); nothing was sent."),
        true);
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  // Every written device gets its line: a history that cannot take one is said before anything is sent.
  if (const std::optional<std::string> problem = ports_.history.checkWritable()) {
    say(QStringLiteral("The history cannot be written, so nothing is sent: %1").arg(fromUtf8Text(*problem)), true);
    return;
  }
  say(QStringLiteral("Checking %1 rows on %2 before writing …").arg(plan->rows().size()).arg(fromUtf8Text(adapter->friendlyName)));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  startRun(RunKind::Assign, *adapter, [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const Clock::TimePoint start = clock.now();
    const std::string runId = commission::newRunId(ports_.context);
    commission::PlanRunner runner(field, clock, limits, progressPoster());
    // Each wave's devices are in the history before their verification, also when the window
    // is closing.
    frontend::KeptPlanRun kept(ports_.history, ports_.context, kProgram, {adapter->friendlyName, adapter->address},
                               runId, *plan, limits);
    const commission::PlanResult result = kept.run(runner, stop, [&](const std::vector<RowOutcome>& checked) {
      return confirmWriting(checked, *adapter, stop);
    });
    const std::optional<std::string> historyFailure = kept.verificationFailure();
    const commission::RunStamp run = frontend::runStamp(runId, start, clock);
    job_.post([this, result, adapter, historyFailure, run] { finishPlan(result, *adapter, historyFailure, run); });
  });
}

commission::WriteConsent CommissionWindow::confirmWriting(const std::vector<RowOutcome>& checked,
                                                         const AdapterChoice& adapter, std::stop_token stop) {
  // The ready rows are asked about; the devices in place are offered beside them. Made into
  // Qt's text on the GUI thread: Qt's shared strings do not cross threads here.
  const std::string question = frontend::writeQuestionText(
      frontend::rowsToWrite(checked, commission::WriteConsent::Ready), checked.size(), adapter.friendlyName);
  const std::string rewrite = frontend::rewriteOfferText(frontend::countOf(checked, RowStatus::InPlace));
  auto answer = std::make_shared<WriteAnswer>();
  job_.post([this, question, rewrite, answer] {
    auto* box = new QMessageBox(QMessageBox::Question, QCoreApplication::applicationName(),
                                fromUtf8Text(question), QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("writeConfirmation"));
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    if (!rewrite.empty()) {
      auto* choice = new QCheckBox(fromUtf8Text(rewrite), box);
      choice->setObjectName(QStringLiteral("rewriteInPlace"));
      box->setCheckBox(choice);
    }
    connect(box, &QMessageBox::finished, this, [this, box, answer] {
      const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
      const bool alsoInPlace = box->checkBox() != nullptr && box->checkBox()->isChecked();
      if (yes) say(QStringLiteral("Writing, then looking for the devices at their new addresses …"));
      std::lock_guard lock(answer->mutex);
      answer->consent = !yes         ? commission::WriteConsent::Declined
                        : alsoInPlace ? commission::WriteConsent::ReadyAndInPlace
                                      : commission::WriteConsent::Ready;
      answer->answered.notify_all();
    });
    question_ = box;
    box->open();
  });
  std::unique_lock lock(answer->mutex);
  answer->answered.wait(lock, stop, [&] { return answer->consent.has_value(); });
  return answer->consent.value_or(commission::WriteConsent::Declined);
}

commission::RowProgress CommissionWindow::progressPoster() {
  return [this](std::size_t row, const RowOutcome& outcome) {
    job_.post([this, row, outcome] { showProgress(row, outcome); });
  };
}

void CommissionWindow::finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                                  const std::optional<std::string>& historyFailure, const commission::RunStamp& run) {
  lastRun_ = run;
  for (std::size_t row = 0; row < result.rows.size(); ++row) model_.setOutcome(row, result.rows[row]);
  QString message;
  switch (frontend::runEndNote(result)) {
    case frontend::RunEndNote::QueryFailed:
      say(QStringLiteral("The discovery query could not be sent on %1: %2")
              .arg(fromUtf8Text(adapter.friendlyName), fromUtf8Text(result.detail)),
          true);
      return;
    case frontend::RunEndNote::Declined:
      message = QStringLiteral("Not confirmed; nothing was written. ");
      break;
    case frontend::RunEndNote::StoppedAfterRecords:
      message = QStringLiteral("Stopped; every device that got its first record also got the second and its history line. ");
      break;
    case frontend::RunEndNote::StoppedBeforeRecords:
      message = QStringLiteral("Stopped; nothing was written. ");
      break;
    case frontend::RunEndNote::HistoryFailed:
      message = QStringLiteral("Stopped: the history could not be written (%1), so no further device was written. ")
                    .arg(fromUtf8Text(result.detail));
      break;
    case frontend::RunEndNote::None:
      break;
  }
  message += fromUtf8Text(frontend::statusCountsText(result.rows)) + QLatin1Char('.');
  if (historyFailure) message += QStringLiteral(" A verification could not be added to the history: %1").arg(fromUtf8Text(*historyFailure));
  say(message, historyFailure.has_value());
}

void CommissionWindow::useRow(int row) {
  if (row < 0 || row >= model_.rowCount()) {
    say(QStringLiteral("Choose a row first."), true);
    return;
  }
  const commission::PlanCells& cells = model_.cells()[static_cast<std::size_t>(row)];
  if (!useInMainForm_ || !useInMainForm_(fromUtf8Text(cells.model), fromUtf8Text(cells.mac))) {
    say(QStringLiteral("Row %1 has no MAC-ID the main form can take.").arg(row + 1), true);
    return;
  }
  say(QStringLiteral("Row %1 is in the main form.").arg(row + 1));
}

bool CommissionWindow::loadPlan(const QString& path) {
  const commission::TextFile file = commission::readTextFile(QFile::encodeName(path).toStdString());
  if (file.outcome != commission::FileRead::Read) {
    say(QStringLiteral("The plan file %1 cannot be read: %2.").arg(path, fromUtf8Text(commission::textFileReason(file))),
        true);
    return false;
  }
  const std::string fileName = utf8Text(QFileInfo(path).fileName());
  frontend::SheetPlan loaded = frontend::sheetPlan(file.text, fileName);
  const std::size_t rows = loaded.rows.size();
  model_.setRows(std::move(loaded.rows));
  savedPlan_ = commission::planCsv(model_.plan().rows);
  table_->resizeColumnsToContents();
  // What the cells alone do not tell is said here.
  QStringList unplaced;
  for (const std::string& text : loaded.unplaced) unplaced << fromUtf8Text(text);
  QStringList noted;
  for (const std::string& text : loaded.notes) noted << fromUtf8Text(text);
  if (!unplaced.isEmpty()) {
    say((unplaced + noted).join(QLatin1Char('\n')), true);
    return rows != 0;
  }
  say((QStringList{QStringLiteral("%1 rows loaded from %2.").arg(rows).arg(fromUtf8Text(fileName))} + noted)
          .join(QLatin1Char('\n')));
  return true;
}

bool CommissionWindow::savePlan(const QString& path) {
  if (!writeFile(path, commission::planCsv(model_.plan().rows))) {
    say(QStringLiteral("The plan could not be saved to %1.").arg(path), true);
    return false;
  }
  savedPlan_ = commission::planCsv(model_.plan().rows);
  say(QStringLiteral("The plan is saved to %1.").arg(path));
  return true;
}

bool CommissionWindow::hasUnsavedChanges() const { return commission::planCsv(model_.plan().rows) != savedPlan_; }

bool CommissionWindow::exportReport(const QString& path) {
  const std::vector<commission::PlanRow>& rows = model_.plan().rows;
  const int index = adapterList_->currentIndex();
  const std::string adapterName =
      index >= 0 && static_cast<std::size_t>(index) < adapters_.size() ? adapters_[static_cast<std::size_t>(index)].friendlyName : "";
  const std::string report = frontend::reportText(frontend::reportFormatOf(utf8Text(path)), lastRun_, adapterName,
                                                  rows, model_.outcomes());
  if (!writeFile(path, report)) {
    say(QStringLiteral("The report could not be written to %1.").arg(path), true);
    return false;
  }
  say(QStringLiteral("The report is written to %1.").arg(path));
  return true;
}

void CommissionWindow::onLoadPlan() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load plan"), {},
                                                    QStringLiteral("Plans (*.csv);;All files (*)"));
  if (!path.isEmpty()) loadPlan(path);
}

void CommissionWindow::onSavePlan() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save plan"), {},
                                                    QStringLiteral("Plans (*.csv);;All files (*)"));
  if (!path.isEmpty()) savePlan(path);
}

void CommissionWindow::onExportReport() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export report"), {},
                                                    QStringLiteral("Reports (*.json *.csv);;All files (*)"));
  if (!path.isEmpty()) exportReport(path);
}

}  // namespace netvell

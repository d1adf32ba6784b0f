/*
 * Builds the Check network window and runs its two background jobs. Refresh gathers the facts and
 * Probe sends the discovery query, each started through startWorker, which joins any earlier
 * thread before starting a std::jthread. A job posts its result through gate_, so showFacts and
 * showProbe run on the GUI thread. showFacts rebuilds the adapter combo box, and showFindings
 * reruns the check narrowed to the chosen adapter. setBusy enables or disables the controls from
 * busy_, facts_, findings_ and the combo box, so it is called again after any of them changes.
 */
#include "app/network_check_dlg.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/dialog_units.h"
#include "frontend/check_network_texts.h"
#include "link/mac_text.h"
#include "netcheck/network_text.h"

namespace netvell {

namespace {

using netcheck::Finding;
using netcheck::Severity;

// Column order of the findings table; kFindingColumnCount comes last, so it equals the number of
// columns, 5, matching the five header labels given in buildLayout.
enum FindingColumn { kSeverityColumn, kAdapterColumn, kFoundColumn, kMeaningColumn, kActionColumn, kFindingColumnCount };

// Side of the square pixmap behind each severity dot; the ellipse is inset one pixel on every
// side, so the dot is 10 pixels across.
constexpr int kIconPixels = 12;
// The answers table's fixed height fits this many rows; further answers scroll.
constexpr int kAnswerRowsShown = 8;

// Converts using the string's explicit length, so a zero byte inside the text does not cut it
// short.
QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One colour per severity, used for both the dot and the severity word's text; black only for a
// value outside the four cases.
QColor severityColour(Severity severity) {
  switch (severity) {
    case Severity::Ok:
      return {46, 125, 50};
    case Severity::Note:
      return {21, 101, 192};
    case Severity::Warning:
      return {230, 124, 0};
    case Severity::Problem:
      return {198, 40, 40};
  }
  return Qt::black;
}

// A dot in the severity's colour: the same on every style and theme.
QIcon severityIcon(Severity severity) {
  QPixmap dot(kIconPixels, kIconPixels);
  // The pixmap is cleared to transparent first, so the corners outside the ellipse stay
  // see-through.
  dot.fill(Qt::transparent);
  QPainter painter(&dot);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(severityColour(severity));
  painter.drawEllipse(dot.rect().adjusted(1, 1, -1, -1));
  return QIcon(dot);
}

// The flags leave out ItemIsEditable, so a cell can be selected but not edited; top alignment
// keeps short cells level with wrapped text in the same row.
QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
  return item;
}

// A table with one column per header label and no rows yet; callers size it with setRowCount.
// Whole-row selection makes currentRow pick a finding.
QTableWidget* readOnlyTable(const QStringList& headers, QWidget* owner) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), owner);
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(true);
  return table;
}

}  // namespace

// The flags make a standalone window with its own title bar and buttons even though it has an
// owner. The constructor ends with refresh, so the first gathering has already started when the
// window is shown.
NetworkCheckDlg::NetworkCheckDlg(NetworkCheckPorts ports, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint),
      ports_(std::move(ports)) {
  setObjectName(QStringLiteral("networkCheck"));
  setWindowTitle(QStringLiteral("Check network"));
  setFont(DialogUnits::dialogFont());
  setModal(false);
  buildLayout();
  refresh();
}

// The worker is stopped and joined before any member is destroyed, because every job captures
// this.
NetworkCheckDlg::~NetworkCheckDlg() {
  stopWorker();
  gate_.close();
}

void NetworkCheckDlg::buildLayout() {
  // The units come from the font set in the constructor, so the final resize scales 460 by 340
  // with it.
  const DialogUnits units(font());
  auto* layout = new QVBoxLayout(this);

  auto* choiceRow = new QHBoxLayout;
  auto* choiceLabel = new QLabel(QStringLiteral("&Adapter:"), this);
  adapterChoice_ = new QComboBox(this);
  adapterChoice_->setObjectName(QStringLiteral("adapterChoice"));
  adapterChoice_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  choiceLabel->setBuddy(adapterChoice_);
  refreshButton_ = new QPushButton(QStringLiteral("&Refresh"), this);
  refreshButton_->setObjectName(QStringLiteral("refresh"));
  // Without auto-default, Enter in the dialog does not press Refresh; Copy command and Probe are
  // set the same way.
  refreshButton_->setAutoDefault(false);
  choiceRow->addWidget(choiceLabel);
  choiceRow->addWidget(adapterChoice_);
  choiceRow->addStretch();
  choiceRow->addWidget(refreshButton_);
  layout->addLayout(choiceRow);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("summary"));
  layout->addWidget(summary_);

  findingsTable_ = readOnlyTable({QStringLiteral("Severity"), QStringLiteral("Adapter"), QStringLiteral("Found"),
                                  QStringLiteral("What it means"), QStringLiteral("What to do")},
                                 this);
  findingsTable_->setObjectName(QStringLiteral("findings"));
  QHeaderView* header = findingsTable_->horizontalHeader();
  // The severity and adapter columns fit their contents, and the three text columns share the
  // remaining width.
  header->setSectionResizeMode(kSeverityColumn, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(kAdapterColumn, QHeaderView::ResizeToContents);
  for (int column : {kFoundColumn, kMeaningColumn, kActionColumn}) {
    header->setSectionResizeMode(column, QHeaderView::Stretch);
  }
  // Rows grow to fit their wrapped text.
  findingsTable_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(findingsTable_, 1);

  // "What to do" names a command among its words; this copies the command alone, to paste
  // into a terminal.
  auto* commandRow = new QHBoxLayout;
  copyButton_ = new QPushButton(QStringLiteral("&Copy command"), this);
  copyButton_->setObjectName(QStringLiteral("copyCommand"));
  copyButton_->setAutoDefault(false);
  // Stays disabled until the current row is a finding that has a command.
  copyButton_->setEnabled(false);
  commandRow->addWidget(copyButton_);
  commandRow->addStretch(1);
  layout->addLayout(commandRow);
  // The platform's copy key on the findings table copies the command; WidgetShortcut limits it to
  // when the table has focus.
  auto* copyKey = new QShortcut(QKeySequence::Copy, findingsTable_);
  copyKey->setContext(Qt::WidgetShortcut);

  auto* probeRow = new QHBoxLayout;
  probeButton_ = new QPushButton(QStringLiteral("&Probe"), this);
  probeButton_->setObjectName(QStringLiteral("probe"));
  probeButton_->setAutoDefault(false);
  probeStatus_ = new QLabel(QStringLiteral("Probe sends one discovery query on the chosen adapter and lists who answered."),
                            this);
  probeStatus_->setObjectName(QStringLiteral("probeStatus"));
  probeStatus_->setWordWrap(true);
  probeRow->addWidget(probeButton_);
  probeRow->addWidget(probeStatus_, 1);
  layout->addLayout(probeRow);

  answersTable_ = readOnlyTable({QStringLiteral("MAC-ID"), QStringLiteral("Address")}, this);
  answersTable_->setObjectName(QStringLiteral("answers"));
  answersTable_->horizontalHeader()->setStretchLastSection(true);
  answersTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);  // whole MAC-IDs
  // The height covers the header, eight default-height rows and the frame on both sides.
  answersTable_->setFixedHeight(answersTable_->horizontalHeader()->sizeHint().height() +
                                kAnswerRowsShown * answersTable_->verticalHeader()->defaultSectionSize() +
                                2 * answersTable_->frameWidth());
  layout->addWidget(answersTable_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(buttons);

  // Each move of the current cell checks again whether that finding has a command.
  connect(findingsTable_, &QTableWidget::currentCellChanged, this, [this] { copyButton_->setEnabled(!chosenCommand().empty()); });
  connect(copyButton_, &QPushButton::clicked, this, &NetworkCheckDlg::copyCommand);
  connect(copyKey, &QShortcut::activated, this, &NetworkCheckDlg::copyCommand);
  // Choosing an adapter reruns the check for it; fillAdapterChoice blocks this signal while it
  // rebuilds the list.
  connect(adapterChoice_, &QComboBox::currentIndexChanged, this, [this] { showFindings(); });
  connect(refreshButton_, &QPushButton::clicked, this, &NetworkCheckDlg::refresh);
  connect(probeButton_, &QPushButton::clicked, this, &NetworkCheckDlg::probe);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(units.size(460, 340));
}

void NetworkCheckDlg::refresh() {
  // A Refresh while any job is running is ignored.
  if (busy_) return;
  setBusy(true);
  summary_->setText(fromUtf8(frontend::readingNetworkSettingsText()));
  // The job gets its own copy of gatherFacts and reaches the dialog only through gate_. If stop
  // was requested during gathering, because the dialog is closing, the facts are dropped without
  // being posted.
  startWorker([this, gather = ports_.gatherFacts](std::stop_token stop) {
    netcheck::NetworkFacts facts = gather();
    if (stop.stop_requested()) return;
    gate_.post([this, facts = std::move(facts)]() mutable { showFacts(std::move(facts)); });
  });
}

void NetworkCheckDlg::probe() {
  // Probe needs one adapter; with "All adapters" chosen, chosenAdapter is empty and nothing
  // starts.
  const std::optional<std::string> adapter = chosenAdapter();
  if (busy_ || !adapter) return;
  setBusy(true);
  // Answers from the last probe are cleared before the new one runs.
  answersTable_->setRowCount(0);
  probeStatus_->setText(fromUtf8(frontend::probingText(*adapter)));
  // The adapter name is copied into the job, so the worker never reads the combo box. The stop
  // token is passed on so the probe can end early.
  startWorker([this, run = ports_.probe, adapter = *adapter](std::stop_token stop) {
    netcheck::SegmentProbeResult result = run(adapter, stop);
    if (stop.stop_requested()) return;
    gate_.post([this, result = std::move(result)] { showProbe(result); });
  });
}

// setBusy(false) is needed because a stopped job returns before posting, so showFacts or showProbe
// would never clear busy_.
void NetworkCheckDlg::done(int result) {
  stopWorker();
  setBusy(false);
  QDialog::done(result);
}

void NetworkCheckDlg::startWorker(std::function<void(std::stop_token)> job) {
  // The previous job posted its result already; its thread is ending or has ended.
  stopWorker();
  // stopWorker has already joined the old thread, so this move assignment finds nothing to join.
  worker_ = std::jthread(std::move(job));
}

void NetworkCheckDlg::stopWorker() {
  // A default or already-joined jthread is not joinable, so a second call, such as done followed
  // by the destructor, does nothing.
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
}

void NetworkCheckDlg::showFacts(netcheck::NetworkFacts facts) {
  facts_ = std::move(facts);
  // facts_ is set before setBusy because the combo box is enabled only once facts exist;
  // showFindings calls setBusy again with the new findings.
  setBusy(false);
  fillAdapterChoice();
  showFindings();
}

void NetworkCheckDlg::fillAdapterChoice() {
  // The chosen adapter is remembered by its name. If it appears again after the rebuild it stays
  // chosen; otherwise findData gives -1, and max turns that into 0, "All adapters".
  const QVariant kept = adapterChoice_->currentData();
  // Blocking signals keeps showFindings from running once per item added; showFacts calls it once
  // afterwards.
  QSignalBlocker quiet(adapterChoice_);
  adapterChoice_->clear();
  // This item has no data, so choosing it makes currentData invalid and chosenAdapter returns
  // none.
  adapterChoice_->addItem(QStringLiteral("All adapters"));
  // The adapters the check looks at, in its order.
  for (const Finding& finding : netcheck::checkNetwork(*facts_, std::nullopt)) {
    // Findings without an adapter are skipped, and each adapter is listed once, with its name as
    // both text and data.
    if (finding.adapter && adapterChoice_->findData(fromUtf8(*finding.adapter)) < 0) {
      adapterChoice_->addItem(fromUtf8(*finding.adapter), fromUtf8(*finding.adapter));
    }
  }
  adapterChoice_->setCurrentIndex(std::max(0, adapterChoice_->findData(kept)));
}

void NetworkCheckDlg::showFindings() {
  if (!facts_) return;
  // findings_ keeps the list exactly as shown, so chosenCommand can index it by table row.
  findings_ = netcheck::checkNetwork(*facts_, chosenAdapter());
  findingsTable_->setRowCount(static_cast<int>(findings_.size()));
  for (std::size_t index = 0; index < findings_.size(); ++index) {
    const Finding& finding = findings_[index];
    const netcheck::FindingWords words = netcheck::findingWords(finding);
    const int row = static_cast<int>(index);
    QTableWidgetItem* severity = cell(fromUtf8(netcheck::severityWord(finding.severity)));
    severity->setIcon(severityIcon(finding.severity));
    // Overrides the top alignment set by cell, so the word sits centred beside its dot.
    severity->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // beside its dot
    severity->setForeground(severityColour(finding.severity));
    findingsTable_->setItem(row, kSeverityColumn, severity);
    findingsTable_->setItem(row, kAdapterColumn,
                            cell(fromUtf8(frontend::findingPlaceText(finding))));
    findingsTable_->setItem(row, kFoundColumn, cell(fromUtf8(words.found)));
    findingsTable_->setItem(row, kMeaningColumn, cell(fromUtf8(words.meaning)));
    findingsTable_->setItem(row, kActionColumn, cell(fromUtf8(words.action)));
  }
  summary_->setText(fromUtf8(netcheck::findingsSummary(findings_)));
  // The current row may now hold a different finding, so the button is checked again.
  copyButton_->setEnabled(!chosenCommand().empty());
  setBusy(busy_);  // the Probe button follows the choice
}

void NetworkCheckDlg::showProbe(const netcheck::SegmentProbeResult& result) {
  // busy_ is cleared first, so Refresh and the combo box are enabled again whatever the probe
  // returned.
  setBusy(false);
  probeStatus_->setText(fromUtf8(netcheck::segmentProbeText(result)));
  // With no answers the table stays empty; probe already cleared it.
  answersTable_->setRowCount(static_cast<int>(result.answers.size()));
  for (std::size_t index = 0; index < result.answers.size(); ++index) {
    const DeviceEntry& answer = result.answers[index];
    answersTable_->setItem(static_cast<int>(index), 0, cell(fromUtf8(macIdText(answer.mac))));
    answersTable_->setItem(static_cast<int>(index), 1, cell(fromUtf8(answer.ipText)));
  }
}

std::string NetworkCheckDlg::chosenCommand() const {
  // currentRow is -1 when no cell is current; the upper bound also covers a row outside findings_.
  const int row = findingsTable_->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= findings_.size()) return {};
  return netcheck::findingCommand(findings_[static_cast<std::size_t>(row)]);
}

void NetworkCheckDlg::copyCommand() {
  const std::string command = chosenCommand();
  // With no command, the clipboard is left unchanged.
  if (!command.empty()) QGuiApplication::clipboard()->setText(fromUtf8(command));
}

std::optional<std::string> NetworkCheckDlg::chosenAdapter() const {
  const QVariant chosen = adapterChoice_->currentData();
  // The data is invalid both for "All adapters" and for an empty combo box, before the first facts
  // arrive.
  if (!chosen.isValid()) return std::nullopt;
  return chosen.toString().toStdString();
}

void NetworkCheckDlg::setBusy(bool busy) {
  busy_ = busy;
  refreshButton_->setEnabled(!busy);
  // The combo box opens only once facts exist.
  adapterChoice_->setEnabled(!busy && facts_.has_value());
  // Nothing to send on an adapter that the check finds unusable.
  const bool problem = netcheck::worstSeverity(findings_) == Severity::Problem;
  // findings_ holds the check narrowed to the chosen adapter, so a Problem among those findings
  // disables Probe.
  probeButton_->setEnabled(!busy && facts_ && chosenAdapter() && !problem);
  // The tooltip explains the disabled button only when a single adapter is chosen; an empty string
  // clears it.
  probeButton_->setToolTip(problem && chosenAdapter() ? QStringLiteral("The check found a problem with this adapter.")
                                                       : QString());
}

}  // namespace netvell

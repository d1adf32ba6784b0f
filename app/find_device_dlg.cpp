/*
 * Builds the Find devices dialog and runs one discovery query at a time on the CommissionJob's
 * thread. The constructor lays out an adapter row, a two-column device list and Use and Cancel
 * buttons, then fills the adapter list from offeredAdapters. Find stays disabled when there is no
 * adapter. onFind opens a segment on the chosen adapter inside the job and hands the results back
 * with job_.post, and the list rows and found_ are filled only on the GUI thread. done() and the
 * destructor both stop the job, and chosen() maps the current row to its entry in found_.
 */
#include "app/find_device_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/utf8_text.h"
#include "frontend/adapter_choices.h"
#include "frontend/commission_texts.h"
#include "frontend/find_texts.h"
#include "frontend/plan_sheet.h"

namespace netvell {

FindDeviceDlg::FindDeviceDlg(const CommissionPorts& ports, QWidget* parent)
    : QDialog(parent), ports_(ports), adapterList_(new QComboBox(this)), find_(new QPushButton(QStringLiteral("&Find"), this)),
      devices_(new QTreeWidget(this)), status_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Find devices"));
  auto* layout = new QVBoxLayout(this);
  auto* adapterRow = new QHBoxLayout;
  auto* adapterLabel = new QLabel(QStringLiteral("Ada&pter:"), this);
  adapterLabel->setBuddy(adapterList_);
  adapterList_->setObjectName(QStringLiteral("adapter"));
  adapterList_->setAccessibleName(QStringLiteral("Adapter"));
  adapterList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  find_->setObjectName(QStringLiteral("find"));
  // Not auto-default, so giving Find the focus does not make it the button that Enter presses.
  find_->setAutoDefault(false);
  connect(find_, &QPushButton::clicked, this, &FindDeviceDlg::onFind);
  adapterRow->addWidget(adapterLabel);
  adapterRow->addWidget(adapterList_, 1);
  adapterRow->addWidget(find_);
  layout->addLayout(adapterRow);

  devices_->setObjectName(QStringLiteral("devices"));
  devices_->setAccessibleName(QStringLiteral("Devices found"));
  devices_->setRootIsDecorated(false);
  devices_->setHeaderLabels({QStringLiteral("MAC-ID"), QStringLiteral("Answers from")});
  devices_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  layout->addWidget(devices_, 1);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  layout->addWidget(status_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  use_ = buttons->addButton(QStringLiteral("&Use"), QDialogButtonBox::AcceptRole);
  use_->setObjectName(QStringLiteral("use"));
  use_->setEnabled(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(devices_, &QTreeWidget::itemSelectionChanged, this,
          [this] { use_->setEnabled(!devices_->selectedItems().isEmpty()); });
  // Activating a row accepts the dialog at once; chosen() then reads the current row.
  connect(devices_, &QTreeWidget::itemActivated, this, [this] { accept(); });
  layout->addWidget(buttons);

  adapters_ = offeredAdapters(ports_.tables);
  for (const AdapterChoice& adapter : adapters_) {
    adapterList_->addItem(
        QStringLiteral("%1 (%2)").arg(fromUtf8Text(adapter.friendlyName), fromUtf8Text(adapter.address)));
  }
  say(fromUtf8Text(frontend::findPromptText(!adapters_.empty())));
  find_->setEnabled(!adapters_.empty());
  resize(420, 300);
}

FindDeviceDlg::~FindDeviceDlg() { job_.stop(); }

std::optional<MacId> FindDeviceDlg::chosen() const {
  // indexOfTopLevelItem gives -1 when there is no current item. A dialog that was not accepted, no
  // row, or a row beyond found_ all give nullopt.
  const int row = devices_->indexOfTopLevelItem(devices_->currentItem());
  if (result() != Accepted || row < 0 || static_cast<std::size_t>(row) >= found_.size()) return std::nullopt;
  return found_[static_cast<std::size_t>(row)];
}

void FindDeviceDlg::say(const QString& text) { status_->setText(text); }

void FindDeviceDlg::done(int result) {
  // Stopping here covers Use, Cancel and a row's activation alike, before the dialog closes.
  job_.stop();
  QDialog::done(result);
}

void FindDeviceDlg::onFind() {
  const int index = adapterList_->currentIndex();
  // Nothing happens when no adapter is selected (index -1) or the combo box is out of step with
  // adapters_.
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return;
  // The adapter, opener and wait are copied into the job's lambda, which runs on another thread
  // after onFind returns.
  const AdapterChoice adapter = adapters_[static_cast<std::size_t>(index)];
  say(fromUtf8Text(frontend::askingDevices(adapter.friendlyName).text));
  devices_->clear();
  found_.clear();
  // Find and the adapter list stay disabled during the query; the second lambda passed to start
  // turns them back on.
  find_->setEnabled(false);
  adapterList_->setEnabled(false);
  const SegmentOpener open = ports_.openSegment;
  const std::chrono::milliseconds wait = ports_.limits.discoveryWait;
  job_.start(
      [this, open, adapter, wait](std::stop_token) {
        // This runs on the job's thread. When the segment does not open, only its detail text is
        // posted back to the status line.
        const SegmentOpening opening = open(adapter);
        if (opening.end != SegmentEnd::Opened) {
          job_.post([this, detail = opening.detail] { say(fromUtf8Text(detail)); });
          return;
        }
        // The query uses the discovery wait from the ports' limits.
        const commission::Discovery discovery = opening.segment->field().discover(wait);
        // The discovery result is copied into the posted task; the list and found_ are touched
        // only inside it, on the GUI thread.
        job_.post([this, discovery] {
          say(fromUtf8Text(frontend::findOutcomeText(discovery)));
          // On a failed query only the outcome text is shown, and the list and found_ stay empty.
          if (discovery.result == commission::FieldResult::Failed) return;
          for (const frontend::FoundRow& row : frontend::foundRows(discovery)) {
            new QTreeWidgetItem(devices_, {fromUtf8Text(row.mac), fromUtf8Text(row.addresses)});
          }
          // found_ is filled from discoveredDevices, separately from the displayed rows. chosen()
          // maps a row index into it, so both must come out in the same order.
          for (const frontend::DiscoveredDevice& device : frontend::discoveredDevices(discovery.answers)) {
            found_.push_back(device.mac);
          }
          // The first device is made current and focused, so Use or Enter picks it straight away.
          if (!found_.empty()) {
            devices_->setCurrentItem(devices_->topLevelItem(0));
            devices_->setFocus();
          }
        });
      },
      [this] {
        find_->setEnabled(true);
        adapterList_->setEnabled(true);
      });
}

}  // namespace netvell

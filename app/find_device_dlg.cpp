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
#include "commission/address_range.h"
#include "frontend/adapter_choices.h"
#include "frontend/plan_sheet.h"
#include "link/mac_text.h"
#include "link/query_and_wait.h"  // answersNotKeptText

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
  connect(devices_, &QTreeWidget::itemActivated, this, [this] { accept(); });
  layout->addWidget(buttons);

  adapters_ = offeredAdapters(ports_.tables);
  for (const AdapterChoice& adapter : adapters_) {
    adapterList_->addItem(
        QStringLiteral("%1 (%2)").arg(fromUtf8Text(adapter.friendlyName), fromUtf8Text(adapter.address)));
  }
  say(adapters_.empty() ? QStringLiteral("Network-adapter not found!")
                        : QStringLiteral("Choose the adapter of the device's segment and press Find."));
  find_->setEnabled(!adapters_.empty());
  resize(420, 300);
}

FindDeviceDlg::~FindDeviceDlg() { job_.stop(); }

std::optional<MacId> FindDeviceDlg::chosen() const {
  const int row = devices_->indexOfTopLevelItem(devices_->currentItem());
  if (result() != Accepted || row < 0 || static_cast<std::size_t>(row) >= found_.size()) return std::nullopt;
  return found_[static_cast<std::size_t>(row)];
}

void FindDeviceDlg::say(const QString& text) { status_->setText(text); }

void FindDeviceDlg::done(int result) {
  job_.stop();
  QDialog::done(result);
}

void FindDeviceDlg::onFind() {
  const int index = adapterList_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return;
  const AdapterChoice adapter = adapters_[static_cast<std::size_t>(index)];
  say(QStringLiteral("Asking the devices on %1 …").arg(fromUtf8Text(adapter.friendlyName)));
  devices_->clear();
  found_.clear();
  find_->setEnabled(false);
  adapterList_->setEnabled(false);
  const SegmentOpener open = ports_.openSegment;
  const std::chrono::milliseconds wait = ports_.limits.discoveryWait;
  job_.start(
      [this, open, adapter, wait](std::stop_token) {
        const SegmentOpening opening = open(adapter);
        if (opening.end != SegmentEnd::Opened) {
          job_.post([this, detail = opening.detail] { say(fromUtf8Text(detail)); });
          return;
        }
        const commission::Discovery discovery = opening.segment->field().discover(wait);
        job_.post([this, discovery] {
          if (discovery.result == commission::FieldResult::Failed) {
            say(QStringLiteral("The discovery query could not be sent: %1").arg(fromUtf8Text(discovery.detail)));
            return;
          }
          for (const frontend::DiscoveredDevice& device : frontend::discoveredDevices(discovery.answers)) {
            new QTreeWidgetItem(devices_, {QString::fromStdString(macIdText(device.mac)),
                                           fromUtf8Text(commission::dottedAddressList(device.addresses))});
            found_.push_back(device.mac);
          }
          const QString notKept = discovery.answersNotKept == 0
                                      ? QString()
                                      : QLatin1Char(' ') + fromUtf8Text(answersNotKeptText(discovery.answersNotKept));
          QString answered = QStringLiteral("No device answered.");
          if (found_.size() == 1) answered = QStringLiteral("1 device answered: press Use to take it.");
          if (found_.size() > 1) answered = QStringLiteral("%1 devices answered: choose one and press Use.").arg(found_.size());
          say(answered + notKept);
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

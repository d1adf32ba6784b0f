/*
 * Builds and runs the main window: a fixed-size form laid out from the main_dialog template in
 * dialog units, a status line below it and a menu bar, with controls found again by their template
 * ids used as object names. DoDataExchange moves values between controls and members in either
 * direction; the first exchange also attaches the manager's socket notifications and reloads the
 * address presets from its settings. readForm hands the assign command a snapshot. Menu commands
 * open the commissioning, history, find, check and about windows, toggle Advanced Mode behind a
 * keyword and route F1 to help. Closing goes through mayQuit, which can ask about open
 * commissioning work.
 */
#include "app/netvell_dlg.h"

#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "adapters/adapter_question_box.h"
#include "adapters/choose_adapter.h"
#include "app/about_dlg.h"
#include "app/adv_mode_dlg.h"
#include "app/assign_verification.h"
#include "app/commission_window.h"
#include "app/find_device_dlg.h"
#include "app/history_window.h"
#include "app/icon/icon_pictures.h"
#include "app/ip_address_edit.h"
#include "app/keyword_check.h"
#include "app/linux_quit_signals.h"
#include "app/mac_id_typing.h"
#include "app/mac_octet_validator.h"
#include "app/network_check_dlg.h"
#include "app/paste_catcher.h"
#include "app/resource_ids.h"
#include "app/secure_wipe.h"
#include "app/sockets_check.h"
#include "app/utf8_text.h"
#include "assign/setup_records.h"
#include "frontend/dialog_templates.h"
#include "frontend/mac_id_form.h"
#include "frontend/model_list.h"
#include "frontend/preset_address.h"
#include "frontend/quit_questions.h"
#include "link/mac_text.h"
#include "link/net/address_text.h"

namespace netvell {

namespace {

namespace main_dialog = frontend::main_dialog;

// The octet limit takes effect only from the first exchange, when exchangeMacOctets hands it to
// the validators.
constexpr int kMacOctetLimit = 2;
// The template's width and room for Find… beside the MAC-ID row.
constexpr int kFormWidth = main_dialog::kDialog.width + 30;

// The controls that Advanced Mode hides, in the order it hides and shows them.
constexpr std::array<int, 13> kMacRow = {1002, 1003, 1004, 1005, 1006, 1007,
                                         1015, 1016, 1017, 1018, 1019, 1020, ids::kFind};

// Narrow text goes through the local 8-bit encoding, the form the boxes and AssignForm take here.
std::string toNarrow(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Looks a template control up by its position in kControls, not by its id.
const frontend::ControlTemplate& row(int index) { return main_dialog::kControls[static_cast<std::size_t>(index)]; }

QLabel* addStatic(QWidget* form, const DialogUnits& units, int index) {
  auto* label = new QLabel(templateText(row(index)), form);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeControl(label, units, row(index));
  return label;
}

// Pictures drawn from the SVG when the program was built, one per size a window icon is
// offered in; a scaled screen gets the next larger one, drawn down, so it stays sharp.
QIcon loadIcon() {
  QIcon icon;
  for (const IconPicture& picture : kIconPictures) {
    icon.addPixmap(QPixmap::fromImage(QImage(picture.pixels, picture.size, picture.size,
                                             QImage::Format_ARGB32_Premultiplied)));
  }
  return icon;
}

}  // namespace

// The flags give a title bar, system menu, minimise and close boxes but no maximise box. The
// address members start at presets that the first exchange replaces from the manager's settings.
CNETVELLDlg::CNETVELLDlg(DialogPorts ports, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_ports(std::move(ports)),
      m_help(m_ports.helpFiles),
      m_units(DialogUnits::dialogFont()),
      m_form(new QWidget(this)),
      m_crBannerText(255, 0, 0),
      icon_(loadIcon()),
      m_strAdvModeBanner(QStringLiteral("ADVANCED MODE!")),
      m_strMacOctet{QStringLiteral("00"), QStringLiteral("20"), QStringLiteral("4A"),
                    QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00")},
      m_dwNewIP(0xC0A848DFu),
      m_dwNewNetmask(0xFFFFFF00u),
      m_dwNewGateway(0xC0A848FEu),
      m_nDeviceClass(kNoKnownModel) {
  // A null manager is DoDataExchange's cue to attach one, so the shared values must start cleared.
  m_ports.shared.advancedMode = false;
  m_ports.shared.xportManager = nullptr;
  // The dialog is named by its template id, as its controls are.
  setObjectName(QString::number(ids::kMainDialog));
  setFont(DialogUnits::dialogFont());
  setWindowTitle(QString::fromUtf8(main_dialog::kDialog.caption));
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  frame->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
  frame->addWidget(m_form);
  // The form takes the template's size widened for Find…; with SetFixedSize the window follows the
  // form's size.
  m_form->setFixedSize(m_units.size(kFormWidth, main_dialog::kDialog.height));
  buildForm();
  buildStatusLine();
}

CNETVELLDlg::~CNETVELLDlg() { OnDestroy(); }

void CNETVELLDlg::buildForm() {
  QWidget* form = m_form;
  const DialogUnits& units = m_units;
  // Five consecutive template rows from Dash1 give the static labels between the octet fields.
  for (int i = 0; i < 5; ++i) {
    addStatic(form, units, main_dialog::Dash1 + i);
  }
  MacIdTyping::Fields octets{};
  for (int i = 0; i < kMacIdOctets; ++i) {
    auto* octet = new QLineEdit(form);
    octets[static_cast<std::size_t>(i)] = octet;
    placeControl(octet, units, row(main_dialog::MacOctet1 + i));
    octet->setAccessibleName(QStringLiteral("Device MAC-ID, octet %1 of %2").arg(i + 1).arg(kMacIdOctets));
    // Each validator is a child of its field and starts with no limit.
    m_macValidators[static_cast<std::size_t>(i)] = new MacOctetValidator(octet);
    octet->setValidator(m_macValidators[static_cast<std::size_t>(i)]);
    // pasteMacId fills all six fields from a whole MAC-ID and answers whether the text was one.
    new PasteCatcher(octet, [this](const QString& text) { return pasteMacId(text); });
  }
  // One typing filter, owned by the form, covers the whole row, so typing in one octet can carry
  // on into the next.
  new MacIdTyping(octets, form);
  auto* find = new QPushButton(QStringLiteral("Fi&nd…"), form);
  // Find… gets its own id and rectangle in dialog units, in the room kFormWidth adds beside the
  // MAC-ID row.
  placeControl(find, units, ids::kFind, 218, 47, 38, 15);
  find->setAccessibleName(QStringLiteral("Find devices"));
  find->setToolTip(QStringLiteral("Lists the devices that answer on an adapter, to take one's MAC-ID"));
  find->setFocusPolicy(Qt::ClickFocus);  // off the template's tab chain; Alt+N reaches it
  find->setAutoDefault(false);
  find->setEnabled(false);  // until the program hands over its ports
  connect(find, &QPushButton::clicked, this, &CNETVELLDlg::OnFindDevice);
  for (const int address : {main_dialog::IpAddress, main_dialog::Netmask, main_dialog::Gateway}) {
    // Each address field is placed from its template row, which gives it the id GetDlgItem later
    // finds.
    placeControl(new IpAddressEdit(form), units, row(address));
  }
  auto* assign = new QPushButton(templateText(row(main_dialog::Assign)), form);
  placeControl(assign, units, row(main_dialog::Assign));
  assign->setAccessibleName(QStringLiteral("Assign IP Address"));
  assign->setAutoDefault(false);  // the window has no default button
  connect(assign, &QPushButton::clicked, this, &CNETVELLDlg::OnAssignIpAddress);
  QLabel* macLabel = addStatic(form, units, main_dialog::MacLabel);
  QLabel* ipLabel = addStatic(form, units, main_dialog::IpLabel);
  auto* help = new QPushButton(templateText(row(main_dialog::Help)), form);
  placeControl(help, units, row(main_dialog::Help));
  help->setFocusPolicy(Qt::ClickFocus);  // no tab stop
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, &CNETVELLDlg::OnHelp);
  QLabel* netmaskLabel = addStatic(form, units, main_dialog::NetmaskLabel);
  QLabel* gatewayLabel = addStatic(form, units, main_dialog::GatewayLabel);
  auto* progress = new QProgressBar(form);
  placeControl(progress, units, row(main_dialog::Progress));
  progress->setRange(0, 100);
  progress->setValue(0);
  progress->setTextVisible(false);
  progress->setAccessibleName(QStringLiteral("Progress"));
  QLabel* devicesLabel = addStatic(form, units, main_dialog::DevicesLabel);

  auto* devices = new QComboBox(form);
  devices->setEditable(true);
  devices->setInsertPolicy(QComboBox::NoInsert);  // Enter hands the text over, it adds no item
  // No completer, so typed text is never finished from the list while it is typed.
  devices->setCompleter(nullptr);
  placeControl(devices, units, row(main_dialog::DeviceList));
  devices->resize(devices->width(), devices->sizeHint().height());  // the template's is with the list open
  for (const std::string& model : frontend::modelsInListOrder()) {
    devices->addItem(QString::fromStdString(model));
  }
  // No model is chosen at first; the first exchange either picks one or puts the stored text in
  // the edit field.
  devices->setCurrentIndex(-1);
  // activated fires only for a user's choice, not for the exchange's setCurrentIndex calls.
  connect(devices, &QComboBox::activated, this, &CNETVELLDlg::OnDeviceSelChange);

  auto* banner = new QLineEdit(form);
  placeControl(banner, units, row(main_dialog::Banner));
  banner->setReadOnly(true);
  banner->setFrame(false);
  banner->setAlignment(Qt::AlignCenter);
  // OnCtlColor: red text on white.
  QPalette colours = banner->palette();
  colours.setColor(QPalette::Text, m_crBannerText);
  colours.setColor(QPalette::Base, Qt::white);
  banner->setPalette(colours);
  banner->setAutoFillBackground(true);
  // Hidden until Advanced Mode shows it in place of the MAC-ID row.
  banner->hide();
  banner->setAccessibleName(QStringLiteral("Advanced Mode"));

  // Each field is announced with its label's words; the label points at its field.
  const std::array<std::pair<QLabel*, int>, 5> buddies = {{{devicesLabel, ids::kDeviceList},
                                                           {macLabel, ids::kMacOctet1},
                                                           {ipLabel, ids::kIpAddress},
                                                           {netmaskLabel, ids::kNetmask},
                                                           {gatewayLabel, ids::kGateway}}};
  for (const auto& [label, id] : buddies) {
    // GetDlgItem finds each field here because every one has been placed and named above.
    label->setBuddy(GetDlgItem(id));
  }
  devices->setAccessibleName(QStringLiteral("Device selection"));
  static_cast<IpAddressEdit*>(GetDlgItem(ids::kIpAddress))->setAccessibleNames(QStringLiteral("IP Address"));
  static_cast<IpAddressEdit*>(GetDlgItem(ids::kNetmask))->setAccessibleNames(QStringLiteral("Subnet mask"));
  static_cast<IpAddressEdit*>(GetDlgItem(ids::kGateway))->setAccessibleNames(QStringLiteral("Standard Gateway"));

  // The tab stops in template order.
  QWidget* previous = nullptr;
  // The chain follows the template's row order, not the order the widgets were created in, and
  // skips rows without tabStop.
  for (const frontend::ControlTemplate& control : main_dialog::kControls) {
    if (!control.tabStop) continue;
    QWidget* next = GetDlgItem(control.id);
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }
}

void CNETVELLDlg::buildStatusLine() {
  // Shown only while it holds a warning: the window then grows by its lines, and the
  // template's form keeps its size. Its text can be selected, to copy the addresses it names.
  m_statusLine = new QLabel(this);
  m_statusLine->setObjectName(QStringLiteral("statusLine"));
  m_statusLine->setAccessibleName(QStringLiteral("Status"));
  m_statusLine->setTextFormat(Qt::PlainText);
  m_statusLine->setWordWrap(true);
  m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_statusLine->setFixedWidth(m_form->width());
  // Aligned with the progress bar above it.
  m_statusLine->setContentsMargins(m_units.toPixelsX(16), 0, m_units.toPixelsX(kFormWidth - 214), m_units.toPixelsY(6));
  m_statusLine->hide();
  // The status line is added after the form in the same fixed-size layout, so showing it grows the
  // window downwards.
  layout()->addWidget(m_statusLine);
  // The port writes through this label, and lookups elsewhere reach the port through the shared
  // pointer.
  m_ports.statusLine.bind(m_statusLine);
  m_ports.shared.lookupWarnings = &m_ports.statusLine;
}

void CNETVELLDlg::buildMenu() {
  m_menu = new QMenuBar(this);
  m_menu->setObjectName(QString::number(ids::kMenu));
  // Each command item is named by its id, like the controls, and triggers its handler on this
  // window.
  const auto addCommand = [this](QMenu* popup, const QString& text, int id, void (CNETVELLDlg::*handler)()) {
    QAction* item = popup->addAction(text);
    item->setObjectName(QString::number(id));
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  // Mnemonics reach every command from the keyboard; the Help menu's is E, as Alt+H is the
  // "&Help" button's.
  QMenu* program = m_menu->addMenu(QString::fromUtf8(NETVELL_MENU_PROGRAM));
  addCommand(program, QString::fromUtf8(NETVELL_MENU_QUIT), ids::kQuit, &CNETVELLDlg::OnQuit);
  QAction* advanced = program->addAction(QString::fromUtf8(NETVELL_MENU_ADVANCED_MODE));
  advanced->setObjectName(QString::number(ids::kAdvancedMode));
  advanced->setCheckable(true);
  connect(advanced, &QAction::triggered, this, [this, advanced] {
    // Qt toggles a checkable item when it is chosen; the mark follows the mode alone.
    advanced->setChecked(!advanced->isChecked());
    OnAdvancedMode();
  });
  addCommand(program, QString::fromUtf8(NETVELL_MENU_COMMISSIONING), ids::kCommissioning, &CNETVELLDlg::OnCommissioning);
  addCommand(program, QString::fromUtf8(NETVELL_MENU_HISTORY), ids::kHistory, &CNETVELLDlg::OnHistory);
  QMenu* help = m_menu->addMenu(QString::fromUtf8(NETVELL_MENU_HELP));
  addCommand(help, QString::fromUtf8(NETVELL_MENU_HELP_ITEM), ids::kMenuHelp, &CNETVELLDlg::OnMenuHelp);
  addCommand(help, QString::fromUtf8(NETVELL_MENU_ABOUT), ids::kAbout, &CNETVELLDlg::OnAbout);
  addCommand(help, QString::fromUtf8(NETVELL_MENU_CHECK_NETWORK), ids::kCheckNetwork, &CNETVELLDlg::OnCheckNetwork);
  layout()->setMenuBar(m_menu);
  // F10 opens the menu bar's first menu; the arrow keys go on from there.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [this] { m_menu->setActiveAction(m_menu->actions().constFirst()); });
}

void CNETVELLDlg::addHelpKey(QWidget* window, std::uint32_t context) {
  // The shortcut lives on the given window, so F1 there opens that window's own help context.
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
  connect(key, &QShortcut::activated, this, [this, context] { openHelp(context); });
}

QWidget* CNETVELLDlg::GetDlgItem(int id) const {
  // Only the form's direct children are searched, by the id written in decimal; an id that was
  // never placed gives null.
  return m_form->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// The layout is activated before centring, so the window's final size is used when it is centred
// on the screen's available area.
void CNETVELLDlg::Create() {
  OnInitDialog();
  layout()->activate();
  const QRect screenArea = screen()->availableGeometry();
  move(screenArea.center() - QPoint(width() / 2, height() / 2));
  show();
  activateWindow();
}

int CNETVELLDlg::DoModal() {
  QEventLoop loop;
  // finished ends the local loop. If Create left the window hidden, no loop runs and the current
  // result is returned at once.
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  Create();
  if (isVisible()) {
    loop.exec();
  }
  return result();
}

void CNETVELLDlg::OnInitDialog() {
  // The template's controls exist; the first exchange fills them (filling cannot fail).
  UpdateData(false);
  // The system-menu About item: Linux desktops offer no system menu to extend.
  if (!socketsStart(m_ports.sockets)) {
    // A failure is only warned about; the window still opens.
    m_ports.boxes.show("Failed to Initialize Sockets", BoxType::Warning);
  }
  setWindowIcon(icon_);
  buildMenu();
  // F1 is the help key; it opens the topic the "&Help" button opens. Held by the form, so that
  // the program's other windows, children of this one, have their own.
  auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), m_form);
  helpKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(helpKey, &QShortcut::activated, this, &CNETVELLDlg::OnHelp);
  // The first field starts selected, as fields reached by Tab do: typing replaces its preset.
  auto* first = static_cast<QLineEdit*>(GetDlgItem(ids::kMacOctet1));
  // Focus comes after show, in Create, so selectAll on the first octet is what the user sees.
  first->setFocus(Qt::OtherFocusReason);
  first->selectAll();
}

bool CNETVELLDlg::pasteMacId(const QString& text) {
  const std::optional<MacIdOctets> octets = splitMacId(text);
  if (!octets) {
    return false;
  }
  for (int i = 0; i < kMacIdOctets; ++i) {
    // setText goes round the validator; each octet from splitMacId is two upper-case hex digits.
    static_cast<QLineEdit*>(GetDlgItem(ids::kMacOctet1 + i))->setText((*octets)[static_cast<std::size_t>(i)]);
  }
  return true;
}

bool CNETVELLDlg::UpdateData(bool saveAndValidate) { return DoDataExchange(saveAndValidate); }

bool CNETVELLDlg::DoDataExchange(bool saveAndValidate) {
  SharedValues& shared = m_ports.shared;
  // Looked up once and kept, because readForm reads its text directly.
  if (m_ipAddressCtrl == nullptr) {
    m_ipAddressCtrl = static_cast<IpAddressEdit*>(GetDlgItem(ids::kIpAddress));
  }
  // A too-long octet stops the exchange before any other control is read or written.
  if (!exchangeMacOctets(saveAndValidate)) {
    return false;
  }
  auto* banner = static_cast<QLineEdit*>(GetDlgItem(ids::kBanner));
  if (saveAndValidate) {
    m_strAdvModeBanner = banner->text();
  } else {
    banner->setText(m_strAdvModeBanner);
  }
  // The address fields with their members; the presets below exchange them once more.
  exchangePresets(saveAndValidate);
  // The progress bar is bound to its port once, and shared.progressBar then points at that port
  // for the assign run.
  if (m_progressCtrl == nullptr) {
    m_progressCtrl = static_cast<QProgressBar*>(GetDlgItem(ids::kProgress));
    m_ports.progress.bind(m_progressCtrl);
  }
  // The device list is exchanged after the presets, so the list is still read or filled if a
  // preset warning is shown.
  exchangeDeviceList(saveAndValidate);
  if (shared.progressBar == nullptr) {
    shared.progressBar = &m_ports.progress;
  }
  return true;
}

bool CNETVELLDlg::exchangeMacOctets(bool saveAndValidate) {
  for (int i = 0; i < kMacIdOctets; ++i) {
    const auto index = static_cast<std::size_t>(i);
    auto* octet = static_cast<QLineEdit*>(GetDlgItem(ids::kMacOctet1 + i));
    if (!saveAndValidate) {
      octet->setText(m_strMacOctet[index]);
      // The limit is set only when the fields are filled, so it guards later typing, not the
      // presets put in here.
      m_macValidators[index]->setLimit(kMacOctetLimit);
      continue;
    }
    m_strMacOctet[index] = octet->text();
    // A longer text, for example three characters, shows the warning and selects that field, and
    // the save fails.
    if (m_strMacOctet[index].size() > kMacOctetLimit) {
      m_ports.boxes.show(toNarrow(QStringLiteral("Enter no more than %1 characters.").arg(kMacOctetLimit)),
                         BoxType::Warning);
      octet->setFocus(Qt::OtherFocusReason);
      octet->selectAll();
      return false;
    }
  }
  return true;
}

void CNETVELLDlg::exchangePresets(bool saveAndValidate) {
  struct Preset {
    const char* key;
    int id;
    std::uint32_t* member;
  };
  // Each entry ties a manager setting key to its field and to the member that holds the value.
  const std::array<Preset, 3> presets = {{{"NEWIP", ids::kIpAddress, &m_dwNewIP},
                                          {"NEWnetmask", ids::kNetmask, &m_dwNewNetmask},
                                          {"NEWgateway", ids::kGateway, &m_dwNewGateway}}};
  const auto exchange = [saveAndValidate](IpAddressEdit* field, std::uint32_t& member) {
    if (saveAndValidate) {
      member = field->value();
    } else {
      field->setValue(member);
    }
  };
  for (const Preset& preset : presets) {
    exchange(static_cast<IpAddressEdit*>(GetDlgItem(preset.id)), *preset.member);
  }
  SharedValues& shared = m_ports.shared;
  // Done once, on the first exchange: notifications are routed to OnSocketNotify and the manager
  // gets this window as its target.
  if (shared.xportManager == nullptr) {
    XportManager& manager = m_ports.manager();
    m_ports.notifications.attach(this, [this](std::uintptr_t wParam, std::uint32_t lParam) {
      OnSocketNotify(wParam, lParam);
    });
    manager.setWindow(&m_ports.notifications);
    shared.xportManager = &manager;
  }
  XportManager& manager = *shared.xportManager;
  for (const Preset& preset : presets) {
    *preset.member = toHostOrder(inetAddr(manager.settingValue(preset.key)));
    exchange(static_cast<IpAddressEdit*>(GetDlgItem(preset.id)), *preset.member);
    // A preset whose value draws a warning shows it at once, one box per key.
    if (const auto warning = frontend::presetWarning(preset.key, *preset.member)) {
      m_ports.boxes.show(*warning, BoxType::Warning);
    }
  }
}

void CNETVELLDlg::exchangeDeviceList(bool saveAndValidate) {
  auto* devices = static_cast<QComboBox*>(GetDlgItem(ids::kDeviceList));
  if (saveAndValidate) {
    m_strDeviceModel = devices->currentText();
    return;
  }
  // An empty model selects nothing. Otherwise the first item that starts with the stored text,
  // ignoring case, is chosen; for example, a stored prefix picks the first model beginning with
  // it.
  if (!m_strDeviceModel.isEmpty()) {
    for (int i = 0; i < devices->count(); ++i) {
      if (devices->itemText(i).startsWith(m_strDeviceModel, Qt::CaseInsensitive)) {
        devices->setCurrentIndex(i);
        return;
      }
    }
  }
  // With no match the text stays in the edit field and no item is added.
  devices->setCurrentIndex(-1);
  devices->setEditText(m_strDeviceModel);
}

AssignForm CNETVELLDlg::readForm() {
  // The members are read from the controls first and then copied out in narrow form.
  UpdateData(true);
  AssignForm form;
  form.deviceModel = toNarrow(m_strDeviceModel);
  for (std::size_t i = 0; i < m_strMacOctet.size(); ++i) {
    form.macOctets[i] = toNarrow(m_strMacOctet[i]);
  }
  form.newIp = m_dwNewIP;
  form.newNetmask = m_dwNewNetmask;
  form.newGateway = m_dwNewGateway;
  // The IP field's text goes along with its numeric value.
  form.newIpText = toNarrow(m_ipAddressCtrl->text());
  return form;
}

void CNETVELLDlg::setDeviceClass(int deviceClass) { m_nDeviceClass = deviceClass; }

int CNETVELLDlg::chooseAdapter() {
  AdapterQuestionBox question(m_ports.boxes);
  return ChooseAdapter(m_adapters,
                       ChoicePorts{m_ports.tables, m_ports.errorText, m_ports.boxes, question});
}

const std::vector<AdapterCandidate>& CNETVELLDlg::adapters() const { return m_adapters; }

void CNETVELLDlg::setProgress(int position) {
  m_progressCtrl->setValue(position);
  m_progressCtrl->repaint();  // shown at once, also while the command pauses
}

bool CNETVELLDlg::macIdWhole() {
  if (m_ports.shared.advancedMode) {
    return true;  // the row is hidden: every device of the segment is written
  }
  frontend::MacFieldTexts texts;
  for (int i = 0; i < kMacIdOctets; ++i) {
    texts[static_cast<std::size_t>(i)] = toNarrow(static_cast<QLineEdit*>(GetDlgItem(ids::kMacOctet1 + i))->text());
  }
  // The problem names the field at fault, which gets focus and a full selection after the warning.
  const std::optional<frontend::MacFieldProblem> problem = frontend::macIdFormProblem(texts);
  if (!problem) {
    return true;
  }
  m_ports.boxes.show(problem->text, BoxType::Warning);
  auto* octet = static_cast<QLineEdit*>(GetDlgItem(ids::kMacOctet1 + problem->field));
  octet->setFocus(Qt::OtherFocusReason);
  octet->selectAll();
  return false;
}

void CNETVELLDlg::OnAssignIpAddress() {
  // Only a whole MAC-ID reaches the command, which reads each octet as far as it is a number.
  if (!macIdWhole()) {
    return;
  }
  // The last device's search holds the adapter: the new assignment goes first.
  if (m_verification) {
    m_verification->stop();
  }
  // A new run's warnings replace the last run's; a run still under way keeps its own.
  if (!m_ports.shared.assignRuns.running()) {
    m_ports.statusLine.clear();
  }
  // Only after the checks above does the command run, on the ports this window holds.
  RunAssignCommand(AssignPorts{*this, m_ports.boxes, m_ports.probe, m_ports.launcher,
                               m_ports.shared, m_ports.adapterLocks});
}

void CNETVELLDlg::OnDeviceSelChange() {
  // A new choice takes effect when the form is next read.
}

void CNETVELLDlg::OnQuit() { close(); }

bool CNETVELLDlg::mayQuit() {
  // With no commissioning window, or after a quit signal, the window closes without asking
  // anything.
  if (m_commissioning == nullptr || m_quitUnasked) {
    return true;
  }
  const frontend::OpenWork work{m_commissioning->isRunning(), m_commissioning->hasUnsavedChanges()};
  // Every question must be answered Yes; any other answer cancels the quit at that point.
  for (const std::string& question : frontend::quitQuestions(work)) {
    if (m_ports.boxes.show(question, BoxType::Question) != kIdYes) {
      return false;
    }
  }
  if (work.running) {
    m_commissioning->stopRun();  // the window, going with this one, joins it
  }
  return true;
}

void CNETVELLDlg::quitOnSignal(GuiGate& gate) {
  // No one is there to answer: a run finishes the writes it has begun and keeps their history.
  m_quitUnasked = true;
  closeOnQuitSignal(*this, gate);
}

void CNETVELLDlg::OnHistory() {
  if (!m_commissionPorts) {
    return;
  }
  // The history window is created on first use and kept, so later calls only show it, raise it and
  // activate it.
  if (m_history == nullptr) {
    m_history = new HistoryWindow(m_commissionPorts->history, this);
    addHelpKey(m_history, ids::kHistoryHelpContext);
  }
  m_history->show();
  m_history->raise();
  m_history->activateWindow();
}

void CNETVELLDlg::setCommissioning(CommissionPorts ports) {
  // Find stays disabled until these ports exist, since OnFindDevice and the other commissioning
  // commands need them.
  m_commissionPorts.emplace(std::move(ports));
  GetDlgItem(ids::kFind)->setEnabled(true);
  m_verification = std::make_unique<AssignVerification>(
      *m_commissionPorts, m_ports.boxes,
      [this](const std::string& text) { m_ports.statusLine.sayVerification(fromUtf8Text(text)); });
  if (m_ports.verifyingLog != nullptr) {
    // The log gets a callback that starts verification with its facts and run; OnDestroy clears it
    // before the verifier is reset.
    m_ports.verifyingLog->setVerify(
        [this](const AssignmentFacts& facts, const std::string& run) { m_verification->start(facts, run); });
  }
}

void CNETVELLDlg::OnFindDevice() {
  if (!m_commissionPorts) {
    return;
  }
  auto* find = new FindDeviceDlg(*m_commissionPorts, this);
  find->setAttribute(Qt::WA_DeleteOnClose);
  connect(find, &QDialog::accepted, this, [this, find] {
    if (const std::optional<MacId> mac = find->chosen()) {
      pasteMacId(QString::fromStdString(macIdText(*mac)));
    }
  });
  // open() is window-modal and returns at once; a chosen MAC-ID arrives through the accepted
  // handler.
  find->open();
}

void CNETVELLDlg::OnCommissioning() {
  if (!m_commissionPorts) {
    return;
  }
  if (m_commissioning == nullptr) {
    m_commissioning = new CommissionWindow(
        *m_commissionPorts, [this](const frontend::FormRow& row) { return useDevice(row); }, this);
    addHelpKey(m_commissioning, ids::kCommissioningHelpContext);
  }
  m_commissioning->show();
  m_commissioning->raise();
  m_commissioning->activateWindow();
}

bool CNETVELLDlg::useDevice(const frontend::FormRow& row) {
  // A row whose MAC text is not a whole MAC-ID changes nothing and returns false.
  if (!pasteMacId(QString::fromStdString(row.mac))) {
    return false;
  }
  const QString model = QString::fromStdString(row.model);
  auto* devices = static_cast<QComboBox*>(GetDlgItem(ids::kDeviceList));
  const int index = devices->findText(model);
  // findText gives -1 for an unknown model; that clears the choice, and the model's text is then
  // put in the edit field.
  devices->setCurrentIndex(index);
  if (index < 0) {
    devices->setEditText(model);
  }
  // A cell without an address leaves its field as it was.
  const std::array<std::pair<int, std::optional<std::uint32_t>>, 3> addresses = {
      {{ids::kIpAddress, row.ip}, {ids::kNetmask, row.mask}, {ids::kGateway, row.gateway}}};
  for (const auto& [id, address] : addresses) {
    if (address) {
      static_cast<IpAddressEdit*>(GetDlgItem(id))->setValue(*address);
    }
  }
  return true;
}

void CNETVELLDlg::OnAbout() {
  CAboutDlg about(icon_, this);
  about.DoModal();
}

void CNETVELLDlg::OnCheckNetwork() {
  // Only one check window is open at a time: an existing one is found among the direct children
  // and brought forward.
  auto* check = findChild<NetworkCheckDlg*>(QString(), Qt::FindDirectChildrenOnly);
  if (check == nullptr) {
    check = new NetworkCheckDlg(m_ports.networkCheck, this);
    check->setAttribute(Qt::WA_DeleteOnClose);  // its destructor stops and joins its worker
    addHelpKey(check, ids::kCheckNetworkHelpContext);
  }
  check->show();
  check->raise();
  check->activateWindow();
}

void CNETVELLDlg::OnMenuHelp() { openHelp(ids::kMainHelpContext); }

void CNETVELLDlg::OnHelp() {
  // The window asked for its help context answers with the base plus its template's number.
  openHelp(ids::kHelpContextBase + static_cast<std::uint32_t>(ids::kMainDialog));
}

void CNETVELLDlg::openHelp(std::uint32_t context) {
  if (!m_help.showContext(context)) {
    m_ports.boxes.show("Failed to launch help.", BoxType::Warning);
  }
}

void CNETVELLDlg::OnDestroy() {
  // Help is ended first, then the log's callback is cleared so that nothing calls the verifier
  // while it is reset.
  m_help.quit();
  if (m_ports.verifyingLog != nullptr) {
    m_ports.verifyingLog->setVerify({});
  }
  m_verification.reset();  // stops and joins a search under way
}

void CNETVELLDlg::OnSocketNotify(std::uintptr_t wParam, std::uint32_t lParam) {
  // Does nothing while no manager is attached.
  if (XportManager* manager = m_ports.shared.xportManager; manager != nullptr) {
    manager->onSocketNotification(wParam, lParam);
  }
}

QMenu* CNETVELLDlg::popupAt(int position) const {
  // Null when the menu bar is not built yet or has fewer menus than the position asked for.
  if (m_menu == nullptr || position >= m_menu->actions().size()) {
    return nullptr;
  }
  return m_menu->actions().at(position)->menu();
}

void CNETVELLDlg::OnAdvancedMode() {
  QMenu* program = popupAt(0);
  const auto setCheck = [program](bool checked) {
    // Position 1 is the Advanced Mode item, after Quit, in buildMenu's order.
    if (program != nullptr && program->actions().size() > 1) {
      program->actions().at(1)->setChecked(checked);
    }
  };
  SharedValues& shared = m_ports.shared;
  if (shared.advancedMode) {
    shared.advancedMode = false;
    setCheck(false);
    showAdvancedMode(false);
    return;
  }
  // Read afresh each time, so that an administrator's change applies without a restart. A
  // setting that refuses every keyword says so before anyone types.
  const AdvancedKeyword setting = m_ports.keyword();
  // A non-empty problem means the setting cannot accept a keyword, so the keyword dialog is not
  // shown.
  if (!setting.problem().empty()) {
    m_ports.boxes.show(setting.problem(), BoxType::Warning);
    return;
  }
  CAdvModeDlg keywordDialog(this);
  if (keywordDialog.DoModal() != ids::kOk) {
    return;
  }
  // Only an OK with an accepted keyword turns the mode on; every other path leaves it off and the
  // mark unchecked.
  if (!keywordAccepted(setting, keywordDialog.m_strKeyword)) {
    m_ports.boxes.show("password not correct!", BoxType::Warning);
    return;
  }
  shared.advancedMode = true;
  setCheck(true);
  showAdvancedMode(true);
}

bool CNETVELLDlg::keywordAccepted(const AdvancedKeyword& setting, QString& typed) {
  // Each copy is wiped once the next exists: the QString after the bytes are made, the bytes after
  // the std::string.
  QByteArray bytes = typed.toLocal8Bit();
  wipe(typed);
  std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  wipe(bytes);
  return checkKeywordWhileWaiting(setting, text);  // wipes `text`
}

void CNETVELLDlg::showAdvancedMode(bool on) {
  // Turning the mode on hides the row and shows the banner; turning it off does the reverse.
  for (const int id : kMacRow) {
    GetDlgItem(id)->setVisible(!on);
  }
  GetDlgItem(ids::kBanner)->setVisible(on);
}

void CNETVELLDlg::accept() {
  // OK first saves the form; a failed save or a declined quit keeps the window open.
  if (UpdateData(true) && mayQuit()) {
    done(ids::kOk);
  }
}

void CNETVELLDlg::reject() {
  // Cancel, Esc and the close box all ask mayQuit before the window ends with kCancel.
  if (mayQuit()) {
    done(ids::kCancel);
  }
}

void CNETVELLDlg::keyPressEvent(QKeyEvent* event) {
  // Enter on a push button presses it; from any other control it is IDOK. Esc stays the
  // dialog's: IDCANCEL.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Keypad Enter carries KeypadModifier, so it still counts as plain; any other modifier leaves
  // the key to QDialog.
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (enter && plain) {
    // A focused push button gets the click itself, so Enter never bypasses it to accept.
    if (auto* button = dynamic_cast<QPushButton*>(focusWidget()); button != nullptr) {
      button->click();
    } else {
      accept();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace netvell

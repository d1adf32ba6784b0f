#include "app/linux_quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cerrno>

#include "app/gui_gate.h"

namespace netvell {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end while a QuitSignals lives, else -1; read by the handler.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

void passOn(int signal) {
  const int savedErrno = errno;
  const int descriptor = signalPipe.load();
  if (descriptor >= 0) {
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal that the event loop will read.
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &number, 1);
  }
  errno = savedErrno;
}

// Boxes and dialogs nest at most a few deep; a bound in case one refuses to close.
constexpr int kMostModalWidgets = 8;

}  // namespace

QuitSignals::QuitSignals(std::function<void(int signal)> onSignal) : onSignal_(std::move(onSignal)) {
  if (::pipe2(pipe_.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
    pipe_ = {-1, -1};
    return;
  }
  signalPipe.store(pipe_[1]);
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readSignals(); });
  struct sigaction action {};
  action.sa_handler = passOn;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // other threads' waits go on undisturbed
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
  if (pipe_[0] < 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  signalPipe.store(-1);
  notifier_.reset();  // before its descriptor is closed: the number may be reused
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void QuitSignals::readSignals() {
  std::array<unsigned char, 16> numbers{};
  for (;;) {
    const ssize_t got = ::read(pipe_[0], numbers.data(), numbers.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) onSignal_(numbers[static_cast<std::size_t>(i)]);
  }
}

void closeOnQuitSignal(QWidget& mainWindow, GuiGate& gate) {
  gate.close();
  for (int i = 0; i < kMostModalWidgets && QApplication::activeModalWidget() != nullptr; ++i) {
    QApplication::activeModalWidget()->close();
  }
  if (mainWindow.isVisible()) {
    mainWindow.close();
    return;
  }
  // Not shown yet (a box at start-up came first): closed as soon as its run begins.
  QTimer::singleShot(0, &mainWindow, [&mainWindow, &gate] { closeOnQuitSignal(mainWindow, gate); });
}

}  // namespace netvell

// The floor for the desktop program's start-up: a Qt application that shows one empty modal
// dialog and nothing else, built with the program's flags. scripts/bench.sh starts both the
// same way and times them to the first shown window.
#include <QApplication>
#include <QDialog>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("netvell_bench_bare_dialog"));
  return dialog.exec();
}

// The floor for the desktop program's start-up: a Qt application that shows one empty modal
// dialog and nothing else, built with the program's flags. With "--text" the dialog holds one
// label and one button, the least a real first window shows: that is what brings in the text
// stack (fonts, shaping). bench/startup.sh starts it both ways beside the program and times
// them to the first shown window.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("netvell_bench_bare_dialog"));
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("IP Address")));
    layout->addWidget(new QPushButton(QStringLiteral("OK")));
  }
  return dialog.exec();
}

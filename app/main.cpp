#include <QApplication>
#include <QFileInfo>
#include <cstdlib>

#include "app/deferred_icon_style.h"
#include "app/netvell_app.h"
#include "app/process_lifetimes.h"
#include "link/net/open_file_limit.h"

int main(int argc, char* argv[]) {
  netvell::raiseOpenFileLimit();
  QApplication application(argc, argv);
  // The style chosen for this desktop (or by -style), its standard icons read when first shown.
  QApplication::setStyle(new netvell::DeferredIconStyle(QApplication::style()->name()));
  // The application name, every box's caption, is the program's file name without extension.
  QApplication::setApplicationName(
      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  QApplication::setQuitOnLastWindowClosed(false);
  netvell::theApp.InitInstance();
  netvell::endProcessWithoutDestructors(EXIT_SUCCESS);
}

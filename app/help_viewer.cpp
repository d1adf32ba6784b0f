/*
 * Finds the first existing help file and shows a topic in a browser window that is created on
 * demand and deletes itself when closed, opened at the anchor named by the context number.
 */
#include "app/help_viewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace netvell {

namespace {

QString findHelpFile(const QStringList& candidates) {
  for (const QString& path : candidates) {
    if (QFileInfo(path).isFile()) {
      return path;
    }
  }
  return {};
}

bool holdsTopic(const QString& path, std::uint32_t context) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  // Context 42 looks for the bytes id="42" anywhere in the file; a file without that text has no
  // such topic.
  const QByteArray anchor = "id=\"" + QByteArray::number(context) + "\"";
  return file.readAll().contains(anchor);
}

}  // namespace

bool HelpViewer::showContext(std::uint32_t context) {
  const QString path = findHelpFile(candidates_);
  if (path.isEmpty() || !holdsTopic(path, context)) {
    return false;
  }
  // The QPointer becomes null once the user closes the window (WA_DeleteOnClose), so a new window
  // is made the next time.
  if (window_ == nullptr) {
    window_ = new QTextBrowser;
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" Help"));
    window_->resize(520, 440);
  }
  QUrl topic = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  topic.setFragment(QString::number(context));
  window_->setSource(topic);
  window_->show();
  window_->raise();
  window_->activateWindow();
  return true;
}

// data() is null when no window is open, and deleting null does nothing.
void HelpViewer::quit() { delete window_.data(); }

}  // namespace netvell

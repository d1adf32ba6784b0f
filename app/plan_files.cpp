#include "app/plan_files.h"

#include <QDateTime>
#include <QFileDialog>
#include <QSaveFile>
#include <QStringList>

#include "app/utf8_text.h"

namespace netvell {

bool writeWholeFile(const QString& path, const std::string& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(content.data(), static_cast<qint64>(content.size()));
  return file.commit();
}

frontend::LocalTime localNow() {
  const QDateTime now = QDateTime::currentDateTime();
  return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
}

QString chooseSavePath(QWidget* parent, const QString& title, const QString& suggested,
                       const std::vector<SavedKind>& kinds) {
  QStringList filters;
  for (const SavedKind& kind : kinds) filters << kind.filter;
  filters << QStringLiteral("All files (*)");
  QString chosenFilter = filters.front();
  const QString path = QFileDialog::getSaveFileName(parent, title, suggested, filters.join(QStringLiteral(";;")),
                                                    &chosenFilter);
  if (path.isEmpty()) return path;
  QString extension = kinds.front().extension;
  for (const SavedKind& kind : kinds) {
    if (kind.filter == chosenFilter) extension = kind.extension;
  }
  return fromUtf8Text(frontend::withExtension(utf8Text(path), utf8Text(extension)));
}

}  // namespace netvell

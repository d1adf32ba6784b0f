#include "app/plan_files.h"

#include <QDateTime>
#include <QFileDialog>
#include <QSaveFile>
#include <QStringList>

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
  QFileDialog dialog(parent, title, suggested, filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The dialog adds the extension before it asks about replacing a file: "report" is asked
  // about as the report.json it becomes. A kind chosen gives its own; "All files" the first's.
  const auto suffixOf = [&kinds](const QString& filter) {
    QString extension = kinds.front().extension;
    for (const SavedKind& kind : kinds) {
      if (kind.filter == filter) extension = kind.extension;
    }
    return extension.mid(1);  // without its dot
  };
  dialog.setDefaultSuffix(suffixOf(filters.front()));
  QObject::connect(&dialog, &QFileDialog::filterSelected,
                   [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace netvell

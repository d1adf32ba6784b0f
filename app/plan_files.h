#pragma once

#include <QString>
#include <string>

#include "frontend/file_names.h"

class QWidget;

namespace netvell {

// The commissioning window's files: written whole or not at all, and the names a save offers.

// Writes `content` to `path` through a temporary file; false when it could not.
bool writeWholeFile(const QString& path, const std::string& content);

// The computer's calendar time now, for dated file names.
frontend::LocalTime localNow();

// One kind of file a save offers: "Plans (*.csv)" with ".csv".
struct SavedKind {
  QString filter;
  QString extension;
};

// Asks where to save, offering `suggested` and the kinds (the first is offered first); the
// path chosen, with the chosen kind's extension added where its name has none before the
// dialog asks about replacing the file; empty when the dialog was cancelled.
QString chooseSavePath(QWidget* parent, const QString& title, const QString& suggested,
                       const std::vector<SavedKind>& kinds);

}  // namespace netvell

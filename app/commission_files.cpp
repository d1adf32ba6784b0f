// CommissionWindow's files: plans loaded and saved, reports exported.
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/commission_window.h"
#include "app/copyable_box.h"
#include "app/plan_files.h"
#include "app/plan_table_view.h"
#include "app/utf8_text.h"
#include "commission/text_file.h"
#include "frontend/commission_texts.h"
#include "frontend/plan_run.h"
#include "frontend/plan_sheet.h"
#include "frontend/run_texts.h"

namespace netvell {

// Reads the file as text, asks before replacing unsaved rows, then swaps the whole table for the
// parsed plan and reports what was loaded. It returns false when the file can't be read or the
// user keeps the table. It also returns false when the sheet yields no rows while some cells were
// left unplaced. A file with rows returns true even if some of its cells were not placed.
bool CommissionWindow::loadPlan(const QString& path) {
  // QFile::encodeName turns the path into the byte form the file system expects.
  const commission::TextFile file = commission::readTextFile(QFile::encodeName(path).toStdString());
  if (file.outcome != commission::FileRead::Read) {
    say(frontend::planNotRead(utf8Text(path), commission::textFileReason(file)));
    return false;
  }
  const std::string fileName = utf8Text(QFileInfo(path).fileName());
  // Changes not saved are not replaced without a word.
  if (hasUnsavedChanges()) {
    CopyableBox question(QMessageBox::Question, QCoreApplication::applicationName(),
                         fromUtf8Text(frontend::replaceQuestionText(fileName)), QMessageBox::Yes | QMessageBox::No, this);
    // No is the default button, so pressing Enter alone does not throw the changes away.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) {
      say(frontend::tableKept());
      return false;
    }
  }
  frontend::SheetPlan loaded = frontend::sheetPlan(file.text, fileName);
  const std::size_t rows = loaded.rows.size();
  model_.setRows(std::move(loaded.rows));
  table_->fitColumns();
  // What the cells alone do not tell is said here.
  say(frontend::planLoaded(rows, frontend::invalidRows(model_.plan()), loaded, fileName));
  return loaded.unplaced.empty() || rows != 0;
}

bool CommissionWindow::savePlan(const QString& path) {
  // The whole table is written as CSV. The model is marked saved only after the write succeeds, so
  // a failed save leaves the changes counted as unsaved.
  if (!writeWholeFile(path, commission::planCsv(model_.plan().rows))) {
    say(frontend::planNotSaved(utf8Text(path)));
    return false;
  }
  model_.markSaved();
  say(frontend::planSaved(utf8Text(path)));
  return true;
}

bool CommissionWindow::exportReport(const QString& path) {
  // The adapter of the last check or run; before any, the one chosen.
  const std::optional<AdapterChoice> chosen =
      runs_.lastAdapter().empty() && adapterList_->currentIndex() >= 0
          ? std::optional<AdapterChoice>(adapters_[static_cast<std::size_t>(adapterList_->currentIndex())])
          : std::nullopt;
  // The format comes from the path's extension. The report is built from the last run, the adapter
  // name, the plan rows and their outcomes.
  const std::string report = frontend::reportText(frontend::reportFormatOf(utf8Text(path)), runs_.lastRun(),
                                                  chosen ? chosen->friendlyName : runs_.lastAdapter(), model_.plan().rows,
                                                  model_.outcomes());
  if (!writeWholeFile(path, report)) {
    say(frontend::reportNotWritten(utf8Text(path)));
    return false;
  }
  say(frontend::reportWritten(utf8Text(path)));
  return true;
}

void CommissionWindow::onLoadPlan() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load plan"), {},
                                                    QStringLiteral("Plans (*.csv);;All files (*)"));
  // An empty path means the dialog was cancelled, and nothing is loaded.
  if (!path.isEmpty()) loadPlan(path);
}

void CommissionWindow::onSavePlan() {
  const QString path = chooseSavePath(this, QStringLiteral("Save plan"),
                                      fromUtf8Text(frontend::suggestedPlanName(localNow())),
                                      {{QStringLiteral("Plans (*.csv)"), QStringLiteral(".csv")}});
  if (!path.isEmpty()) savePlan(path);
}

void CommissionWindow::onExportReport() {
  const QString path = chooseSavePath(this, QStringLiteral("Export report"),
                                      fromUtf8Text(frontend::suggestedReportName(localNow())),
                                      {{QStringLiteral("JSON reports (*.json)"), QStringLiteral(".json")},
                                       {QStringLiteral("CSV reports (*.csv)"), QStringLiteral(".csv")}});
  if (!path.isEmpty()) exportReport(path);
}

}  // namespace netvell

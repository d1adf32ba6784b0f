#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <vector>

#include "commission/history_store.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace netvell {

class HistoryTableModel;

// Program > History…: every assignment the history holds, one row per device and run (time,
// user, adapter, model, MAC-ID, from, to, outcome, verification), narrowed by a filter of a
// MAC-ID or any text, and the rows shown exported as CSV. Non-modal; it reads the history when
// it opens and on Refresh.
//
// Threads: the GUI thread only.
class HistoryWindow final : public QWidget {
 public:
  HistoryWindow(commission::HistoryStore& history, QWidget* parent = nullptr);
  ~HistoryWindow() override;

  // Reads the history afresh, keeping the filter.
  void reload();
  // The rows shown, as CSV; false (said in the window) when the file could not be written.
  bool exportCsv(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyFilter();
  void sayCounts();
  void onExport();
  void say(const QString& text);

  commission::HistoryStore& history_;
  HistoryTableModel* model_;
  QString readProblem_;  // what reading the history had to say, beside the counts
  QLineEdit* filter_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace netvell

#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/commission_job.h"
#include "commission/history_store.h"
#include "frontend/history_reading.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace netvell {

class HistoryTableModel;

// Program > History…: every assignment the history holds, one row per device and run (time,
// user, adapter, model, MAC-ID, from, to, outcome, verification), narrowed by a filter of a
// MAC-ID or any text, and the rows shown exported as CSV. Non-modal; it reads the history when
// it opens and on Refresh, on a thread of its own: a long history never stalls the program.
//
// Threads: every member runs on the GUI thread; the read runs on the job's and hands the
// entries back through its gate.
class HistoryWindow final : public QWidget {
 public:
  HistoryWindow(commission::HistoryStore& history, QWidget* parent = nullptr);
  ~HistoryWindow() override;

  // Reads the history afresh, keeping the filter; the rows come once it has been read.
  void reload();
  bool reading() const { return reading_.reading(); }
  // The rows shown, as CSV; false (said in the window) when the file could not be written.
  bool exportCsv(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showRead(commission::HistoryFile read);
  void applyFilter();
  void sayCounts();
  void onExport();
  void say(const QString& text);

  commission::HistoryStore& history_;
  HistoryTableModel* model_;
  std::string readNote_;  // what reading the history had to say, beside the counts
  QLineEdit* filter_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* status_ = nullptr;
  // Runs on job_, declared before it: the job is joined before the reading goes.
  frontend::HistoryReading reading_{history_, job_, [this](commission::HistoryFile read) { showRead(std::move(read)); }};
  // Declared last, so joined first, before anything its posts reach.
  CommissionJob job_;
};

}  // namespace netvell

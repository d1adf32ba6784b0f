#pragma once

#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <cstdint>

namespace netvell {

// The program's help: an HTML file whose topics are anchors named by their context number,
// shown in a window of the program's own. The first of the candidate paths that exists is
// the help file.
class HelpViewer {
 public:
  explicit HelpViewer(QStringList candidates) : candidates_(std::move(candidates)) {}
  ~HelpViewer() { quit(); }
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  // HELP_CONTEXT: shows the topic; false when there is no help file or no such topic in it.
  bool showContext(std::uint32_t context);
  // HELP_QUIT: closes the help window, if one is open.
  void quit();

  QTextBrowser* window() const { return window_; }

 private:
  QStringList candidates_;
  QPointer<QTextBrowser> window_;
};

}  // namespace netvell

#pragma once

#include <QString>

class QWidget;

namespace netvell {

// Says at a field why what was just typed into it was not taken: a tip right below the field,
// and the system's beep. GUI thread only.
void showFieldNote(QWidget* field, const QString& text);

}  // namespace netvell

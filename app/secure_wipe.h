#pragma once

#include <QByteArray>
#include <QString>

namespace netvell {

// Overwrites the text's own characters with zeros, then empties it. Writes through a
// volatile pointer, so that they are not left out as dead stores.
void wipe(QString& text);
void wipe(QByteArray& bytes);

}  // namespace netvell

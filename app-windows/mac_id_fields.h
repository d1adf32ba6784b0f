#pragma once

#include <windows.h>

namespace netvell {

// The six MAC-ID octet edits (1002 to 1007) of `dialog` type as frontend/mac_id_form decides:
// hexadecimal digits only, in upper case; a digit at the end of a full field goes on into the
// next; '-' or ':' after two digits moves on. A refused character is said in a balloon tip at
// the field (a beep where the system shows none). A whole MAC-ID pasted into any of them fills
// all six; other pasted text is typed. Called once, from WM_INITDIALOG.
void typeMacIdFieldsAsDecided(HWND dialog);

// Fills the six fields from a whole MAC-ID text ("00-20-4A-12-34-56" or with ':'); false, and
// nothing changed, for any other text.
bool putMacId(HWND dialog, const char* text);

}  // namespace netvell

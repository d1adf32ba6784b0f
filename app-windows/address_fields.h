#pragma once

#include <windows.h>

namespace netvell {

// The system's IP address control (SysIPAddress32) typing as frontend/address_field decides,
// as the Linux program's does: digits only; a digit that would make a field read above 255 is
// refused and said, never changed into 255; a third digit moves on to the next field; a dot
// moves on from a field typed into, and right after such a move it is taken as the move
// itself. So a dotted address typed from the first field gives exactly that address, whatever
// the fields held. Called once per control, from WM_INITDIALOG; the control keeps its state.
void typeAddressAsDecided(HWND addressControl);

}  // namespace netvell

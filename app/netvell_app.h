#pragma once

namespace netvell {

// The application object: runs the program from start to end as one modal main window.
class CNETVELLApp {
 public:
  // Start-up, the main window's modal run and the end; always false, which ends the program.
  bool InitInstance();
};

// The one application object.
extern CNETVELLApp theApp;

}  // namespace netvell

// The program's entry point.
#include "app/main_app.h"

wxIMPLEMENT_APP(CMainApp);

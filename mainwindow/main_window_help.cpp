// Printing, help pages, the update check command and the About box.
#include "mainwindow/main_window.h"

void CMainWindow::OnPrint(wxCommandEvent&) {}
void CMainWindow::OnHelpContents(wxCommandEvent&) {}
void CMainWindow::OnHelpIndex(wxCommandEvent&) {}
void CMainWindow::OnCheckForUpdates(wxCommandEvent&) {}
void CMainWindow::OnAbout(wxCommandEvent&) {}

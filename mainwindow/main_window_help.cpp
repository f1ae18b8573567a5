// Printing, help pages, the update check command and the About box.
#include "mainwindow/main_window.h"

#include "update/update_manager.h"

void CMainWindow::OnPrint(wxCommandEvent&) {}
void CMainWindow::OnHelpContents(wxCommandEvent&) {}
void CMainWindow::OnHelpIndex(wxCommandEvent&) {}
void CMainWindow::OnCheckForUpdates(wxCommandEvent&)
{
    (new CUpdateManager(this))->Start(true);
}
void CMainWindow::OnAbout(wxCommandEvent&) {}

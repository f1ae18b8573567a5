// Find and replace: the modeless dialogs and the search of the current document.
#include "mainwindow/main_window.h"

void CMainWindow::OnFind(wxCommandEvent&) {}
void CMainWindow::OnReplace(wxCommandEvent&) {}
void CMainWindow::OnFindDialogFind(wxFindDialogEvent&) {}
void CMainWindow::OnFindDialogNext(wxFindDialogEvent&) {}
void CMainWindow::OnFindDialogReplace(wxFindDialogEvent&) {}
void CMainWindow::OnFindDialogReplaceAll(wxFindDialogEvent&) {}
bool CMainWindow::FindInDocument(wxFindDialogEvent&, const wxString&) { return false; }

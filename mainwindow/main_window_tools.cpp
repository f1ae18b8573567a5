// Speech and the Script Manager command.
#include "mainwindow/main_window.h"

bool CMainWindow::LoadSpeechLibrary()
{
    return false;
}

void CMainWindow::SpeakText(const wxString&) {}
void CMainWindow::OnSpeakText(wxCommandEvent&) {}
void CMainWindow::OnStopSpeaking(wxCommandEvent&) {}
void CMainWindow::OnScriptManager(wxCommandEvent&)
{
    m_engine.ShowManager();
}

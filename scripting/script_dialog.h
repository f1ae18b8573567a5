// The Script Manager: the installed scripts with their settings and removal,
// and the repository's pages for browsing, searching and installing scripts.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/dialog.h>

#include "scripting/repository_pages.h"

class CScriptEngine;
class wxButton;
class wxChoice;
class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxBookCtrlEvent;
class wxNotebook;
class wxTextCtrl;

class CScriptDialog : public wxDialog
{
public:
    // Shows `engine`'s scripts and hands it the links the user follows.
    CScriptDialog(wxWindow* parent, CScriptEngine& engine);
    ~CScriptDialog() override;

    wxHtmlWindow* GetInstalledWindow() const { return m_installedHtml; }
    wxHtmlWindow* GetDownloadWindow() const { return m_downloadHtml; }
    wxNotebook* GetNotebook() const { return m_notebook; }

    static const long ID_NOTEBOOK1;
    static const long ID_PANEL1;
    static const long ID_STATICTEXT1;
    static const long ID_HTMLWINDOW1;
    static const long ID_PANEL2;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT3;
    static const long ID_TEXTCTRL1;
    static const long ID_BUTTON1;
    static const long ID_HTMLWINDOW2;

private:
    void OnLinkClicked(wxHtmlLinkEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnSearch(wxCommandEvent& event);

    CScriptEngine& m_engine;
    wxNotebook* m_notebook;
    wxHtmlWindow* m_installedHtml;
    wxChoice* m_categoryChoice;
    wxTextCtrl* m_searchText;
    wxButton* m_searchButton;
    CRepositoryHtmlWindow* m_downloadHtml;

    wxDECLARE_EVENT_TABLE();
};

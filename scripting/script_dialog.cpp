// The Script Manager dialog: layout and the three handlers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/script_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "scripting/page_links.h"
#include "scripting/repository_pages.h"
#include "scripting/script_engine.h"
#include "scripting/script_repository.h"

namespace
{

// Builds a two-page dialog for scripts and turns what the user does in it into engine calls or
// repository page loads. The constructor fills both pages first and sizes the notebook from them
// afterwards. Events from the child windows climb to the dialog, where a page change loads the
// repository's home page, the button loads search results, and a followed link is split into an
// action and a number. Links from both HTML windows reach the same handler, which tells them apart
// by window ID.
const char* const kWaitingPage =
    "<html>\n<body>\n<center>\n<br><br><br><br><br><span color='#999'><i><b>Please "
    "wait...</b><br>Downloading list of scripts...</i></span>\n</center>\n</body>\n</html>";

// The text goes into the markup as it stands, so the caller must escape it first; a raw "<" would
// be read as the start of a tag.
wxString SearchingPage(const wxString& escapedText)
{
    return "<html>\n<body>\n<center>\n<br><br><br><br><br><span color='#999'><i><b>Please "
           "wait...</b><br>Searching for scripts that<br>contain <b>'" +
           escapedText + "'</b>...</i></span>\n</center>\n</body>\n</html>";
}

} // namespace

const long CScriptDialog::ID_NOTEBOOK1 = wxNewId();
const long CScriptDialog::ID_PANEL1 = wxNewId();
const long CScriptDialog::ID_STATICTEXT1 = wxNewId();
const long CScriptDialog::ID_HTMLWINDOW1 = wxNewId();
const long CScriptDialog::ID_PANEL2 = wxNewId();
const long CScriptDialog::ID_STATICTEXT2 = wxNewId();
const long CScriptDialog::ID_CHOICE1 = wxNewId();
const long CScriptDialog::ID_STATICTEXT3 = wxNewId();
const long CScriptDialog::ID_TEXTCTRL1 = wxNewId();
const long CScriptDialog::ID_BUTTON1 = wxNewId();
const long CScriptDialog::ID_HTMLWINDOW2 = wxNewId();

// The entries match wxID_ANY, so a handler that cares which window sent an event has to compare
// the ID itself.
wxBEGIN_EVENT_TABLE(CScriptDialog, wxDialog)
    EVT_HTML_LINK_CLICKED(wxID_ANY, CScriptDialog::OnLinkClicked)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, CScriptDialog::OnPageChanged)
    EVT_BUTTON(wxID_ANY, CScriptDialog::OnSearch)
wxEND_EVENT_TABLE()

CScriptDialog::CScriptDialog(wxWindow* parent, CScriptEngine& engine)
    : m_engine(engine)
{
    // The base class was default-constructed, so there is no window until Create runs; it must
    // come before any child that takes this dialog as its parent.
    Create(parent, wxID_ANY, "Script Manager:", wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "wxID_ANY");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, ID_NOTEBOOK1, wxDefaultPosition, wxSize(484, 296), 0,
                                "ID_NOTEBOOK1");

    auto* installedPanel = new wxPanel(m_notebook, ID_PANEL1, wxDefaultPosition, wxDefaultSize,
                                       wxTAB_TRAVERSAL, "ID_PANEL1");
    auto* installedSizer = new wxBoxSizer(wxVERTICAL);
    installedSizer->Add(new wxStaticText(installedPanel, ID_STATICTEXT1,
                                         "The following scripts are currently installed:",
                                         wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT1"),
                        0, wxALL, 5);
    // The page's sizer gives it its size only once the page is laid out; the
    // first layout of the dialog would find it 1 pixel square, too small for
    // its scroll bars. It starts as large as the other page's window.
    m_installedHtml = new wxHtmlWindow(installedPanel, ID_HTMLWINDOW1, wxDefaultPosition,
                                       wxSize(466, 55), wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER,
                                       "ID_HTMLWINDOW1");
    installedSizer->Add(m_installedHtml, 1, wxALL | wxEXPAND, 5);
    installedPanel->SetSizer(installedSizer);

    auto* downloadPanel = new wxPanel(m_notebook, ID_PANEL2, wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL, "ID_PANEL2");
    auto* downloadSizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* categoryGroup = new wxBoxSizer(wxHORIZONTAL);
    categoryGroup->Add(new wxStaticText(downloadPanel, ID_STATICTEXT2, "Category:",
                                        wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT2"),
                       0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_categoryChoice = new wxChoice(downloadPanel, ID_CHOICE1, wxDefaultPosition, wxDefaultSize,
                                    0, nullptr, 0, wxDefaultValidator, "ID_CHOICE1");
    // The labels double as the category OnSearch passes to RepositorySearchAddress, so rewording
    // one changes the search too. "All" has to stay first to be the entry selected below.
    for (const char* category : {"All", "Miscellaneous", "Programming", "Search"})
        m_categoryChoice->Append(category);
    // Without a selection, GetStringSelection would give OnSearch an empty category until the user
    // picked one.
    m_categoryChoice->SetSelection(0);
    categoryGroup->Add(m_categoryChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(categoryGroup, 0, wxALIGN_CENTER_VERTICAL, 0);
    auto* searchGroup = new wxBoxSizer(wxHORIZONTAL);
    searchGroup->Add(new wxStaticText(downloadPanel, ID_STATICTEXT3, "Search:", wxDefaultPosition,
                                      wxDefaultSize, 0, "ID_STATICTEXT3"),
                     0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_searchText = new wxTextCtrl(downloadPanel, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "ID_TEXTCTRL1");
    // Room for a couple of words whatever the font: with larger fonts the
    // row is wider than the first size of the notebook, which then grows
    // (below) instead of squeezing the field to nothing.
    m_searchText->SetMinSize(m_searchText->GetSizeFromTextSize(m_searchText->GetTextExtent("script names").x));
    searchGroup->Add(m_searchText, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_searchButton = new wxButton(downloadPanel, ID_BUTTON1, "Go", wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "ID_BUTTON1");
    searchGroup->Add(m_searchButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Proportion 1 here against 0 for the category group gives spare width to the search field
    // alone.
    row->Add(searchGroup, 1, wxALIGN_CENTER_VERTICAL, 0);
    downloadSizer->Add(row, 0, wxEXPAND, 0);
    m_downloadHtml = new CRepositoryHtmlWindow(downloadPanel, ID_HTMLWINDOW2, wxDefaultPosition,
                                               wxSize(466, 55),
                                               wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER,
                                               "ID_HTMLWINDOW2");
    m_downloadHtml->SetPage(kWaitingPage);
    downloadSizer->Add(m_downloadHtml, 1, wxALL | wxEXPAND, 5);
    downloadPanel->SetSizer(downloadSizer);

    EnableLinkKeys(m_installedHtml);
    EnableLinkKeys(m_downloadHtml);

    // The order fixes the page indexes: OnPageChanged takes 0 to be the installed scripts.
    m_notebook->AddPage(installedPanel, "Installed Scripts", false);
    m_notebook->AddPage(downloadPanel, "Download Scripts", false);
    // The larger width and the larger height are taken separately: pages needing 300x90 and 520x85
    // give 520x90, enough for both.
    wxSize pages = installedSizer->GetMinSize();
    pages.IncTo(downloadSizer->GetMinSize());
    wxSize notebook = m_notebook->GetMinSize();
    // CalcSizeFromPage adds the room for tabs and borders. IncTo only enlarges, so a minimum the
    // notebook already has is kept.
    notebook.IncTo(m_notebook->CalcSizeFromPage(pages));
    m_notebook->SetMinSize(notebook);
    sizer->Add(m_notebook, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    sizer->Fit(this);
    // Makes the fitted size the dialog's minimum, so the notebook's own minimum must be set before
    // this.
    sizer->SetSizeHints(this);

    // The dialog has no Cancel button for the toolkit to press on Escape:
    // Escape closes it as its close box does, wherever the keys are.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Escape with a modifier goes on like any other key. Without Skip, the controls would
        // never get the keys typed into them.
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            Close();
        else
            event.Skip();
    });
}

// The child windows belong to their parents, which destroy them, so the raw pointers need no
// delete here.
CScriptDialog::~CScriptDialog() = default;

void CScriptDialog::OnPageChanged(wxBookCtrlEvent& event)
{
    // An old selection of -1 is the notebook getting its first page, not a switch by the user.
    // Going from 0 to 1 loads; going back from 1 to 0 does not.
    if (event.GetOldSelection() == -1 || event.GetSelection() == 0)
        return;
    m_downloadHtml->LoadRepositoryPage(RepositoryHomeAddress());
}

void CScriptDialog::OnSearch(wxCommandEvent& event)
{
    // Skip passes other buttons on to wxDialog's own handling, which would otherwise not see them.
    if (event.GetId() != ID_BUTTON1)
    {
        event.Skip();
        return;
    }
    const wxString category = m_categoryChoice->GetStringSelection();
    // Only the text shown in the notice is escaped for HTML; the address below is built from the
    // text as typed.
    m_downloadHtml->SetPage(SearchingPage(EscapeSearchText(m_searchText->GetValue())));
    m_downloadHtml->LoadRepositoryPage(RepositorySearchAddress(category, m_searchText->GetValue()));
}

void CScriptDialog::OnLinkClicked(wxHtmlLinkEvent& event)
{
    const wxString link = event.GetLinkInfo().GetHref();
    // A link such as "settings/3" gives the action "settings" and the number 3. One without a
    // slash is used whole for both parts.
    const wxString action = link.BeforeFirst('/');
    long number = 0;
    // A last part that is no whole number, as in "download/abc", counts as 0.
    if (!link.AfterLast('/').ToLong(&number))
        number = 0;

    if (event.GetId() == ID_HTMLWINDOW1)
    {
        if (action == "settings")
        {
            m_engine.ConfigureScript(static_cast<int>(number));
        }
        else if (wxMessageBox("Are you sure you want to remove this script?", "Confirm",
                              wxYES_NO) == wxYES)
        {
            m_engine.RemoveScript(static_cast<int>(number));
            // EndModal is valid only while the dialog runs through ShowModal. Nothing here
            // rewrites the installed page, so closing keeps the user from following links listed
            // before the removal.
            EndModal(0);
        }
    }
    else if (event.GetId() == ID_HTMLWINDOW2)
    {
        if (action == "download")
            m_engine.DownloadScript(static_cast<int>(number));
        else
            wxMessageBox("This operation is not supported on this version of Scribbix.",
                         "Message", wxOK);
    }
}

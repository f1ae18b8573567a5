// The Help menu: the manual's pages, the update check command and the About box.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <wx/aboutdlg.h>
#include <wx/filesys.h>
#include <wx/generic/aboutdlgg.h>

#include "resources/pictures.h"
#include "settings/data_folders.h"
#include "update/update_manager.h"
#include "vendorclient/browser.h"
#include "vendorclient/vendor_server.h"

void CMainWindow::OnHelpContents(wxCommandEvent&)
{
    ShowHelpPage("contents.html");
}

void CMainWindow::OnHelpIndex(wxCommandEvent&)
{
    ShowHelpPage("index.html");
}

void CMainWindow::ShowHelpPage(const wxString& page)
{
    // A file address, so that a folder name with spaces or "#" reaches the
    // browser intact.
    const wxString address = wxFileSystem::FileNameToURL(wxFileName(GetHelpPagePath(page)));
    LaunchBrowser(address);
}

void CMainWindow::OnCheckForUpdates(wxCommandEvent&)
{
    CUpdateManager(this).Start(true);
}

void CMainWindow::OnAbout(wxCommandEvent&)
{
    wxAboutDialogInfo info;
    info.SetName("Scribbix");
    info.SetVersion(SCRIBBIX_VERSION_SHORT);
    info.SetCopyright("Copyright (C) 2026 The Scribbix developers\n\n");
    const wxString site = VendorSiteAddress("/software/scribbix/");
    info.SetWebSite(site, site);
    wxIcon icon;
    // The box takes one bitmap: the one drawn for this window's scale.
    icon.CopyFromBitmap(GetPictureBundle(Picture::AboutIcon).GetBitmapFor(this));
    info.SetIcon(icon);
    // The toolkit's generic About dialog, shown modally: wxAboutBox would pick
    // the desktop's own box, which GTK shows without waiting for it.
    wxGenericAboutDialog dialog(info, this);
    dialog.ShowModal();
}

// What the user sees of storage: the dialogs that pick a document, each
// handing back a stream bound to it, and the message boxes, prompts and
// busy notice through which streams speak.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <wx/string.h>

#include "storage/stream.h"

class wxWindow;

// Message boxes, the toolkit's prompts and the busy notice.
CStreamUser& DialogStreamUser();

// The local file to open, or null when the dialog was cancelled.
std::unique_ptr<CStream> ChooseFileToOpen(wxWindow* parent);
// The path to save under; empty when the dialog was cancelled.
wxString ChooseFileToSave(wxWindow* parent);
// The document on a server: an HTTP address, or an FTP file picked in the
// browser (already downloaded). Null when cancelled or out of reach (the
// user was told).
std::unique_ptr<CStream> ChooseRemoteDocument(wxWindow* parent, CStreamUser& user);

// What the main window does with a stream, for the tests of the streams
// with their dialogs and an editor in a frame: a load fills the editor, a
// save reads it and clears its modified flag on success.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <wx/string.h>

#include "storage/stream.h"

class CCustomTextCtrl;
class wxWindow;

// Loads what a chooser picked into `editor`; false for nothing chosen or a
// stream the tab would drop. The stream is kept in `kept` when given.
bool OpenChosen(std::unique_ptr<CStream> chosen, CCustomTextCtrl* editor,
                std::unique_ptr<CStream>* kept = nullptr);
// Open Remote File's chooser, then the load.
bool OpenRemote(wxWindow* parent, CCustomTextCtrl* editor, std::unique_ptr<CStream>* kept = nullptr);
bool OpenAt(CStream& stream, const wxString& location, CCustomTextCtrl* editor);
bool SaveFrom(CStream& stream, CCustomTextCtrl* editor);
bool SaveAsAt(CStream& stream, const wxString& location, CCustomTextCtrl* editor);
// Save As: the save dialog, then the stream's SaveAs.
bool SaveAsChosen(CStream& stream, wxWindow* parent, CCustomTextCtrl* editor);

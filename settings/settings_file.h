// The settings file: home folder + "/scribbix.conf", key=value lines.
// Read by byte-order mark (UTF-8 without one); written as UTF-8 without a
// mark, CR LF after every line, every line kept in order, all at once.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <wx/fileconf.h>
#include <wx/string.h>

// wxGetHomeDir() followed by "/scribbix.conf".
wxString GetSettingsPath();

// Builds a store from the file; a file that cannot be read gives an empty
// store (the failure goes to the toolkit's log) and `readable` false.
std::unique_ptr<wxFileConfig> ReadSettings(const wxString& path, bool* readable = nullptr);

// A switch of the store: a decimal integer, any non-zero one meaning on. A
// key that is absent or holds anything else gives `defaultValue`, without a
// word to the user.
bool ReadSwitch(const wxConfigBase& config, const wxString& key, bool defaultValue);

// Writes every line of the store to the file. On failure the old file is
// left exactly as it was, the toolkit's log says why, and the result is false.
bool WriteSettings(wxFileConfig& config, const wxString& path);

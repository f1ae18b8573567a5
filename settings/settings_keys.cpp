// Reading and writing the switches of the settings store.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_keys.h"

#include <wx/config.h>

#include "settings/settings_file.h"

bool ReadSwitch(const wxConfigBase& config, const CSwitchKey& key)
{
    return ReadSwitch(config, key.m_name, key.m_default);
}

void WriteSwitch(wxConfigBase& config, const CSwitchKey& key, bool on)
{
    config.Write(key.m_name, on ? 1L : 0L);
}

// Every key of the settings store with its default: the one place that names
// them. The switches are stored as the decimal integers 1 and 0.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class wxConfigBase;

// One switch of the store.
struct CSwitchKey
{
    const char* m_name;
    bool m_default; // when the key is absent or holds no decimal integer
};

inline constexpr CSwitchKey kWordWrapKey{"WordWrap", false};
inline constexpr CSwitchKey kAutoIndentKey{"AutoIndent", false};
inline constexpr CSwitchKey kLineNumberingKey{"LineNumbering", false};
inline constexpr CSwitchKey kAutoUpdateKey{"AutoUpdate", true};
inline constexpr CSwitchKey kTextLabelsKey{"TextLabels", false};

// All five, in the order the Options dialog shows them.
inline constexpr const CSwitchKey* kSwitchKeys[] = {&kWordWrapKey, &kAutoIndentKey, &kLineNumberingKey,
                                                    &kAutoUpdateKey, &kTextLabelsKey};

// The recent-file list, most recent first, under the keys "file1" to
// "file9": the names the toolkit's recent-file list loads and saves.
inline constexpr int kRecentFileCount = 9;

// The switch's value in the store, or its default.
bool ReadSwitch(const wxConfigBase& config, const CSwitchKey& key);
// Stores the switch as 1 or 0.
void WriteSwitch(wxConfigBase& config, const CSwitchKey& key, bool on);

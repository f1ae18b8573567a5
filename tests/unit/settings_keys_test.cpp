// The settings keys: what each switch reads from a settings file, with its
// default where the file says nothing usable, and what a write stores.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include "settings/settings_keys.h"

namespace
{

// The stream is needed only while the constructor parses it, so it may be local. The return builds
// the store directly in the caller's variable, as wxFileConfig cannot be copied.
wxFileConfig StoreOf(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    return wxFileConfig(in);
}

} // namespace

TEST(SettingsKeys, SwitchesReadFromAFileWithTheirDefaults)
{
    struct Case
    {
        const char* file;
        bool wordWrap, autoIndent, lineNumbering, autoUpdate, textLabels;
        const char* why;
    };
    // The second row gives each switch the opposite of its default in the first, so a key that is
    // not read at all shows up there.
    const Case cases[] = {
        {"", false, false, false, true, false, "first start: only the update check is on"},
        {"WordWrap=1\r\nAutoIndent=1\r\nLineNumbering=1\r\nAutoUpdate=0\r\nTextLabels=1\r\n",
         true, true, true, false, true, "every switch turned over"},
        {"AutoUpdate=never\r\nTextLabels=\r\nWordWrap=2\r\n", true, false, false, true, false,
         "a word or nothing gives the default; any non-zero number is on"},
        {"[Group]\r\nWordWrap=1\r\n", false, false, false, true, false,
         "keys live at the top level, not in a group"},
    };
    for (const Case& c : cases)
    {
        const wxFileConfig store = StoreOf(c.file);
        EXPECT_EQ(c.wordWrap, ReadSwitch(store, kWordWrapKey)) << c.why;
        EXPECT_EQ(c.autoIndent, ReadSwitch(store, kAutoIndentKey)) << c.why;
        EXPECT_EQ(c.lineNumbering, ReadSwitch(store, kLineNumberingKey)) << c.why;
        EXPECT_EQ(c.autoUpdate, ReadSwitch(store, kAutoUpdateKey)) << c.why;
        EXPECT_EQ(c.textLabels, ReadSwitch(store, kTextLabelsKey)) << c.why;
    }
}

TEST(SettingsKeys, WrittenSwitchesAreOneOrZero)
{
    // Starts with a word in AutoUpdate, so writing must also replace a value that ReadSwitch
    // cannot use.
    wxFileConfig store = StoreOf("AutoUpdate=yes\r\n");
    for (const CSwitchKey* key : kSwitchKeys)
    {
        // The second pass overwrites the 1 of the first, so replacing a stored value is checked
        // for each key.
        for (bool on : {true, false})
        {
            WriteSwitch(store, *key, on);
            // Read as text, since ReadSwitch would also accept 2 as on. The empty fallback matches
            // neither digit and exposes a missing key.
            EXPECT_EQ(on ? "1" : "0", store.Read(key->m_name, "")) << key->m_name;
            EXPECT_EQ(on, ReadSwitch(store, *key)) << key->m_name;
        }
    }
}

// A script host without a main window: a document and a selection in
// memory, a Scripts menu of its own and a record of what scripts asked of it,
// so the engine can be tested on its own.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/accel.h>
#include <wx/menu.h>

#include "scripting/script_host.h"

class FakeScriptHost : public CScriptHost
{
public:
    // The first item of the Scripts menu, as the window's Script Manager command.
    static constexpr int kManagerId = 100;

    FakeScriptHost() { m_menu.Append(kManagerId, "&Script Manager..."); }
    virtual ~FakeScriptHost() = default;

    std::string GetDocumentText() override { return m_text.utf8_string(); }
    void SetDocumentText(const std::string& text) override
    {
        m_editDepths.push_back(m_editDepth);
        m_text = wxString::FromUTF8(text.data(), text.size());
        m_start = m_end = 0;
    }
    wxString GetSelectionText() override { return m_text.Mid(size_t(m_start), size_t(m_end - m_start)); }
    void SetSelectionText(const wxString& text) override
    {
        m_editDepths.push_back(m_editDepth);
        m_text = m_text.Left(size_t(m_start)) + text + m_text.Mid(size_t(m_end));
    }
    void GetSelection(long* start, long* end) override
    {
        *start = m_start;
        *end = m_end;
    }
    void SetSelection(long start, long end) override
    {
        const long last = long(m_text.length());
        m_start = start < 0 ? 0 : std::min(start, last);
        m_end = end < 0 ? last : std::min(end, last);
        if (m_end < m_start)
            std::swap(m_start, m_end);
    }

    void BeginScriptEdit() override { ++m_editDepth; }
    void EndScriptEdit() override { --m_editDepth; }
    void SpeakText(const wxString& text) override { m_spoken.push_back(text.utf8_string()); }
    wxWindow* GetParentWindow() override { return nullptr; }
    wxMenu* GetScriptsMenu() override { return &m_menu; }
    void AddScriptMenuItem(wxMenu* menu, int id, const wxString& label) override
    {
        menu->Append(id, label, "Perform script action");
    }
    wxString CommandWithKey(const wxAcceleratorEntry& key) override
    {
        const auto found = m_keys.find(key.ToString().utf8_string());
        return found == m_keys.end() ? wxString() : wxString::FromUTF8(found->second);
    }

    wxString m_text;
    long m_start = 0;
    long m_end = 0;
    std::vector<std::string> m_spoken;
    int m_editDepth = 0; // script commands running now
    std::vector<int> m_editDepths; // m_editDepth at each change of the document
    // The host's own commands by their key ("Ctrl+S" -> "Save").
    std::map<std::string, std::string> m_keys;
    wxMenu m_menu;
};

// The "scribbix" module scripts import: messages, prompts, speech, the
// current document and the script's own items in the Scripts menu. The only
// scripting file that reaches into the main window.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/host_module.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"

wxMenu* s_scriptsMenu = nullptr;
std::vector<PyObject*> s_menuCallbacks;

namespace
{

bool s_separatorAdded = false;
int s_nextMenuId = ID_SCRIPT_MENU_FIRST;
// The recent files start at ID_RECENT_FIRST; a script item there would take
// their commands over.
const int kLastScriptMenuId = ID_RECENT_FIRST - 1;

PyObject* ToPython(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Py_BuildValue("s#", utf8.data(), Py_ssize_t(utf8.length()));
}

PyObject* DisplayMessage(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s:DisplayMessage", &text))
        return nullptr;
    wxMessageBox(wxString::FromUTF8(text), "Script Message:", wxOK | wxICON_INFORMATION);
    Py_RETURN_NONE;
}

PyObject* Prompt(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s:Prompt", &text))
        return nullptr;
    const wxString answer = wxGetTextFromUser(wxString::FromUTF8(text), "Script Prompt:", "", nullptr,
                                              wxDefaultCoord, wxDefaultCoord, true);
    if (answer.empty())
        Py_RETURN_NONE;
    return ToPython(answer);
}

PyObject* GetScribbixVersion(PyObject*, PyObject*)
{
    return Py_BuildValue("s", "1.2.0.0");
}

PyObject* GetOperatingSystem(PyObject*, PyObject*)
{
#ifdef __WINDOWS__
    return Py_BuildValue("s", "Windows");
#else
    return Py_BuildValue("s", "Linux");
#endif
}

// The functions that hand one text to the main window: `format` names the
// function for the interpreter's argument error.
template <typename Apply>
PyObject* PassText(PyObject* args, const char* format, Apply apply)
{
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, format, &text))
        return nullptr;
    if (s_mainWindow)
        apply(*s_mainWindow, wxString::FromUTF8(text));
    Py_RETURN_NONE;
}

PyObject* SpeakText(PyObject*, PyObject* args)
{
    return PassText(args, "s:SpeakText",
                    [](CMainWindow& window, const wxString& text) { window.SpeakText(text); });
}

// The menu a label path leads to, creating the submenus it names; null when
// a segment names an item that is not a submenu, which is found before any
// submenu is made. `label` is left holding the last segment.
wxMenu* MenuForPath(wxString* label)
{
    wxMenu* menu = s_scriptsMenu;
    wxString rest = *label;
    while (rest.Contains("/"))
    {
        const wxString head = rest.BeforeFirst('/');
        rest = rest.AfterFirst('/');
        // The toolkit's label search also looks inside submenus, so "B/y"
        // finds the B already made by "A/B/x".
        const int id = menu->FindItem(head);
        if (id == wxNOT_FOUND)
        {
            auto* submenu = new wxMenu;
            menu->Append(wxID_ANY, head, submenu, "");
            menu = submenu;
        }
        else
        {
            wxMenuItem* item = menu->FindItem(id);
            if (!item || !item->IsSubMenu())
                return nullptr;
            menu = item->GetSubMenu();
        }
    }
    *label = rest;
    return menu;
}

// An empty segment names no menu or item.
bool HasEmptySegment(const wxString& label)
{
    return label.empty() || label.StartsWith("/") || label.EndsWith("/") || label.Contains("//");
}

PyObject* AddMenuItem(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    PyObject* callable = nullptr;
    if (!PyArg_ParseTuple(args, "sO:AddMenuItem", &text, &callable))
        return nullptr;
    if (!s_scriptsMenu || !s_mainWindow)
        Py_RETURN_NONE;
    if (!s_separatorAdded)
    {
        s_scriptsMenu->AppendSeparator();
        s_separatorAdded = true;
    }
    wxString label = wxString::FromUTF8(text);
    // A path that cannot hold an item adds nothing, as a non-callable does.
    if (!PyCallable_Check(callable) || s_nextMenuId > kLastScriptMenuId || HasEmptySegment(label))
        Py_RETURN_NONE;
    wxMenu* menu = MenuForPath(&label);
    if (!menu)
        Py_RETURN_NONE;

    Py_INCREF(callable);
    s_menuCallbacks.push_back(callable);
    menu->Append(s_nextMenuId, label, "Perform script action");
    s_mainWindow->Connect(s_nextMenuId, wxEVT_MENU, wxCommandEventHandler(CMainWindow::OnScriptMenu));
    ++s_nextMenuId;
    Py_RETURN_NONE;
}

PyObject* GetDocumentText(PyObject*, PyObject*)
{
    return ToPython(s_mainWindow ? s_mainWindow->GetDocumentText() : wxString());
}

PyObject* SetDocumentText(PyObject*, PyObject* args)
{
    return PassText(args, "s:SetDocumentText",
                    [](CMainWindow& window, const wxString& text) { window.SetDocumentText(text); });
}

PyObject* GetSelectionText(PyObject*, PyObject*)
{
    return ToPython(s_mainWindow ? s_mainWindow->GetSelectionText() : wxString());
}

PyObject* SetSelectionText(PyObject*, PyObject* args)
{
    return PassText(args, "s:SetSelectionText",
                    [](CMainWindow& window, const wxString& text) { window.SetSelectionText(text); });
}

PyObject* GetSelection(PyObject*, PyObject*)
{
    long start = 0, end = 0;
    if (s_mainWindow)
        s_mainWindow->GetSelection(&start, &end);
    return Py_BuildValue("ii", int(start), int(end));
}

PyObject* SetSelection(PyObject*, PyObject* args)
{
    int start = 0, end = 0;
    if (!PyArg_ParseTuple(args, "ii:SetSelection", &start, &end))
        return nullptr;
    if (s_mainWindow)
        s_mainWindow->SetSelection(start, end);
    Py_RETURN_NONE;
}

PyMethodDef s_functions[] = {
    {"DisplayMessage", DisplayMessage, METH_VARARGS, "Display a message."},
    {"Prompt", Prompt, METH_VARARGS, "Prompts the user for a string value."},
    {"GetScribbixVersion", GetScribbixVersion, METH_VARARGS, "Gets the current version of Scribbix."},
    {"GetOperatingSystem", GetOperatingSystem, METH_VARARGS, "Gets the current operating system."},
    {"SpeakText", SpeakText, METH_VARARGS, "Speaks the specified text aloud."},
    {"AddMenuItem", AddMenuItem, METH_VARARGS, "Adds a menu item to the scripts menu."},
    {"GetDocumentText", GetDocumentText, METH_VARARGS, "Gets the text of the document."},
    {"SetDocumentText", SetDocumentText, METH_VARARGS, "Sets the text of the document."},
    {"GetSelectionText", GetSelectionText, METH_VARARGS, "Gets the selection text of the document."},
    {"SetSelectionText", SetSelectionText, METH_VARARGS, "Sets the selection text of the document."},
    {"GetSelection", GetSelection, METH_VARARGS, "Gets the selection of the document."},
    {"SetSelection", SetSelection, METH_VARARGS, "Sets the selection of the document."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef s_moduleDef = {
    PyModuleDef_HEAD_INIT, "scribbix", nullptr, -1, s_functions, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

wxWindow* HostWindow()
{
    return s_mainWindow;
}

PyObject* CreateHostModule()
{
    return PyModule_Create2(&s_moduleDef, PYTHON_API_VERSION);
}

wxMenu* FindScriptsMenu()
{
    wxMenuBar* menuBar = s_mainWindow ? s_mainWindow->GetMenuBar() : nullptr;
    if (!menuBar)
        return nullptr;
    const int index = menuBar->FindMenu("Scripts");
    return index == wxNOT_FOUND ? nullptr : menuBar->GetMenu(size_t(index));
}

void ResetScriptMenuState()
{
    s_separatorAdded = false;
    s_menuCallbacks.clear();
    s_nextMenuId = ID_SCRIPT_MENU_FIRST;
}

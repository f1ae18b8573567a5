// The "scribbix" module scripts import: messages, prompts, speech, the
// current document and the script's own items in the Scripts menu, all
// through the script host.
// SPDX-License-Identifier: GPL-3.0-or-later
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/host_module.h"

#include <cstdio>
#include <memory>

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/thread.h>

namespace
{

// The module's functions in table order, and the argument format each
// parses, the name after ":" being the one the interpreter's argument error
// gives; none for a function that ignores its arguments. The stub and the
// stand-in module installed for script authors are checked against these.
enum Function
{
    kDisplayMessage,
    kPrompt,
    kGetScribbixVersion,
    kGetOperatingSystem,
    kSpeakText,
    kAddMenuItem,
    kGetDocumentText,
    kSetDocumentText,
    kGetSelectionText,
    kSetSelectionText,
    kGetSelection,
    kSetSelection,
    kFunctionCount
};
const char* const kFormats[kFunctionCount] = {
    "s:DisplayMessage", "s:Prompt", nullptr, nullptr, "s:SpeakText", "sO:AddMenuItem",
    nullptr, "s:SetDocumentText", nullptr, "s:SetSelectionText", nullptr, "ii:SetSelection",
};

// The window and its dialogs belong to the window's thread: a call from a
// script's own thread would block on it, or on the interpreter the window's
// thread holds, for good. It fails at once instead, naming the function.
bool OnWindowThread(const char* function)
{
    // A forked child shares the window's connection to the display: a
    // dialog it showed would break the editor's.
    if (!InEditorProcess())
    {
        PyErr_Format(PyExc_RuntimeError,
                     "scribbix.%s can only be called from the editor's own process, not from a "
                     "process the script forked",
                     function);
        return false;
    }
    if (wxThread::IsMain())
        return true;
    PyErr_Format(PyExc_RuntimeError,
                 "scribbix.%s can only be called from the editor's own thread, not from a "
                 "thread the script started",
                 function);
    return false;
}

PyObject* DisplayMessage(PyObject*, PyObject* args)
{
    if (!OnWindowThread("DisplayMessage"))
        return nullptr;
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, kFormats[kDisplayMessage], &text))
        return nullptr;
    CStartClockPause answering;
    wxMessageBox(wxString::FromUTF8(text), "Script Message:", wxOK | wxICON_INFORMATION);
    Py_RETURN_NONE;
}

PyObject* Prompt(PyObject*, PyObject* args)
{
    if (!OnWindowThread("Prompt"))
        return nullptr;
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, kFormats[kPrompt], &text))
        return nullptr;
    CStartClockPause answering;
    const wxString answer = wxGetTextFromUser(wxString::FromUTF8(text), "Script Prompt:", "", nullptr,
                                              wxDefaultCoord, wxDefaultCoord, true);
    if (answer.empty())
        Py_RETURN_NONE;
    return ToPython(answer);
}

PyObject* GetScribbixVersion(PyObject*, PyObject*)
{
    return Py_BuildValue("s", SCRIBBIX_VERSION);
}

PyObject* GetOperatingSystem(PyObject*, PyObject*)
{
#ifdef __WINDOWS__
    return Py_BuildValue("s", "Windows");
#else
    return Py_BuildValue("s", "Linux");
#endif
}

// The functions that hand one text to the host.
template <typename Apply>
PyObject* PassText(PyObject* args, Function function, Apply apply)
{
    const char* format = kFormats[function];
    if (!OnWindowThread(format + 2))
        return nullptr;
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, format, &text))
        return nullptr;
    if (s_mainWindow)
        apply(*s_mainWindow, wxString::FromUTF8(text));
    Py_RETURN_NONE;
}

PyObject* SpeakText(PyObject*, PyObject* args)
{
    return PassText(args, kSpeakText,
                    [](CScriptHost& host, const wxString& text) { host.SpeakText(text); });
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

// Built-in commands keep their keys: a script item asking for one is added
// without it, and the script's author is told why on standard error.
void DropClashingKey(wxString* label, PyObject* callable)
{
    std::unique_ptr<wxAcceleratorEntry> key(wxAcceleratorEntry::Create(*label));
    if (!key)
        return;
    const wxString owner = s_mainWindow->CommandWithKey(*key);
    if (owner.empty())
        return;
    *label = label->BeforeFirst('\t');
    std::fprintf(stderr,
                 "Scribbix: script \"%s\": the shortcut %s of its menu item \"%s\" belongs to "
                 "the editor's command \"%s\"; the item is added without it.\n",
                 ScriptNameOf(callable).utf8_str().data(), key->ToString().utf8_str().data(),
                 label->utf8_str().data(), owner.utf8_str().data());
    std::fflush(stderr);
}

PyObject* AddMenuItem(PyObject*, PyObject* args)
{
    if (!OnWindowThread("AddMenuItem"))
        return nullptr;
    const char* text = nullptr;
    PyObject* callable = nullptr;
    if (!PyArg_ParseTuple(args, kFormats[kAddMenuItem], &text, &callable))
        return nullptr;
    if (!s_scriptsMenu || !s_mainWindow || !s_engine)
        Py_RETURN_NONE;
    CScriptMenuRecords& records = s_engine->GetMenuRecords();
    if (!records.m_separatorAdded)
    {
        s_scriptsMenu->AppendSeparator();
        records.m_separatorAdded = true;
    }
    wxString label = wxString::FromUTF8(text);
    // A path that cannot hold an item adds nothing, as a non-callable does.
    if (!PyCallable_Check(callable) || HasEmptySegment(label))
        Py_RETURN_NONE;
    if (records.m_nextId > ID_SCRIPT_MENU_LAST)
    {
        PyErr_Format(PyExc_RuntimeError,
                     "scribbix.AddMenuItem: the Scripts menu has no room for another item "
                     "(%d items at most); \"%s\" was not added",
                     ID_SCRIPT_MENU_LAST - ID_SCRIPT_MENU_FIRST + 1, text);
        return nullptr;
    }
    wxMenu* menu = MenuForPath(&label);
    if (!menu)
        Py_RETURN_NONE;
    DropClashingKey(&label, callable);

    records.m_items[records.m_nextId] = {CPyRef::Borrow(callable), s_engine->GetScopeFolder()};
    s_mainWindow->AddScriptMenuItem(menu, records.m_nextId, label);
    ++records.m_nextId;
    Py_RETURN_NONE;
}

PyObject* GetDocumentText(PyObject*, PyObject*)
{
    if (!OnWindowThread("GetDocumentText"))
        return nullptr;
    const std::string text = s_mainWindow ? s_mainWindow->GetDocumentText() : std::string();
    return PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "replace");
}

PyObject* SetDocumentText(PyObject*, PyObject* args)
{
    if (!OnWindowThread("SetDocumentText"))
        return nullptr;
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, kFormats[kSetDocumentText], &text))
        return nullptr;
    if (s_mainWindow)
        s_mainWindow->SetDocumentText(text);
    Py_RETURN_NONE;
}

PyObject* GetSelectionText(PyObject*, PyObject*)
{
    if (!OnWindowThread("GetSelectionText"))
        return nullptr;
    return ToPython(s_mainWindow ? s_mainWindow->GetSelectionText() : wxString());
}

PyObject* SetSelectionText(PyObject*, PyObject* args)
{
    return PassText(args, kSetSelectionText,
                    [](CScriptHost& host, const wxString& text) { host.SetSelectionText(text); });
}

PyObject* GetSelection(PyObject*, PyObject*)
{
    if (!OnWindowThread("GetSelection"))
        return nullptr;
    long start = 0, end = 0;
    if (s_mainWindow)
        s_mainWindow->GetSelection(&start, &end);
    return Py_BuildValue("ii", int(start), int(end));
}

PyObject* SetSelection(PyObject*, PyObject* args)
{
    if (!OnWindowThread("SetSelection"))
        return nullptr;
    int start = 0, end = 0;
    if (!PyArg_ParseTuple(args, kFormats[kSetSelection], &start, &end))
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
static_assert(sizeof s_functions / sizeof s_functions[0] == kFunctionCount + 1,
              "one argument format for each function of the table");

PyModuleDef s_moduleDef = {
    PyModuleDef_HEAD_INIT, "scribbix", nullptr, -1, s_functions, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

wxWindow* HostWindow()
{
    return s_mainWindow ? s_mainWindow->GetParentWindow() : nullptr;
}

std::vector<CHostFunction> HostModuleFunctions()
{
    std::vector<CHostFunction> functions;
    for (int i = 0; i < kFunctionCount; ++i)
        functions.push_back({s_functions[i].ml_name, kFormats[i] ? kFormats[i] : "", s_functions[i].ml_doc});
    return functions;
}

PyObject* CreateHostModule()
{
    return PyModule_Create2(&s_moduleDef, PYTHON_API_VERSION);
}

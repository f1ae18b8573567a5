// The script engine: starts the interpreter with the main window, imports
// every script folder, and finalises the interpreter with the window.
// SPDX-License-Identifier: GPL-3.0-or-later
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/script_engine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <system_error>

#include <pthread.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "scripting/host_module.h"
#include "scripting/installed_scripts.h"

CScriptHost* s_mainWindow = nullptr;
CScriptEngine* s_engine = nullptr;
wxMenu* s_scriptsMenu = nullptr;

namespace
{

const char* const kUnknown = "[Unknown]";

// Engines whose scripts use the running interpreter. The program has one;
// tests build main windows one after another, each with its own.
int s_interpreterUsers = 0;
// The standard library and site folders the interpreter found at its start,
// before any script's folder went in front of them.
std::vector<wxString> s_standardPath;

wxString FromPython(PyObject* text)
{
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size);
    if (!utf8)
    {
        PyErr_Clear();
        return wxString();
    }
    return wxString::FromUTF8(utf8, size_t(size));
}

CPyRef ToPythonList(const std::vector<wxString>& items)
{
    CPyRef list = CPyRef::Steal(PyList_New(0));
    for (const wxString& item : items)
        PyList_Append(list.Get(), CPyRef::Steal(ToPython(item)).Get());
    return list;
}

// Debian's interpreter with its own standard library and site folders; the
// environment has no say, so a PYTHONPATH meant for something else cannot
// break the editor's scripts.
bool StartInterpreter()
{
    PyPreConfig preConfig;
    PyPreConfig_InitIsolatedConfig(&preConfig);
    // Script texts, file names and the error output are UTF-8 whatever the locale.
    preConfig.utf8_mode = 1;
    PyStatus status = Py_PreInitialize(&preConfig);
    if (PyStatus_Exception(status))
    {
        fprintf(stderr, "Scribbix: the script interpreter could not start: %s\n",
                status.err_msg ? status.err_msg : "");
        return false;
    }

    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    // The editor keeps its own signal handling: Ctrl+C still ends it, and
    // broken pipes are already ignored by the toolkit.
    config.install_signal_handlers = 0;
    // site adds the system's package folders, so scripts can use what the
    // user installed with the package manager.
    config.site_import = 1;
    const wxString executable =
        wxString::Format("%s/bin/python%d.%d", SCRIBBIX_PYTHON_HOME, PY_MAJOR_VERSION, PY_MINOR_VERSION);
    status = PyConfig_SetString(&config, &config.home, wxString(SCRIBBIX_PYTHON_HOME).wc_str());
    if (!PyStatus_Exception(status))
        status = PyConfig_SetString(&config, &config.executable, executable.wc_str());
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
    {
        fprintf(stderr, "Scribbix: the script interpreter could not start: %s\n",
                status.err_msg ? status.err_msg : "");
        return false;
    }
    return true;
}

// The standard library and site folders the interpreter found for itself.
std::vector<wxString> StandardSearchPath()
{
    std::vector<wxString> path;
    PyObject* list = PySys_GetObject("path"); // borrowed
    if (!list || !PyList_Check(list))
        return path;
    for (Py_ssize_t i = 0; i < PyList_Size(list); ++i)
    {
        PyObject* entry = PyList_GetItem(list, i);
        if (PyUnicode_Check(entry))
            path.push_back(FromPython(entry));
    }
    return path;
}

// The dictionary that holds a script's put-aside modules, made on first use.
PyObject* StashOf(std::map<wxString, CPyRef>& helperModules, const wxString& folder)
{
    CPyRef& stash = helperModules[folder];
    if (!stash)
        stash = CPyRef::Steal(PyDict_New());
    return stash.Get();
}

bool IsInFolder(PyObject* module, const wxString& prefix)
{
    const CPyRef file = CPyRef::Steal(PyObject_GetAttrString(module, "__file__"));
    if (!file)
    {
        PyErr_Clear();
        return false;
    }
    return PyUnicode_Check(file.Get()) && FromPython(file.Get()).StartsWith(prefix);
}

// Moves the modules loaded from `folder`, but for the script's own, out of
// the interpreter's table into `stash`.
void PutAsideHelpers(const wxString& folder, PyObject* stash)
{
    PyObject* modules = PyImport_GetModuleDict(); // borrowed
    const CPyRef items = CPyRef::Steal(PyDict_Items(modules));
    if (!items)
    {
        PyErr_Clear();
        return;
    }
    const wxString prefix = folder + wxFILE_SEP_PATH;
    const wxString scriptModule = ScriptModuleName(folder);
    for (Py_ssize_t i = 0; i < PyList_Size(items.Get()); ++i)
    {
        PyObject* item = PyList_GetItem(items.Get(), i);
        PyObject* name = PyTuple_GetItem(item, 0);
        PyObject* module = PyTuple_GetItem(item, 1);
        if (PyUnicode_Check(name) && FromPython(name) != scriptModule && IsInFolder(module, prefix))
        {
            if (PyDict_SetItem(stash, name, module) < 0 || PyDict_DelItem(modules, name) < 0)
                PyErr_Clear();
        }
    }
}

// The interpreter's search path: the script's folder, then the standard
// library and the site folders. Not the current directory: a re.py or
// json.py in whatever folder the editor was started from would otherwise run
// in place of the library's.
void UseSearchPathOf(const wxString& folder)
{
    std::vector<wxString> path{folder};
    path.insert(path.end(), s_standardPath.begin(), s_standardPath.end());
    PySys_SetObject("path", ToPythonList(path).Get());
}

// Interrupts the script code run on the window's thread while it lives once
// `seconds` have passed (a script's start: its import, Init and the calls for
// its name, author and description), as the interpreter is by Ctrl+C: the interpreter's own interrupt, and the signal
// behind it, which also wakes a script blocked in a sleep or a read. Time
// the user spends in a script's dialog does not count.
class CStartWatchdog
{
public:
    explicit CStartWatchdog(int seconds) : m_seconds(seconds)
    {
        sigaction(SIGINT, nullptr, &m_savedAction);
        // The interpreter's own SIGINT handler raises KeyboardInterrupt in
        // the script; the editor's disposition comes back afterwards. The
        // built-in _signal: no signal.py in a script's folder can stand in.
        PyRun_SimpleString("import _signal as _s\n_s.signal(_s.SIGINT, _s.default_int_handler)\ndel _s\n");
        m_window = pthread_self();
        m_thread = std::thread([this] { Watch(); });
        s_current = this;
    }
    ~CStartWatchdog()
    {
        s_current = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
        // An interrupt that came just as the script finished is not the
        // next script's.
        if (PyErr_CheckSignals() < 0)
            PyErr_Clear();
        PyRun_SimpleString("import _signal as _s\n_s.signal(_s.SIGINT, _s.SIG_DFL)\ndel _s\n");
        sigaction(SIGINT, &m_savedAction, nullptr);
    }
    CStartWatchdog(const CStartWatchdog&) = delete;
    CStartWatchdog& operator=(const CStartWatchdog&) = delete;

    bool Fired() const { return m_fired; }

    // The one watching now, on the window's thread, or null.
    static CStartWatchdog* Current() { return s_current; }

    void Pause()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_paused;
        m_wake.notify_all();
    }
    void Resume()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        --m_paused;
        m_wake.notify_all();
    }

private:
    void Watch()
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock<std::mutex> lock(m_lock);
        Clock::duration left = std::chrono::seconds(m_seconds);
        while (!m_done)
        {
            if (m_paused > 0)
            {
                m_wake.wait(lock, [this] { return m_done || m_paused == 0; });
                continue;
            }
            const Clock::time_point from = Clock::now();
            if (m_wake.wait_for(lock, left, [this] { return m_done || m_paused > 0; }))
            {
                left -= Clock::now() - from;
                continue;
            }
            m_fired = true;
            PyErr_SetInterrupt();
            pthread_kill(m_window, SIGINT);
            return;
        }
    }

    // One at a time: the interrupt and its signal are the process's.
    static CStartWatchdog* s_current;
    const int m_seconds;
    struct sigaction m_savedAction = {};
    pthread_t m_window;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    int m_paused = 0;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

CStartWatchdog* CStartWatchdog::s_current = nullptr;

void PrintStoppedStart(const wxString& script, int seconds)
{
    PyErr_Clear();
    PrintScriptError(script, wxString::Format("was stopped: its start took longer than %d seconds.",
                                              seconds)
                                 .utf8_str());
}

// Threads a script started and left running may hold the exit up this long
// at most; the interpreter is then left to end with the program.
const int kThreadExitMs = 1500;

// Waits for the scripts' own threads that the interpreter would wait for at
// its end; true when none is left.
bool ScriptThreadsEnded()
{
    PyObject* main = PyImport_AddModule("__main__"); // borrowed
    PyObject* globals = main ? PyModule_GetDict(main) : nullptr;
    if (!globals)
    {
        PyErr_Clear();
        return true;
    }
    const std::string code = wxString::Format(R"(
def _scribbix_threads_left(budget=%d / 1000):
    import threading, time
    end = time.monotonic() + budget
    main = threading.main_thread()
    for t in threading.enumerate():
        if t is not main and not t.daemon:
            t.join(max(0.0, end - time.monotonic()))
    return sum(1 for t in threading.enumerate()
               if t is not main and not t.daemon and t.is_alive())
_scribbix_left = _scribbix_threads_left()
)", kThreadExitMs).utf8_string();
    if (!CPyRef::Steal(PyRun_String(code.c_str(), Py_file_input, globals, globals)))
    {
        // Not knowing, the exit must not risk waiting for good.
        PyErr_Clear();
        return false;
    }
    PyObject* left = PyDict_GetItemString(globals, "_scribbix_left"); // borrowed
    const long count = left ? PyLong_AsLong(left) : 0;
    PyErr_Clear();
    return count <= 0;
}

// The editor's own process. A script that forks makes a copy of the whole
// editor, its connection to the display included; the copy must never go
// back to the window's loop, where both would talk over that one connection.
const pid_t s_editorProcess = getpid();

// The pending error, taken off the interpreter and normalised.
struct CPyError
{
    CPyRef type;
    CPyRef value;
    CPyRef traceback;
};

CPyError TakeNormalisedError()
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    return {CPyRef::Steal(type), CPyRef::Steal(value), CPyRef::Steal(traceback)};
}

// The exit status a script's uncaught SystemExit asks for; its error is
// taken. Anything else raised is printed and gives 1.
int ExitStatusOfError()
{
    if (!PyErr_ExceptionMatches(PyExc_SystemExit))
    {
        PyErr_Print();
        return 1;
    }
    const CPyError error = TakeNormalisedError();
    PyObject* value = error.value.Get();
    const CPyRef code = CPyRef::Steal(value ? PyObject_GetAttrString(value, "code") : nullptr);
    int status = 0;
    if (!code)
        status = 1;
    else if (PyLong_Check(code.Get()))
        status = int(PyLong_AsLong(code.Get()) & 0xFF);
    else if (code.Get() != Py_None)
    {
        // sys.exit("message") prints the message and fails.
        PyObject_Print(code.Get(), stderr, Py_PRINT_RAW);
        std::fputc('\n', stderr);
        status = 1;
    }
    PyErr_Clear();
    return status;
}

void FlushScriptStream(const char* name)
{
    PyObject* stream = PySys_GetObject(name); // borrowed
    if (stream && stream != Py_None && !CPyRef::Steal(PyObject_CallMethod(stream, "flush", nullptr)))
        PyErr_Clear();
}

} // namespace

CPyRef FinishScriptCall(PyObject* result)
{
    CPyRef owned = CPyRef::Steal(result);
    if (getpid() == s_editorProcess)
        return owned;
    // A forked child, back from the script: it ends here, with what the
    // script's own output still holds written out, and runs nothing of the
    // editor's (no exit handlers, no toolkit clean-up on the shared display).
    const int status = owned ? 0 : ExitStatusOfError();
    owned.Reset();
    FlushScriptStream("stdout");
    FlushScriptStream("stderr");
    _exit(status);
}

bool InEditorProcess()
{
    return getpid() == s_editorProcess;
}

PyObject* ToPython(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return PyUnicode_FromStringAndSize(utf8.data(), Py_ssize_t(utf8.length()));
}

CStartClockPause::CStartClockPause()
{
    if (CStartWatchdog* watchdog = CStartWatchdog::Current())
        watchdog->Pause();
}

CStartClockPause::~CStartClockPause()
{
    if (CStartWatchdog* watchdog = CStartWatchdog::Current())
        watchdog->Resume();
}

CScriptScope::CScriptScope(CScriptEngine& engine, const wxString& folder)
    : m_engine(engine), m_folder(folder), m_outer(engine.m_scopeFolder)
{
    std::map<wxString, CPyRef>& helpers = m_engine.m_helperModules;
    m_engine.m_scopeFolder = folder;
    if (folder.empty() || !Py_IsInitialized())
        return;
    if (!m_outer.empty())
    {
        PutAsideHelpers(m_outer, StashOf(helpers, m_outer));
    }
    UseSearchPathOf(folder);
    auto found = helpers.find(folder);
    if (found != helpers.end() && found->second)
    {
        // Any other script's module of the same name is put aside first.
        for (auto& [other, stash] : helpers)
            if (other != folder && stash)
                PutAsideHelpers(other, stash.Get());
        if (PyDict_Update(PyImport_GetModuleDict(), found->second.Get()) < 0)
            PyErr_Clear();
        PyDict_Clear(found->second.Get());
    }
}

CScriptScope::~CScriptScope()
{
    std::map<wxString, CPyRef>& helpers = m_engine.m_helperModules;
    m_engine.m_scopeFolder = m_outer;
    if (m_folder.empty() || !Py_IsInitialized())
        return;
    // Kept for this script's next run, and out of the other scripts' way.
    PyObject* error[3] = {};
    PyErr_Fetch(&error[0], &error[1], &error[2]);
    PutAsideHelpers(m_folder, StashOf(helpers, m_folder));
    if (!m_outer.empty())
    {
        UseSearchPathOf(m_outer);
        auto outer = helpers.find(m_outer);
        if (outer != helpers.end() && outer->second)
        {
            if (PyDict_Update(PyImport_GetModuleDict(), outer->second.Get()) < 0)
                PyErr_Clear();
            PyDict_Clear(outer->second.Get());
        }
    }
    PyErr_Restore(error[0], error[1], error[2]);
}

void PrintScriptError(const wxString& script, const char* what)
{
    PySys_WriteStderr("Scribbix: script \"%.200s\" %.200s\n", static_cast<const char*>(script.utf8_str()),
                      what);
    if (!PyErr_Occurred())
        return;
    // Not PyErr_Print: a script's SystemExit would end the editor.
    const CPyError error = TakeNormalisedError();
    if (error.value && error.traceback)
        PyException_SetTraceback(error.value.Get(), error.traceback.Get());
    PyErr_Display(error.type.Get(), error.value.Get(), error.traceback.Get());
    PyErr_Clear();
}

wxString ScriptNameOf(PyObject* callable)
{
    // Called while the script's own error waits to be printed.
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    wxString name = "?";
    const CPyRef module = CPyRef::Steal(PyObject_GetAttrString(callable, "__module__"));
    if (module && PyUnicode_Check(module.Get()))
        name = FromPython(module.Get());
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
    wxString folder;
    return name.StartsWith("sx_", &folder) ? folder : name;
}

void CallAndReport(PyObject* callable, const char* what)
{
    if (!FinishScriptCall(PyObject_CallObject(callable, nullptr)))
        PrintScriptError(ScriptNameOf(callable), what);
}

CScriptEngine::CScriptEngine(CScriptHost* mainWindow) : m_host(mainWindow)
{
    s_mainWindow = mainWindow;
    s_engine = this;
}

CScriptRunner* ScribbixNewScriptEngine(CScriptHost* host)
{
    return new CScriptEngine(host);
}

CScriptEngine::~CScriptEngine()
{
    // Exit handlers that scripts registered run during the finalisation; the
    // window is half gone by then, so they see no window and no document.
    if (s_engine == this)
    {
        s_engine = nullptr;
        s_mainWindow = nullptr;
        s_scriptsMenu = nullptr;
    }
    if (m_running)
    {
        ReleaseScripts();
        if (--s_interpreterUsers == 0)
        {
            // The interpreter's end waits for every thread a script left
            // running, which may be for ever: the exit, and the settings
            // written after it, must not.
            if (ScriptThreadsEnded())
                Py_FinalizeEx();
            else
                std::fprintf(stderr, "Scribbix: a script's thread was still running at exit; "
                                     "the scripts are left to end with the program.\n");
        }
    }
    // Links inside are removed, never followed.
    for (const wxString& folder : m_removeAtExit)
    {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(folder.utf8_string()), error);
    }
}

void CScriptEngine::ReleaseScripts()
{
    // Every reference is given back before the interpreter ends, or is left
    // to a script's stray thread.
    for (const auto& script : m_scripts)
    {
        script->m_settings.Reset();
        script->m_module.Reset();
    }
    m_menu.m_items.clear();
    m_helperModules.clear();
}

void CScriptEngine::LoadScripts()
{
    s_scriptsMenu = m_host ? m_host->GetScriptsMenu() : nullptr;

    const std::vector<wxString> folders = FindInstalledScripts();
    // Nothing to run: the interpreter is not worth its start-up time.
    if (folders.empty() || !StartRunning())
        return;

    bool failed = false;
    for (const wxString& folder : folders)
    {
        if (!LoadScript(folder))
            failed = true;
    }
    if (failed)
        wxMessageBox("One or more installed scripts has an error in it.\n\nThe script(s) have been disabled",
                     "Message", wxOK);
}

bool CScriptEngine::StartRunning()
{
    if (m_running)
        return true;
    if (!Py_IsInitialized())
    {
        // Registered before every start: a finalisation empties the table.
        if (PyImport_AppendInittab("scribbix", &CreateHostModule) != 0 || !StartInterpreter())
            return false;
        s_standardPath = StandardSearchPath();
        // A script's prints and tracebacks appear as they are written, in
        // their order, also into a pipe or the desktop's log; the
        // interpreter buffers whole blocks of them when they go to no terminal.
        PyRun_SimpleString("import sys as _s\n"
                           "for _f in (_s.stdout, _s.stderr):\n"
                           "    if _f is not None:\n"
                           "        _f.reconfigure(line_buffering=True)\n"
                           "del _s, _f\n");
    }
    m_running = true;
    ++s_interpreterUsers;
    return true;
}

bool CScriptEngine::LoadScript(const wxString& folder)
{
    if (!HasScriptModule(folder))
        return true;
    const wxString moduleName = ScriptModuleName(folder);

    PySys_SetObject("argv", ToPythonList({""}).Get());

    CScriptScope scope(*this, folder);
    // The window waits for the script's start; it may not keep it waiting
    // for good.
    CStartWatchdog watchdog(m_startLimitSeconds);
    CPyRef module = ImportScript(moduleName);
    if (!module)
        return false;

    auto info = std::make_unique<CScriptInfo>();
    info->m_folder = folder;
    info->m_name = CallTextFunction(module.Get(), "GetName");
    info->m_author = CallTextFunction(module.Get(), "GetAuthor");
    info->m_description = CallTextFunction(module.Get(), "GetDescription");
    if (watchdog.Fired())
    {
        PrintStoppedStart(folder.AfterLast(wxFILE_SEP_PATH), m_startLimitSeconds);
        return false;
    }
    info->m_removed = false;
    info->m_settings = GetCallable(module.Get(), "Settings");
    info->m_module = std::move(module);
    m_scripts.push_back(std::move(info));
    return true;
}

CPyRef CScriptEngine::ImportScript(const wxString& name)
{
    wxString script;
    name.StartsWith("sx_", &script);

    // Interrupted by the watchdog of the script's start, if any.
    const auto stopped = [&] {
        const CStartWatchdog* watchdog = CStartWatchdog::Current();
        if (!watchdog || !watchdog->Fired())
            return false;
        PrintStoppedStart(script, m_startLimitSeconds);
        return true;
    };

    CPyRef module = FinishScriptCall(PyImport_Import(CPyRef::Steal(ToPython(name)).Get()));
    if (!module)
    {
        if (!stopped())
            PrintScriptError(script, "could not be imported:");
        return CPyRef();
    }
    const CPyRef init = GetCallable(module.Get(), "Init");
    if (!init)
    {
        PrintScriptError(script, "has no callable Init.");
        return CPyRef();
    }
    const CPyRef result = FinishScriptCall(PyObject_CallObject(init.Get(), nullptr));
    const bool wasStopped = stopped();
    if (!result || wasStopped)
    {
        if (!wasStopped)
            PrintScriptError(script, "failed in Init:");
        return CPyRef();
    }
    // Anything but a non-zero integer is a failure (a None from an Init
    // without a return statement included).
    bool succeeded = false;
    if (PyLong_Check(result.Get()))
    {
        int overflow = 0;
        succeeded = PyLong_AsLongAndOverflow(result.Get(), &overflow) != 0 || overflow != 0;
    }
    if (!succeeded)
    {
        PrintScriptError(script, "was disabled: its Init did not return a non-zero integer.");
        return CPyRef();
    }
    return module;
}

CPyRef CScriptEngine::GetCallable(PyObject* object, const char* name)
{
    CPyRef attribute = CPyRef::Steal(PyObject_GetAttrString(object, name));
    if (!attribute)
        PyErr_Clear();
    else if (!PyCallable_Check(attribute.Get()))
        attribute.Reset();
    return attribute;
}

wxString CScriptEngine::CallTextFunction(PyObject* module, const char* name)
{
    const CPyRef function = GetCallable(module, name);
    if (!function)
        return kUnknown;
    const CPyRef result = FinishScriptCall(PyObject_CallObject(function.Get(), nullptr));
    const CPyRef str = CPyRef::Steal(result ? PyObject_Str(result.Get()) : nullptr);
    const CPyRef bytes = CPyRef::Steal(str ? PyUnicode_AsUTF8String(str.Get()) : nullptr);
    if (!bytes)
    {
        PrintScriptError(ScriptNameOf(function.Get()), (wxString("failed in ") + name + ":").utf8_str());
        return kUnknown;
    }
    return wxString::FromUTF8(PyBytes_AsString(bytes.Get()), size_t(PyBytes_Size(bytes.Get())));
}

void CScriptEngine::RunMenuCallback(int id)
{
    const auto item = m_menu.m_items.find(id);
    if (!Py_IsInitialized() || item == m_menu.m_items.end())
        return;
    CScriptScope scope(*this, item->second.m_folder);
    CScriptEdit edit(m_host);
    CallAndReport(item->second.m_callable.Get(), "failed in a menu command:");
}

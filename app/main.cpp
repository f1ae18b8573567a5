// The program's entry point. --help and --version are answered before the
// toolkit starts, so they print without a window and without a display.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <wx/init.h>

#include "app/command_line.h"
#include "app/main_app.h"

wxIMPLEMENT_APP_NO_MAIN(CMainApp);

namespace
{

int Print(const wxString& text)
{
    std::fputs(text.utf8_str().data(), stdout);
    // A full disk or a closed pipe is a failure, not a silent success.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef M_ARENA_MAX
    // One heap for all threads: the toolkit's font loading and our own
    // workers each kept an arena of their own, resident pages for the little
    // each holds once its work is done.
    mallopt(M_ARENA_MAX, 1);
#endif
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.push_back(wxString(argv[i]));
    switch (GetStartAction(args))
    {
    case StartAction::ShowHelp:
        return Print(GetHelpText());
    case StartAction::ShowVersion:
        return Print(GetVersionText());
    case StartAction::OpenEditor:
        break;
    }
    return wxEntry(argc, argv);
}

// Desktop identity under Windows: the shell matches windows by executable.
#include "platform/desktop_identity.h"

void SetDesktopIdentity(const wxString&, const wxString&) {}

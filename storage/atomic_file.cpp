// Placeholder until the safe rewrite is written.
#include "storage/atomic_file.h"

bool WriteFileAtomically(const wxString&, const void*, size_t, wxString* error)
{
    if (error)
        *error = "not implemented";
    return false;
}

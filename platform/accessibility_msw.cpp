// Accessibility under Windows: the toolkit's own accessible objects stand.
#include "platform/accessibility.h"

namespace Accessibility
{

void SetApplicationName(const wxString&) {}
void SetName(wxWindow*, const wxString&) {}
void SetDescription(wxWindow*, const wxString&) {}
void SetStatusBarRole(wxWindow*) {}
void SetLabelledBy(wxWindow*, wxWindow*) {}
void ExposeItems(wxWindow*, ItemKind, std::unique_ptr<CItemSource>) {}
bool IsExposed(wxWindow*)
{
    return false;
}
void ItemsChanged(wxWindow*) {}
void SetFocusedItem(wxWindow*, size_t) {}

} // namespace Accessibility

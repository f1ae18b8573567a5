// Message box titles under GTK: a title put back on native message dialogs
// shown without one.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_box_titles.h"

#include <gtk/gtk.h>
#include <wx/msgdlg.h>

namespace
{

// Runs on every widget shown, before it is mapped. The toolkit skips the
// title only for its default caption, so an untitled message dialog is one
// that caption belongs to.
gboolean OnWidgetShown(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    if (GTK_IS_MESSAGE_DIALOG(widget))
    {
        const gchar* title = gtk_window_get_title(GTK_WINDOW(widget));
        if (!title || !*title)
            gtk_window_set_title(GTK_WINDOW(widget), wxMessageBoxCaptionStr);
    }
    return TRUE; // stay installed
}

} // namespace

void KeepMessageBoxTitles()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const guint show = g_signal_lookup("show", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(show, 0, OnWidgetShown, nullptr, nullptr);
}

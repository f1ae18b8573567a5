// The size a GTK top-level window holds before it is first shown.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/first_show.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

void PrepareFirstShow(wxTopLevelWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    // Only GTK's initial 1 by 1: anything else was laid out already.
    if (allocation.width > 1 || allocation.height > 1)
        return;
    // Not yet on screen, this is the size the window will ask the window manager for.
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    if (width <= 1 || height <= 1)
        return;
    allocation.width = width;
    allocation.height = height;
    gtk_widget_set_allocation(widget, &allocation);
}

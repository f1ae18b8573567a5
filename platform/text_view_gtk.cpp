// The native text widget on GTK: a GtkTextView inside a GtkScrolledWindow.
#include "platform/text_view.h"

#include <memory>
#include <vector>

#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace
{

GtkTextView* View(wxTextCtrl* control)
{
    GtkWidget* widget = control->GetHandle();
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_TEXT_VIEW(widget) ? GTK_TEXT_VIEW(widget) : nullptr;
}

GtkAdjustment* VerticalAdjustment(wxTextCtrl* control)
{
    GtkTextView* view = View(control);
    return view ? gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)) : nullptr;
}

// Signal connections of one control, dropped with the widget.
struct Hooks
{
    std::vector<std::pair<gpointer, gulong>> connections;
    std::function<void()> onScrolled;
    TextView::ChangeObserver* observer = nullptr;

    ~Hooks()
    {
        for (auto& [instance, id] : connections)
            if (g_signal_handler_is_connected(instance, id))
                g_signal_handler_disconnect(instance, id);
    }
};

Hooks* HooksOf(wxTextCtrl* control)
{
    GtkTextView* view = View(control);
    if (!view)
        return nullptr;
    auto* hooks = static_cast<Hooks*>(g_object_get_data(G_OBJECT(view), "sx-hooks"));
    if (!hooks)
    {
        hooks = new Hooks;
        g_object_set_data_full(G_OBJECT(view), "sx-hooks", hooks,
                               [](gpointer p) { delete static_cast<Hooks*>(p); });
    }
    return hooks;
}

void OnValueChanged(GtkAdjustment*, gpointer data)
{
    auto* hooks = static_cast<Hooks*>(data);
    if (hooks->onScrolled)
        hooks->onScrolled();
}

void OnInsertText(GtkTextBuffer*, GtkTextIter* location, gchar* text, gint len, gpointer data)
{
    auto* hooks = static_cast<Hooks*>(data);
    if (hooks->observer && hooks->observer->IsObserving())
        hooks->observer->OnBeforeInsert(gtk_text_iter_get_offset(location),
                                        wxString::FromUTF8(text, size_t(len)));
}

void OnDeleteRange(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, gpointer data)
{
    auto* hooks = static_cast<Hooks*>(data);
    if (hooks->observer && hooks->observer->IsObserving())
    {
        long from = gtk_text_iter_get_offset(start), to = gtk_text_iter_get_offset(end);
        if (from > to)
            std::swap(from, to);
        hooks->observer->OnBeforeDelete(from, to);
    }
}

} // namespace

namespace TextView
{

void SetWordWrap(wxTextCtrl* control, bool wrap)
{
    if (GtkTextView* view = View(control))
        gtk_text_view_set_wrap_mode(view, wrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
}

bool GetWordWrap(wxTextCtrl* control)
{
    GtkTextView* view = View(control);
    return view && gtk_text_view_get_wrap_mode(view) != GTK_WRAP_NONE;
}

int GetScrollY(wxTextCtrl* control)
{
    GtkAdjustment* adj = VerticalAdjustment(control);
    return adj ? int(gtk_adjustment_get_value(adj)) : 0;
}

void SetScrollY(wxTextCtrl* control, int y)
{
    if (GtkAdjustment* adj = VerticalAdjustment(control))
        gtk_adjustment_set_value(adj, y);
}

void MakeExternallyScrolled(wxTextCtrl* control)
{
    GtkWidget* widget = control->GetHandle();
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_EXTERNAL,
                                       GTK_POLICY_EXTERNAL);
}

void OnVerticalScroll(wxTextCtrl* control, std::function<void()> onScrolled, bool rangeToo)
{
    Hooks* hooks = HooksOf(control);
    GtkAdjustment* adj = VerticalAdjustment(control);
    if (!hooks || !adj)
        return;
    hooks->onScrolled = std::move(onScrolled);
    hooks->connections.emplace_back(
        adj, g_signal_connect(adj, "value-changed", G_CALLBACK(OnValueChanged), hooks));
    if (rangeToo)
        hooks->connections.emplace_back(
            adj, g_signal_connect(adj, "changed", G_CALLBACK(OnValueChanged), hooks));
}

void ObserveChanges(wxTextCtrl* control, ChangeObserver* observer)
{
    Hooks* hooks = HooksOf(control);
    if (!hooks)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(View(control));
    hooks->observer = observer;
    hooks->connections.emplace_back(
        buffer, g_signal_connect(buffer, "insert-text", G_CALLBACK(OnInsertText), hooks));
    hooks->connections.emplace_back(
        buffer, g_signal_connect(buffer, "delete-range", G_CALLBACK(OnDeleteRange), hooks));
}

void Detach(wxTextCtrl* control)
{
    if (GtkTextView* view = View(control))
        g_object_set_data(G_OBJECT(view), "sx-hooks", nullptr);
}

wxString GetRange(wxTextCtrl* control, long from, long to)
{
    GtkTextView* view = View(control);
    if (!view || to <= from)
        return wxString();
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, int(from));
    gtk_text_buffer_get_iter_at_offset(buffer, &end, int(to));
    gchar* text = gtk_text_buffer_get_slice(buffer, &start, &end, TRUE);
    wxString result = wxString::FromUTF8(text);
    g_free(text);
    return result;
}

} // namespace TextView

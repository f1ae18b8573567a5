// The native text widget on GTK: a GtkTextView inside a GtkScrolledWindow.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_view.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

#include <gtk/gtk.h>
#include <wx/textctrl.h>
#include <wx/window.h>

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
struct CHooks
{
    std::vector<std::pair<gpointer, gulong>> m_connections;
    std::function<void()> m_onScrolled;
    TextView::CChangeObserver* m_observer = nullptr;
    std::function<bool()> m_idleStep;
    guint m_idleSource = 0;

    ~CHooks()
    {
        if (m_idleSource)
            g_source_remove(m_idleSource);
        for (auto& [instance, id] : m_connections)
            if (g_signal_handler_is_connected(instance, id))
                g_signal_handler_disconnect(instance, id);
    }
};

CHooks* HooksOf(wxTextCtrl* control)
{
    GtkTextView* view = View(control);
    if (!view)
        return nullptr;
    auto* hooks = static_cast<CHooks*>(g_object_get_data(G_OBJECT(view), "sx-hooks"));
    if (!hooks)
    {
        hooks = new CHooks;
        g_object_set_data_full(G_OBJECT(view), "sx-hooks", hooks,
                               [](gpointer p) { delete static_cast<CHooks*>(p); });
    }
    return hooks;
}

// While the program itself puts a large text into the buffer: the toolkit's
// own handlers of each insertion stay out. One follows the input method's
// keys, and nothing here comes from a key. The other counts the inserted
// characters and walks back over them to apply the control's default style
// and find links, though there is neither: on a 50 MB load that walk is a
// tenth of the buffer's own work. Left in place whenever the control has a
// default style or link finding.
class CToolkitInsertHandlersBlocked
{
public:
    CToolkitInsertHandlersBlocked(wxTextCtrl* control, GtkTextBuffer* buffer)
        : m_control(control), m_buffer(buffer)
    {
        if (control->HasFlag(wxTE_AUTO_URL) || !control->GetDefaultStyle().IsDefault())
            return;
        m_blocked = g_signal_handlers_block_matched(buffer, Match(), Signal(), 0, nullptr,
                                                    nullptr, control) > 0;
    }
    ~CToolkitInsertHandlersBlocked()
    {
        if (m_blocked)
            g_signal_handlers_unblock_matched(m_buffer, Match(), Signal(), 0, nullptr, nullptr,
                                              m_control);
    }
    CToolkitInsertHandlersBlocked(const CToolkitInsertHandlersBlocked&) = delete;
    CToolkitInsertHandlersBlocked& operator=(const CToolkitInsertHandlersBlocked&) = delete;

private:
    static GSignalMatchType Match()
    {
        return GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA);
    }
    static guint Signal() { return g_signal_lookup("insert-text", GTK_TYPE_TEXT_BUFFER); }

    wxTextCtrl* m_control;
    GtkTextBuffer* m_buffer;
    bool m_blocked = false;
};

// Appends the widget's UTF-8, which is always valid, decoded to a wide
// string a piece at a time: the general converter checks it and builds its
// result in two passes, which costs seconds on a large document.
void AppendWideFromUtf8(wxString& out, const char* text, size_t bytes)
{
    wchar_t piece[4096];
    size_t n = 0;
    const char* end = text + bytes;
    for (const char* p = text; p < end;)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80)
        {
            piece[n++] = wchar_t(c);
            ++p;
        }
        else
        {
            piece[n++] = wchar_t(g_utf8_get_char(p));
            p = g_utf8_next_char(p);
        }
        if (n == sizeof piece / sizeof piece[0])
        {
            out.append(piece, n);
            n = 0;
        }
    }
    out.append(piece, n);
}

// Hands `piece` the text from `from` to `to` as UTF-8, in small pieces: one
// copy of a large range costs far more than its parts.
template <typename Piece>
void ReadRange(wxTextCtrl* control, long from, long to, Piece piece)
{
    GtkTextView* view = View(control);
    if (!view || to <= from)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    to = std::min(to, long(gtk_text_buffer_get_char_count(buffer)));
    const long step = 16 * 1024;
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, int(from));
    for (long pos = from; pos < to; pos += step)
    {
        end = start;
        gtk_text_iter_forward_chars(&end, int(std::min(to - pos, step)));
        gchar* text = gtk_text_buffer_get_slice(buffer, &start, &end, TRUE);
        piece(text, std::strlen(text));
        g_free(text);
        start = end;
    }
}

void OnValueChanged(GtkAdjustment*, gpointer data)
{
    auto* hooks = static_cast<CHooks*>(data);
    if (hooks->m_onScrolled)
        hooks->m_onScrolled();
}

void OnInsertText(GtkTextBuffer*, GtkTextIter* location, gchar* text, gint len, gpointer data)
{
    auto* hooks = static_cast<CHooks*>(data);
    if (hooks->m_observer && hooks->m_observer->IsObserving())
    {
        const size_t bytes = len < 0 ? std::strlen(text) : size_t(len);
        hooks->m_observer->OnBeforeInsert(gtk_text_iter_get_offset(location), text, bytes);
    }
}

void OnDeleteRange(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, gpointer data)
{
    auto* hooks = static_cast<CHooks*>(data);
    if (hooks->m_observer && hooks->m_observer->IsObserving())
    {
        long from = gtk_text_iter_get_offset(start), to = gtk_text_iter_get_offset(end);
        if (from > to)
            std::swap(from, to);
        hooks->m_observer->OnBeforeDelete(from, to);
    }
}

// Between the frames (GDK_PRIORITY_REDRAW) and the text view's layout of
// its lines (two above): input and drawing come first, and a text appended
// in steps is all in before the toolkit lays it out, as one loaded whole is.
constexpr int kIdleStepPriority = GDK_PRIORITY_REDRAW + 2;

gboolean OnIdleStep(gpointer data)
{
    auto* hooks = static_cast<CHooks*>(data);
    const guint self = hooks->m_idleSource;
    // Out of its place while it runs: the step may stop or replace itself.
    std::function<bool()> step = std::move(hooks->m_idleStep);
    hooks->m_idleStep = nullptr;
    const bool more = step && step();
    if (hooks->m_idleSource != self)
        return G_SOURCE_REMOVE;
    if (more)
    {
        hooks->m_idleStep = std::move(step);
        return G_SOURCE_CONTINUE;
    }
    hooks->m_idleSource = 0;
    return G_SOURCE_REMOVE;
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

void ScrollWithoutGliding(wxTextCtrl* control)
{
    // The setting is the program's own (one per display), read by each
    // scrolled window as it is realized.
    GtkWidget* widget = control->GetHandle();
    if (!widget)
        return;
    GtkSettings* settings = gtk_widget_get_settings(widget);
    gboolean animated = FALSE;
    g_object_get(settings, "gtk-enable-animations", &animated, nullptr);
    if (animated)
        g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
}

std::vector<CLineInView> LinesInView(wxTextCtrl* control, int height)
{
    std::vector<CLineInView> lines;
    GtkTextView* view = View(control);
    if (!view)
        return lines;
    GdkRectangle shown;
    gtk_text_view_get_visible_rect(view, &shown);
    GtkTextIter line;
    int top = 0;
    gtk_text_view_get_line_at_y(view, &line, shown.y, &top);
    int y = 0, rows = 0, last = 0;
    for (;;)
    {
        gtk_text_view_get_line_yrange(view, &line, &y, &rows);
        if (rows <= 0)
        {
            // Not laid out yet: where it will be if it is as tall as the one
            // before (the band may reach below the view's own height).
            if (lines.empty())
                break;
            y = lines.back().m_y + lines.back().m_height + shown.y;
            rows = last;
        }
        last = rows;
        const int number = gtk_text_iter_get_line(&line) + 1;
        lines.push_back({number, y - shown.y, rows});
        if (y - shown.y + rows >= height)
            break;
        // Onto the last line, empty after a final line break, the step
        // reports the end of the text although the line is there.
        gtk_text_iter_forward_line(&line);
        if (gtk_text_iter_get_line(&line) + 1 == number)
            break;
    }
    return lines;
}

namespace
{

class CGtkViewWatch : public CViewWatch
{
public:
    CGtkViewWatch(GtkTextView* view, std::function<void()> changed) : m_changed(std::move(changed))
    {
        Connect(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)), "value-changed");
        Connect(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)), "changed");
        Connect(gtk_text_view_get_buffer(view), "changed");
    }
    ~CGtkViewWatch() override
    {
        for (auto& [instance, id] : m_connections)
            if (instance)
            {
                g_signal_handler_disconnect(instance, id);
                g_object_remove_weak_pointer(G_OBJECT(instance), &instance);
            }
    }
    CGtkViewWatch(const CGtkViewWatch&) = delete;
    CGtkViewWatch& operator=(const CGtkViewWatch&) = delete;

private:
    void Connect(gpointer instance, const char* signal)
    {
        if (!instance)
            return;
        m_connections.emplace_back(instance, g_signal_connect_swapped(instance, signal,
                                                                     G_CALLBACK(OnChanged), this));
        // Cleared should the object go first, so the watch never touches it
        // again.
        g_object_add_weak_pointer(G_OBJECT(instance), &m_connections.back().first);
    }
    static void OnChanged(CGtkViewWatch* self) { self->m_changed(); }

    std::function<void()> m_changed;
    // A list, not a vector: the weak pointers point into its elements.
    std::list<std::pair<gpointer, gulong>> m_connections;
};

} // namespace

std::unique_ptr<CViewWatch> WatchView(wxTextCtrl* control, std::function<void()> changed)
{
    GtkTextView* view = View(control);
    if (!view)
        return nullptr;
    return std::make_unique<CGtkViewWatch>(view, std::move(changed));
}

void MakeUnfocusable(wxWindow* window)
{
    if (GtkWidget* widget = window->GetHandle())
        gtk_widget_set_can_focus(widget, FALSE);
}

void OnVerticalScroll(wxTextCtrl* control, std::function<void()> onScrolled)
{
    CHooks* hooks = HooksOf(control);
    GtkAdjustment* adj = VerticalAdjustment(control);
    if (!hooks || !adj)
        return;
    hooks->m_onScrolled = std::move(onScrolled);
    hooks->m_connections.emplace_back(
        adj, g_signal_connect(adj, "value-changed", G_CALLBACK(OnValueChanged), hooks));
}

bool KeepsOwnUndoHistory()
{
    return false;
}

void ObserveChanges(wxTextCtrl* control, CChangeObserver* observer)
{
    CHooks* hooks = HooksOf(control);
    if (!hooks)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(View(control));
    hooks->m_observer = observer;
    hooks->m_connections.emplace_back(
        buffer, g_signal_connect(buffer, "insert-text", G_CALLBACK(OnInsertText), hooks));
    hooks->m_connections.emplace_back(
        buffer, g_signal_connect(buffer, "delete-range", G_CALLBACK(OnDeleteRange), hooks));
}

void Detach(wxTextCtrl* control)
{
    if (GtkTextView* view = View(control))
        g_object_set_data(G_OBJECT(view), "sx-hooks", nullptr);
}

bool SetTextUtf8(wxTextCtrl* control, const char* text, size_t size)
{
    GtkTextView* view = View(control);
    if (!view)
        return false;
    wxEventBlocker quiet(control, wxEVT_TEXT);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    {
        CToolkitInsertHandlersBlocked blocked(control, buffer);
        gtk_text_buffer_set_text(buffer, text, int(size));
    }
    // The buffer checks the whole text itself and takes none of it unless it
    // is valid UTF-8 without NUL: the old text is gone, nothing came in.
    // (Checking beforehand as well would read a large document twice.)
    if (size > 0 && gtk_text_buffer_get_char_count(buffer) == 0)
        return false;
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_place_cursor(buffer, &start);
    return true;
}

bool AppendTextUtf8(wxTextCtrl* control, const char* text, size_t size)
{
    GtkTextView* view = View(control);
    if (!view)
        return false;
    if (size == 0)
        return true;
    wxEventBlocker quiet(control, wxEVT_TEXT);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter end, caret, bound;
    gtk_text_buffer_get_end_iter(buffer, &end);
    const int before = gtk_text_iter_get_offset(&end);
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    gtk_text_buffer_get_iter_at_mark(buffer, &bound, gtk_text_buffer_get_selection_bound(buffer));
    const int caretAt = gtk_text_iter_get_offset(&caret);
    const int boundAt = gtk_text_iter_get_offset(&bound);
    {
        CToolkitInsertHandlersBlocked blocked(control, buffer);
        gtk_text_buffer_insert(buffer, &end, text, int(size));
    }
    // Refused as a whole, as by SetTextUtf8.
    if (gtk_text_buffer_get_char_count(buffer) == before)
        return false;
    // The caret's marks move on with text inserted where they stand: one at
    // the end would be carried past the appended text, and the next key
    // typed there would land after it.
    if (caretAt == before || boundAt == before)
    {
        gtk_text_buffer_get_iter_at_offset(buffer, &caret, caretAt);
        gtk_text_buffer_get_iter_at_offset(buffer, &bound, boundAt);
        gtk_text_buffer_select_range(buffer, &caret, &bound);
    }
    return true;
}

void RunIdleSteps(wxTextCtrl* control, std::function<bool()> step)
{
    StopIdleSteps(control);
    CHooks* hooks = HooksOf(control);
    if (!hooks)
        return;
    hooks->m_idleStep = std::move(step);
    hooks->m_idleSource = g_idle_add_full(kIdleStepPriority, OnIdleStep, hooks, nullptr);
}

void StopIdleSteps(wxTextCtrl* control)
{
    GtkTextView* view = View(control);
    auto* hooks =
        view ? static_cast<CHooks*>(g_object_get_data(G_OBJECT(view), "sx-hooks")) : nullptr;
    if (!hooks || !hooks->m_idleSource)
        return;
    g_source_remove(hooks->m_idleSource);
    hooks->m_idleSource = 0;
    hooks->m_idleStep = nullptr;
}

void ReadUtf8(wxTextCtrl* control, long from, long chunk, const Utf8Piece& piece)
{
    GtkTextView* view = View(control);
    if (!view || chunk <= 0)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, int(std::max(0L, from)));
    while (!gtk_text_iter_is_end(&start))
    {
        end = start;
        gtk_text_iter_forward_chars(&end, int(chunk));
        gchar* text = gtk_text_buffer_get_slice(buffer, &start, &end, TRUE);
        const bool more = piece(gtk_text_iter_get_offset(&start), text, std::strlen(text));
        g_free(text);
        if (!more)
            return;
        start = end;
    }
}

wxString GetRange(wxTextCtrl* control, long from, long to)
{
    wxString result;
    if (to > from)
        result.reserve(size_t(to - from));
    ReadRange(control, from, to,
              [&](const char* text, size_t bytes) { AppendWideFromUtf8(result, text, bytes); });
    return result;
}

std::string GetRangeUtf8(wxTextCtrl* control, long from, long to)
{
    std::string result;
    if (to > from)
        result.reserve(size_t(to - from));
    ReadRange(control, from, to, [&](const char* text, size_t bytes) { result.append(text, bytes); });
    return result;
}

void ReplaceUtf8(wxTextCtrl* control, long from, long to, const std::string& text)
{
    GtkTextView* view = View(control);
    if (!view)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, int(from));
    if (to > from)
    {
        gtk_text_buffer_get_iter_at_offset(buffer, &end, int(to));
        // Leaves `start` where the text was.
        gtk_text_buffer_delete(buffer, &start, &end);
    }
    if (!text.empty())
        gtk_text_buffer_insert(buffer, &start, text.data(), int(text.size()));
}

} // namespace TextView

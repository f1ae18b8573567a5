// Accessibility under GTK: names, roles and relations go on the widgets' own
// ATK objects; a control that draws its items itself gets a child widget
// that draws nothing and takes no input, whose ATK object lists the items.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/accessibility.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <wx/menu.h>
#include <wx/nativewin.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace Accessibility
{
namespace
{

// The widget that takes the keyboard: the text view of a text control, the
// tree view of a list box, the drawing area of a window of our own.
AtkObject* AccessibleOf(wxWindow* window)
{
    // Text controls and list boxes wrap their inner widget in a scrolled window, so the handle
    // alone would name the wrong object. A null window, or one without a widget, gives null, which
    // the setters below take as nothing to do.
    GtkWidget* widget = window ? window->GetConnectWidget() : nullptr;
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

} // namespace
} // namespace Accessibility

// ---- The accessible objects, in C: GObject types registered with GLib. ----

namespace
{

class CItemsWindow;

// One item of an exposed control.
struct SxItemAccessible
{
    // First in the struct, as GObject requires: an instance and its parent type share one address,
    // and the reinterpret_casts below between AtkObject and SxItemAccessible rest on that.
    AtkObject parent;
    // A borrowed pointer. GLib fills a new instance with zeros, so this is null until MakeItem
    // sets it; Forget sets it back to null because a client may hold the object longer than the
    // window lives.
    CItemsWindow* owner; // null once the control is gone
    // Equal to the object's place in CItemsWindow::m_items for its whole life. Objects are dropped
    // from the end alone, so none has to be renumbered; when tabs are reordered, the object at a
    // place takes over the new item's data.
    guint index;
};
struct SxItemAccessibleClass
{
    AtkObjectClass parent_class;
};

// A link on a page: an item that is also the page's hyperlink over its words.
struct SxLinkAccessible
{
    // Starting with the whole item struct lets OwnerOfItem and the item's own functions work on a
    // link unchanged.
    SxItemAccessible parent;
};
struct SxLinkAccessibleClass
{
    SxItemAccessibleClass parent_class;
};

// The hyperlink of the page's link `index`: where its words are in the
// page's text, its address, and the link object it stands for.
struct SxPageHyperlink
{
    AtkHyperlink parent;
    CItemsWindow* owner; // null once the control is gone
    guint index;
};
struct SxPageHyperlinkClass
{
    AtkHyperlinkClass parent_class;
};

// The control's own list of items: a GTK widget accessible, so its place in
// the tree, its parent and its states come from the widget.
struct SxItemsAccessible
{
    // Unlike an item, the list keeps no owner field: OwnerOfAccessible reaches the window through
    // the GTK widget, under kOwnerKey.
    GtkWidgetAccessible parent;
};
struct SxItemsAccessibleClass
{
    GtkWidgetAccessibleClass parent_class;
};

// The same for a page of text with links, which also reads as text.
struct SxPageAccessible
{
    SxItemsAccessible parent;
};
struct SxPageAccessibleClass
{
    SxItemsAccessibleClass parent_class;
};

// The child widget carrying the list: no window of its own, nothing drawn.
struct SxItemsWidget
{
    GtkWidget parent;
};
struct SxItemsWidgetClass
{
    GtkWidgetClass parent_class;
};
struct SxPageWidget
{
    SxItemsWidget parent;
};
struct SxPageWidgetClass
{
    SxItemsWidgetClass parent_class;
};

// Declared ahead because CItemsWindow and the class set-up functions use these types before the
// G_DEFINE_TYPE macros further down define the functions.
GType sx_item_accessible_get_type();
GType sx_link_accessible_get_type();
GType sx_page_hyperlink_get_type();
GType sx_items_accessible_get_type();
GType sx_page_accessible_get_type();
GType sx_items_widget_get_type();
GType sx_page_widget_get_type();

// The name under which the widget's object data holds its CItemsWindow. The constructor sets it,
// the destructor sets it to null, and OwnerOfAccessible reads it.
const char* const kOwnerKey = "sx-items-owner";

// The wx side: the child window holding the widget, the source, and the
// item objects handed out so far.
class CItemsWindow : public wxNativeWindow
{
public:
    CItemsWindow(wxWindow* control, Accessibility::ItemKind kind,
                 std::unique_ptr<Accessibility::CItemSource> source)
        : m_control(control), m_kind(kind), m_source(std::move(source))
    {
        GtkWidget* widget = GTK_WIDGET(g_object_new(
            kind == Accessibility::ItemKind::Link ? sx_page_widget_get_type() : sx_items_widget_get_type(),
            nullptr));
        // Set before Create puts the widget into the window tree, so a query on the new accessible
        // already finds its owner. The control, kind and source were set by the initialisers
        // above.
        g_object_set_data(G_OBJECT(widget), kOwnerKey, this);
        // A toolbar or tab strip takes the keys itself: beside it, the list
        // leaves it an empty panel, which screen readers pass over, rather
        // than an unnamed panel announced before the item the keys are on.
        const bool beside = kind != Accessibility::ItemKind::Link && control->GetParent();
        // The parent window owns this one from here on and deletes it with its other children. A
        // page's list sits inside the control and so goes with it; a list beside the control needs
        // the handler bound next, as the control can go first.
        Create(beside ? control->GetParent() : control, wxID_ANY, widget);
        if (beside)
            control->Bind(wxEVT_DESTROY, &CItemsWindow::OnControlDestroyed, this);
        m_beside = beside;
        // Out of the control's area, so that no click is taken for this
        // window's, and without size: the items are where the control draws
        // them.
        SetSize(-16, -16, 0, 0, wxSIZE_ALLOW_MINUS_ONE);
        gtk_widget_show(widget);
        AtkObject* accessible = gtk_widget_get_accessible(widget);
        // The list's role goes with the role MakeItem gives its items: tab list with tab, toolbar
        // with push button, document with link. A new kind needs a case in both.
        switch (kind)
        {
        case Accessibility::ItemKind::Tab:
            atk_object_set_role(accessible, ATK_ROLE_PAGE_TAB_LIST);
            break;
        case Accessibility::ItemKind::Tool:
            atk_object_set_role(accessible, ATK_ROLE_TOOL_BAR);
            break;
        case Accessibility::ItemKind::Link:
            atk_object_set_role(accessible, ATK_ROLE_DOCUMENT_FRAME);
            break;
        }
        // Gives the first Changed something to compare with; without it, items already there would
        // be announced as added. No item objects are made here.
        Snapshot();
    }

    ~CItemsWindow() override
    {
        // Reached with m_beside set while the control is still alive, as OnControlDestroyed clears
        // it first. Left bound, the handler would later be called on a deleted window.
        if (m_beside)
            m_control->Unbind(wxEVT_DESTROY, &CItemsWindow::OnControlDestroyed, this);
        // Cut off before the items are forgotten: a listener that answers their notices by asking
        // the list gets no owner, and so no children, instead of a window half torn down.
        if (GtkWidget* widget = GetHandle())
            g_object_set_data(G_OBJECT(widget), kOwnerKey, nullptr);
        for (AtkHyperlink* link : m_hyperlinks)
            ForgetHyperlink(link);
        for (AtkObject* item : m_items)
            Forget(item);
    }

    // Keeps the toolkit's Tab key traversal from stopping on a window that shows nothing.
    bool AcceptsFocus() const override { return false; }

    Accessibility::ItemKind GetKind() const { return m_kind; }
    wxWindow* GetControl() const { return m_control; }
    size_t GetCount() const { return m_source->GetCount(); }
    Accessibility::CItem GetItem(size_t index) const
    {
        // An index past the end gives a default item: no name, an empty rectangle, not selected. A
        // client may still ask about an object whose item the source has dropped before Changed
        // was called.
        return index < GetCount() ? m_source->GetItem(index) : Accessibility::CItem();
    }
    // The text as last told, in UTF-8, not what the source would answer now. The reference holds
    // until the next Snapshot.
    const std::string& GetText() const { return m_text; }
    size_t GetFocused() const { return m_focused; }
    // The items as the text was when last told: a link's place in the text.
    size_t GetToldCount() const { return m_last.size(); }
    // Does not check the index: callers compare it with GetToldCount first.
    const Accessibility::CItem& GetTold(size_t index) const { return m_last[index]; }

    void SetSource(std::unique_ptr<Accessibility::CItemSource> source)
    {
        // The old source is destroyed here, but m_last still holds what it showed, so Changed
        // announces just the differences and the item objects stay in use. The kind must be the
        // same, which ExposeItems checks.
        m_source = std::move(source);
        Changed();
    }

    // The object for item `index`, made on first use.
    AtkObject* Item(size_t index)
    {
        // Fills every gap up to `index`, so that an object's place in the vector is its index:
        // with one object made, Item(3) makes 1, 2 and 3. The pointer returned is borrowed, and
        // those who pass it to a client that will release it add a reference. The range is the
        // caller's to check.
        while (m_items.size() <= index)
            m_items.push_back(MakeItem(m_items.size()));
        return m_items[index];
    }

    // The hyperlink of link `index`, made on first use.
    AtkHyperlink* Hyperlink(size_t index)
    {
        while (m_hyperlinks.size() <= index)
        {
            auto* link = static_cast<SxPageHyperlink*>(g_object_new(sx_page_hyperlink_get_type(), nullptr));
            // A hyperlink without an owner answers as gone, so both fields are set before it is
            // put in the list. The vector keeps the one reference that g_object_new returned.
            link->owner = this;
            link->index = guint(m_hyperlinks.size());
            m_hyperlinks.push_back(ATK_HYPERLINK(link));
        }
        return m_hyperlinks[index];
    }

    void Activate(size_t index)
    {
        // Answered first: the command may open a modal dialog, and the
        // assistive technology would wait for its answer until it closed.
        CallAfter([this, index] {
            // Looked at again when the call runs, not when it was asked for: by then the items may
            // be fewer or this one disabled, and the request is dropped. Calls still waiting when
            // this window is deleted are dropped with it.
            if (index < GetCount() && GetItem(index).m_enabled)
                m_source->Activate(index);
        });
    }

    void Changed();
    void SetFocused(size_t index);

private:
    void OnControlDestroyed(wxWindowDestroyEvent& event)
    {
        event.Skip();
        // Destroy events travel up from child windows, so the end of a child of the control
        // arrives here too and must not take the list down.
        if (event.GetEventObject() != m_control)
            return;
        m_beside = false; // its bindings go with it
        // Nothing may touch a member after this. The destructor skips the Unbind, since m_beside
        // is now false.
        delete this;
    }

    AtkObject* MakeItem(size_t index);
    static void Forget(AtkObject* item);
    static void ForgetHyperlink(AtkHyperlink* link);
    void Snapshot();

    wxWindow* m_control;
    bool m_beside = false;
    Accessibility::ItemKind m_kind;
    std::unique_ptr<Accessibility::CItemSource> m_source;
    // Place i stands for item i here and in m_hyperlinks, but the two grow separately: an item may
    // have an object and no hyperlink yet. Neither may be longer than the source's list once
    // Changed has run.
    std::vector<AtkObject*> m_items;        // owned references
    std::vector<AtkHyperlink*> m_hyperlinks; // owned references
    std::vector<Accessibility::CItem> m_last; // what assistive technology was last told
    // Taken in the same Snapshot as m_last, so the offsets of the told links fit this text even
    // when the source has moved on.
    std::string m_text;
    // An index into the items, or SIZE_MAX while the keyboard is on none of them.
    size_t m_focused = SIZE_MAX;
};

CItemsWindow* OwnerOfAccessible(gpointer accessible)
{
    // GTK answers null once the widget is destroyed, and the key's data is null once the window is
    // gone. Either way the caller gets null and must answer for an empty list.
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    return widget ? static_cast<CItemsWindow*>(g_object_get_data(G_OBJECT(widget), kOwnerKey))
                  : nullptr;
}

CItemsWindow* OwnerOfItem(gpointer item)
{
    // Works for links as well, whose struct begins with an item.
    return reinterpret_cast<SxItemAccessible*>(item)->owner;
}

wxRect ScreenRect(wxWindow* control, const wxRect& rect)
{
    return wxRect(control->ClientToScreen(rect.GetPosition()), rect.GetSize());
}

// `rect` (client coordinates of `control`) in the coordinates ATK asks for;
// `parent` is the rectangle of the object's parent on the screen.
void Extents(wxWindow* control, const wxRect& rect, const wxRect& parent, AtkCoordType type, gint* x, gint* y,
             gint* width, gint* height)
{
    // Works in screen coordinates and then takes off the origin asked for. An item at (10, 4) in a
    // control whose client area starts at (300, 200) is at (310, 204) on the screen; in a
    // top-level window at (250, 120) that is (60, 84), and relative to the control's own rectangle
    // (10, 4) again.
    const wxRect screen = ScreenRect(control, rect);
    *x = screen.x;
    *y = screen.y;
    // Screen coordinates, and types not named here, leave the values as they are.
    if (type == ATK_XY_WINDOW)
    {
        const wxPoint origin = wxGetTopLevelParent(control)->GetScreenPosition();
        *x -= origin.x;
        *y -= origin.y;
    }
    else if (type == ATK_XY_PARENT)
    {
        *x -= parent.x;
        *y -= parent.y;
    }
    *width = screen.width;
    *height = screen.height;
}

// ---- One item ----

void ItemActionInit(gpointer g_iface, gpointer)
{
    // The lambdas capture nothing, so they convert to the plain C function pointers of the
    // interface table. What is not set here keeps ATK's default.
    auto* iface = static_cast<AtkActionIface*>(g_iface);
    iface->get_n_actions = [](AtkAction* action) -> gint { return OwnerOfItem(action) ? 1 : 0; };
    // The string is a constant, so the client must not free it; an index other than 0 has no name.
    iface->get_name = [](AtkAction*, gint i) -> const gchar* { return i == 0 ? "click" : nullptr; };
    iface->do_action = [](AtkAction* action, gint i) -> gboolean {
        CItemsWindow* owner = OwnerOfItem(action);
        if (!owner || i != 0)
            return FALSE;
        // Only puts the request in the queue, so TRUE says it was accepted, not carried out. For a
        // disabled item Activate then does nothing.
        owner->Activate(reinterpret_cast<SxItemAccessible*>(action)->index);
        return TRUE;
    };
}

void ItemComponentInit(gpointer g_iface, gpointer)
{
    auto* iface = static_cast<AtkComponentIface*>(g_iface);
    iface->get_extents = [](AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                            AtkCoordType type) {
        *x = *y = *width = *height = 0;
        // The results were zeroed first, so an item whose control is gone reports an empty
        // rectangle rather than values never written.
        CItemsWindow* owner = OwnerOfItem(component);
        if (!owner)
            return;
        wxWindow* control = owner->GetControl();
        const auto* item = reinterpret_cast<SxItemAccessible*>(component);
        // An item's parent is the list, and the list covers the control's client area, so that
        // area is the origin for parent coordinates.
        Extents(control, owner->GetItem(item->index).m_rect, ScreenRect(control, control->GetClientRect()), type, x,
                y, width, height);
    };
}

// The macro writes sx_item_accessible_get_type, which registers the type once, and expects the
// _init and _class_init functions below by exactly these names. The instance init stays empty
// because zeroed memory already means no owner.
G_DEFINE_TYPE_WITH_CODE(SxItemAccessible, sx_item_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ItemActionInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ItemComponentInit))

void sx_item_accessible_init(SxItemAccessible*) {}

void sx_item_accessible_class_init(SxItemAccessibleClass* klass)
{
    auto* atkClass = ATK_OBJECT_CLASS(klass);
    // Must agree with ref_child of the list: the object handed out for child i answers i here.
    atkClass->get_index_in_parent = [](AtkObject* object) -> gint {
        return OwnerOfItem(object) ? gint(reinterpret_cast<SxItemAccessible*>(object)->index) : -1;
    };
    atkClass->ref_state_set = [](AtkObject* object) -> AtkStateSet* {
        // A new set with a reference that passes to the caller. It is built from the source at
        // each call, so states need no storing; Changed merely announces that they differ.
        AtkStateSet* states = atk_state_set_new();
        CItemsWindow* owner = OwnerOfItem(object);
        // Defunct stands alone: nothing else can be said of an item whose owner is gone.
        if (!owner)
        {
            atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
            return states;
        }
        const size_t index = reinterpret_cast<SxItemAccessible*>(object)->index;
        // One copy answers all the questions below, so the states of one set agree with each
        // other.
        const Accessibility::CItem item = owner->GetItem(index);
        if (item.m_enabled)
        {
            atk_state_set_add_state(states, ATK_STATE_ENABLED);
            atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
        }
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        // A tab scrolled out of sight has an empty rectangle: it stays visible, in ATK's sense of
        // not hidden, but is not showing.
        if (!item.m_rect.IsEmpty() && owner->GetControl()->IsShownOnScreen())
            atk_state_set_add_state(states, ATK_STATE_SHOWING);
        if (owner->GetKind() == Accessibility::ItemKind::Tab)
        {
            atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
            if (item.m_selected)
                atk_state_set_add_state(states, ATK_STATE_SELECTED);
        }
        if (owner->GetKind() != Accessibility::ItemKind::Tool)
            atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        if (owner->GetFocused() == index)
            atk_state_set_add_state(states, ATK_STATE_FOCUSED);
        if (item.m_pressed)
            atk_state_set_add_state(states, ATK_STATE_PRESSED);
        return states;
    };
}

// ---- A link on a page, and its hyperlink ----

CItemsWindow* OwnerOfHyperlink(gpointer link)
{
    // A hyperlink is not an item: its struct starts with AtkHyperlink, so OwnerOfItem would read
    // the wrong memory for it.
    return reinterpret_cast<SxPageHyperlink*>(link)->owner;
}

// The link's place as last told, if the page still has it.
const Accessibility::CItem* ToldLink(gpointer link)
{
    CItemsWindow* owner = OwnerOfHyperlink(link);
    const size_t index = reinterpret_cast<SxPageHyperlink*>(link)->index;
    // Null when the control is gone and also when the page now has fewer links. The pointer goes
    // into m_last, so it is used at once and not kept past the next Snapshot.
    return owner && index < owner->GetToldCount() ? &owner->GetTold(index) : nullptr;
}

void LinkHyperlinkImplInit(gpointer g_iface, gpointer)
{
    auto* iface = static_cast<AtkHyperlinkImplIface*>(g_iface);
    iface->get_hyperlink = [](AtkHyperlinkImpl* impl) -> AtkHyperlink* {
        CItemsWindow* owner = OwnerOfItem(impl);
        if (!owner)
            return nullptr;
        // Here the caller receives a reference of its own, unlike in get_link and get_object,
        // which lend the page's.
        return ATK_HYPERLINK(g_object_ref(owner->Hyperlink(reinterpret_cast<SxItemAccessible*>(impl)->index)));
    };
}

// Derived from the item type, so the action, the rectangle and the states are inherited and the
// class set-up has nothing to add.
G_DEFINE_TYPE_WITH_CODE(SxLinkAccessible, sx_link_accessible, sx_item_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERLINK_IMPL, LinkHyperlinkImplInit))

void sx_link_accessible_init(SxLinkAccessible*) {}
void sx_link_accessible_class_init(SxLinkAccessibleClass*) {}

G_DEFINE_TYPE(SxPageHyperlink, sx_page_hyperlink, ATK_TYPE_HYPERLINK)

void sx_page_hyperlink_init(SxPageHyperlink*) {}

void sx_page_hyperlink_class_init(SxPageHyperlinkClass* klass)
{
    auto* linkClass = ATK_HYPERLINK_CLASS(klass);
    linkClass->get_uri = [](AtkHyperlink* link, gint i) -> gchar* {
        const Accessibility::CItem* item = ToldLink(link);
        // The caller frees the string, so even a link that is gone yields an allocated empty one.
        // The converted address lives until the end of this statement, long enough for g_strdup to
        // copy it.
        return g_strdup(item && i == 0 ? item->m_target.utf8_string().c_str() : "");
    };
    // Not a new reference: the object belongs to the page.
    linkClass->get_object = [](AtkHyperlink* link, gint i) -> AtkObject* {
        CItemsWindow* owner = OwnerOfHyperlink(link);
        if (!owner || i != 0 || !ToldLink(link))
            return nullptr;
        return owner->Item(reinterpret_cast<SxPageHyperlink*>(link)->index);
    };
    // Told positions, in characters, because clients apply them to the text they were last given;
    // -1 when the link is gone.
    linkClass->get_start_index = [](AtkHyperlink* link) -> gint {
        const Accessibility::CItem* item = ToldLink(link);
        return item ? gint(item->m_textStart) : -1;
    };
    // One past the last character: words at 6 to 10 cover offsets 6, 7, 8 and 9, as get_link_index
    // also counts them.
    linkClass->get_end_index = [](AtkHyperlink* link) -> gint {
        const Accessibility::CItem* item = ToldLink(link);
        return item ? gint(item->m_textEnd) : -1;
    };
    linkClass->is_valid = [](AtkHyperlink* link) -> gboolean { return ToldLink(link) != nullptr; };
    linkClass->get_n_anchors = [](AtkHyperlink* link) -> gint { return ToldLink(link) ? 1 : 0; };
    linkClass->link_state = [](AtkHyperlink*) -> guint { return 0; };
    // The link the keyboard is on counts as the selected one.
    linkClass->is_selected_link = [](AtkHyperlink* link) -> gboolean {
        CItemsWindow* owner = OwnerOfHyperlink(link);
        return owner && owner->GetFocused() == reinterpret_cast<SxPageHyperlink*>(link)->index;
    };
}

// ---- The list of items ----

void ItemsComponentInit(gpointer g_iface, gpointer)
{
    // The list covers the control: the widget carrying it has no area.
    auto* iface = static_cast<AtkComponentIface*>(g_iface);
    iface->get_extents = [](AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                            AtkCoordType type) {
        *x = *y = *width = *height = 0;
        CItemsWindow* owner = OwnerOfAccessible(component);
        if (!owner)
            return;
        wxWindow* control = owner->GetControl();
        // The rectangle the list is measured from in parent coordinates. A control without a
        // parent is measured from itself, which puts the list at (0, 0).
        wxWindow* above = control->GetParent() ? control->GetParent() : control;
        Extents(control, control->GetClientRect(), ScreenRect(above, above->GetClientRect()), type, x, y, width,
                height);
    };
}

void ItemsSelectionInit(gpointer g_iface, gpointer)
{
    auto* iface = static_cast<AtkSelectionIface*>(g_iface);
    // Selecting a tab is the same as activating it, and is likewise carried out later: the
    // selected state changes when the source reports it and Changed is called. Toolbars and pages
    // refuse.
    iface->add_selection = [](AtkSelection* selection, gint i) -> gboolean {
        CItemsWindow* owner = OwnerOfAccessible(selection);
        if (!owner || owner->GetKind() != Accessibility::ItemKind::Tab || i < 0 ||
            size_t(i) >= owner->GetCount())
            return FALSE;
        owner->Activate(size_t(i));
        return TRUE;
    };
    // Refused, as a tab strip has no state without a selected tab.
    iface->clear_selection = [](AtkSelection*) -> gboolean { return FALSE; };
    iface->ref_selection = [](AtkSelection* selection, gint i) -> AtkObject* {
        CItemsWindow* owner = OwnerOfAccessible(selection);
        if (!owner)
            return nullptr;
        // Here `i` counts among the selected items, not among all. It goes down at a selected item
        // alone, since && stops before it otherwise: with tab 2 of four selected, i = 0 gives tab
        // 2, and i = 1 runs to the end and gives null.
        for (size_t each = 0; each < owner->GetCount(); ++each)
            if (owner->GetItem(each).m_selected && i-- == 0)
                return ATK_OBJECT(g_object_ref(owner->Item(each)));
        return nullptr;
    };
    iface->get_selection_count = [](AtkSelection* selection) -> gint {
        CItemsWindow* owner = OwnerOfAccessible(selection);
        gint count = 0;
        for (size_t each = 0; owner && each < owner->GetCount(); ++each)
            count += owner->GetItem(each).m_selected ? 1 : 0;
        return count;
    };
    iface->is_child_selected = [](AtkSelection* selection, gint i) -> gboolean {
        CItemsWindow* owner = OwnerOfAccessible(selection);
        // Here `i` is a child's index. No upper check is needed: GetItem answers past the end with
        // an item that is not selected.
        return owner && i >= 0 && owner->GetItem(size_t(i)).m_selected;
    };
}

// GtkWidgetAccessible already implements the component interface. Implementing it again starts
// from a copy of the parent's table, so replacing get_extents leaves the other functions in place.
G_DEFINE_TYPE_WITH_CODE(SxItemsAccessible, sx_items_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ItemsComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, ItemsSelectionInit))

void sx_items_accessible_init(SxItemsAccessible*) {}

void sx_items_accessible_class_init(SxItemsAccessibleClass* klass)
{
    auto* atkClass = ATK_OBJECT_CLASS(klass);
    // Shown with the control: the widget carrying the list has no area.
    atkClass->ref_state_set = [](AtkObject* object) -> AtkStateSet* {
        // The widget's own states come first, through the parent class pointer that G_DEFINE_TYPE
        // keeps; the ones below are added to them.
        AtkStateSet* states = ATK_OBJECT_CLASS(sx_items_accessible_parent_class)->ref_state_set(object);
        CItemsWindow* owner = OwnerOfAccessible(object);
        if (owner && owner->GetControl()->IsShownOnScreen())
        {
            atk_state_set_add_state(states, ATK_STATE_VISIBLE);
            atk_state_set_add_state(states, ATK_STATE_SHOWING);
        }
        return states;
    };
    // The children are not GTK widgets, so the inherited answer would find none. The count comes
    // from the source as it is now, not from the last snapshot.
    atkClass->get_n_children = [](AtkObject* object) -> gint {
        CItemsWindow* owner = OwnerOfAccessible(object);
        return owner ? gint(owner->GetCount()) : 0;
    };
    atkClass->ref_child = [](AtkObject* object, gint i) -> AtkObject* {
        CItemsWindow* owner = OwnerOfAccessible(object);
        if (!owner || i < 0 || size_t(i) >= owner->GetCount())
            return nullptr;
        // The object is made on first request. The added reference is the client's to release,
        // while the one in m_items stays.
        return ATK_OBJECT(g_object_ref(owner->Item(size_t(i))));
    };
}

// ---- A page: the list of links, and the page as text ----

// The text between two offsets, in characters.
gchar* Substring(const std::string& text, gint start, gint end)
{
    // Offsets count characters and the string is UTF-8, so they are turned into pointers before
    // copying: from 1 to 3 in "héllo" is "él", three bytes. The caller frees the result.
    const glong length = g_utf8_strlen(text.c_str(), -1);
    // A negative end, such as ATK's -1, means up to the end of the text.
    if (end < 0 || end > length)
        end = gint(length);
    // After this 0 <= start <= end holds, so a start past the end gives an empty string and never
    // a negative length.
    start = std::max(0, std::min(start, end));
    const gchar* from = g_utf8_offset_to_pointer(text.c_str(), start);
    const gchar* to = g_utf8_offset_to_pointer(text.c_str(), end);
    return g_strndup(from, gsize(to - from));
}

// The character, word or line around `offset`, for a screen reader's
// reading by unit.
gchar* Around(const std::string& text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    const gint length = gint(g_utf8_strlen(text.c_str(), -1));
    // An offset equal to the length is allowed and stands after the last character; asked for a
    // character there, the result is empty.
    offset = std::max(0, std::min(offset, length));
    // Decoded into an array because the loops below step backwards and forwards by character,
    // which would be slow and awkward in UTF-8.
    std::vector<gunichar> chars;
    for (const gchar* p = text.c_str(); *p; p = g_utf8_next_char(p))
        chars.push_back(g_utf8_get_char(p));
    gint from = offset;
    gint to = offset;
    switch (granularity)
    {
    case ATK_TEXT_GRANULARITY_CHAR:
        to = std::min(length, offset + 1);
        break;
    case ATK_TEXT_GRANULARITY_WORD:
        // Back to the start of the word, on to its end, then over the blanks after it. In "read
        // the page", offset 6 gives 5 to 9, "the "; offset 4, the first blank, belongs to the word
        // before it and gives 0 to 5, "read ".
        while (from > 0 && !g_unichar_isspace(chars[size_t(from - 1)]))
            --from;
        while (to < length && !g_unichar_isspace(chars[size_t(to)]))
            ++to;
        // Stops at a line break, so a word at the end of a line does not run into the next line.
        while (to < length && g_unichar_isspace(chars[size_t(to)]) && chars[size_t(to)] != '\n')
            ++to;
        break;
    case ATK_TEXT_GRANULARITY_SENTENCE:
    case ATK_TEXT_GRANULARITY_LINE:
    case ATK_TEXT_GRANULARITY_PARAGRAPH:
        // Sentences and paragraphs are read as lines, from one line break to the next.
        while (from > 0 && chars[size_t(from - 1)] != '\n')
            --from;
        while (to < length && chars[size_t(to)] != '\n')
            ++to;
        // The break belongs to the line it ends, so the next line starts where this one stops: in
        // "one\ntwo", offset 1 gives 0 to 4 and offset 5 gives 4 to 7.
        if (to < length)
            ++to;
        break;
    }
    *start = from;
    *end = to;
    return Substring(text, from, to);
}

AtkTextGranularity GranularityOf(AtkTextBoundary boundary)
{
    // Serves the older ATK call, which names a boundary instead of a unit. The start and end
    // variants of a unit give the same range here; line boundaries fall to the default.
    switch (boundary)
    {
    case ATK_TEXT_BOUNDARY_CHAR:
        return ATK_TEXT_GRANULARITY_CHAR;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        return ATK_TEXT_GRANULARITY_WORD;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
        return ATK_TEXT_GRANULARITY_SENTENCE;
    default:
        return ATK_TEXT_GRANULARITY_LINE;
    }
}

const std::string& TextOf(gpointer accessible)
{
    // Something to refer to when there is no owner, since a reference cannot be null. It lives as
    // long as the program.
    static const std::string none;
    CItemsWindow* owner = OwnerOfAccessible(accessible);
    return owner ? owner->GetText() : none;
}

void PageTextInit(gpointer g_iface, gpointer)
{
    auto* iface = static_cast<AtkTextIface*>(g_iface);
    iface->get_text = [](AtkText* text, gint start, gint end) -> gchar* {
        return Substring(TextOf(text), start, end);
    };
    iface->get_character_count = [](AtkText* text) -> gint {
        return gint(g_utf8_strlen(TextOf(text).c_str(), -1));
    };
    // The page has no caret, so it is reported at the beginning.
    iface->get_caret_offset = [](AtkText*) -> gint { return 0; };
    iface->get_character_at_offset = [](AtkText* text, gint offset) -> gunichar {
        const std::string& all = TextOf(text);
        // The offset just after the last character is out of range too and gives 0.
        if (offset < 0 || offset >= g_utf8_strlen(all.c_str(), -1))
            return 0;
        return g_utf8_get_char(g_utf8_offset_to_pointer(all.c_str(), offset));
    };
    // The newer and the older request both end in Around, so a client gets the same units by
    // either.
    iface->get_string_at_offset = [](AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                                     gint* end) -> gchar* {
        return Around(TextOf(text), offset, granularity, start, end);
    };
    iface->get_text_at_offset = [](AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                                   gint* end) -> gchar* {
        return Around(TextOf(text), offset, GranularityOf(boundary), start, end);
    };
}

// The links among the page's words, for reading the page by link.
void PageHypertextInit(gpointer g_iface, gpointer)
{
    auto* iface = static_cast<AtkHypertextIface*>(g_iface);
    // Counts the told links, not the source's present ones, so that each link's offsets belong to
    // the text the client has.
    iface->get_n_links = [](AtkHypertext* hypertext) -> gint {
        CItemsWindow* owner = OwnerOfAccessible(hypertext);
        return owner ? gint(owner->GetToldCount()) : 0;
    };
    // Not a new reference: the hyperlink belongs to the page.
    iface->get_link = [](AtkHypertext* hypertext, gint i) -> AtkHyperlink* {
        CItemsWindow* owner = OwnerOfAccessible(hypertext);
        if (!owner || i < 0 || size_t(i) >= owner->GetToldCount())
            return nullptr;
        return owner->Hyperlink(size_t(i));
    };
    iface->get_link_index = [](AtkHypertext* hypertext, gint offset) -> gint {
        CItemsWindow* owner = OwnerOfAccessible(hypertext);
        // Goes through the links in order and gives the first whose words hold the offset. Without
        // an owner, or for a negative offset, the loop does not start and the answer is -1.
        for (size_t i = 0; owner && offset >= 0 && i < owner->GetToldCount(); ++i)
        {
            const Accessibility::CItem& link = owner->GetTold(i);
            if (size_t(offset) >= link.m_textStart && size_t(offset) < link.m_textEnd)
                return gint(i);
        }
        return -1;
    };
}

// Adds text and links to the list type. The children, the selection and the rectangle are
// inherited, so a page can be read as text and as a list.
G_DEFINE_TYPE_WITH_CODE(SxPageAccessible, sx_page_accessible, sx_items_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, PageTextInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERTEXT, PageHypertextInit))

void sx_page_accessible_init(SxPageAccessible*) {}
void sx_page_accessible_class_init(SxPageAccessibleClass*) {}

// ---- The widgets carrying them ----

G_DEFINE_TYPE(SxItemsWidget, sx_items_widget, GTK_TYPE_WIDGET)

void sx_items_widget_init(SxItemsWidget* widget)
{
    // GTK's default realize handler, the one used here, serves only widgets that draw in their
    // parent's window.
    gtk_widget_set_has_window(GTK_WIDGET(widget), FALSE);
    gtk_widget_set_can_focus(GTK_WIDGET(widget), FALSE);
}

void sx_items_widget_class_init(SxItemsWidgetClass* klass)
{
    // GTK makes the accessible object of this type when gtk_widget_get_accessible is first called
    // for the widget.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), sx_items_accessible_get_type());
}

G_DEFINE_TYPE(SxPageWidget, sx_page_widget, sx_items_widget_get_type())

void sx_page_widget_init(SxPageWidget*) {}

void sx_page_widget_class_init(SxPageWidgetClass* klass)
{
    // Replaces the type set by the parent class. GTK accepts only a type derived from the earlier
    // one, which is why SxPageAccessible derives from SxItemsAccessible.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), sx_page_accessible_get_type());
}

// ---- CItemsWindow ----

AtkObject* CItemsWindow::MakeItem(size_t index)
{
    auto* item = static_cast<SxItemAccessible*>(g_object_new(
        m_kind == Accessibility::ItemKind::Link ? sx_link_accessible_get_type() : sx_item_accessible_get_type(),
        nullptr));
    // Set before the role and name, whose setters may notify listeners: an object without an owner
    // would answer them as defunct.
    item->owner = this;
    item->index = guint(index);
    AtkObject* object = ATK_OBJECT(item);
    switch (m_kind)
    {
    case Accessibility::ItemKind::Tab:
        atk_object_set_role(object, ATK_ROLE_PAGE_TAB);
        break;
    case Accessibility::ItemKind::Tool:
        atk_object_set_role(object, ATK_ROLE_PUSH_BUTTON);
        break;
    case Accessibility::ItemKind::Link:
        atk_object_set_role(object, ATK_ROLE_LINK);
        break;
    }
    // The way up the tree; the way down is the list's ref_child.
    atk_object_set_parent(object, gtk_widget_get_accessible(GetHandle()));
    // Name and description are stored in the ATK object, whereas states and rectangles are asked
    // of the source each time. That is why Changed has to set these two again when they differ.
    const Accessibility::CItem data = GetItem(index);
    atk_object_set_name(object, data.m_name.utf8_string().c_str());
    atk_object_set_description(object, data.m_description.utf8_string().c_str());
    return object;
}

void CItemsWindow::Forget(AtkObject* item)
{
    // Cleared before the notice goes out, so that a listener asking at once finds the object
    // defunct. The unref comes last; while a client holds a reference, the object lives on and
    // keeps giving that answer.
    reinterpret_cast<SxItemAccessible*>(item)->owner = nullptr;
    atk_object_notify_state_change(item, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(item);
}

void CItemsWindow::ForgetHyperlink(AtkHyperlink* link)
{
    reinterpret_cast<SxPageHyperlink*>(link)->owner = nullptr;
    g_object_unref(link);
}

void CItemsWindow::Snapshot()
{
    // Items and text are replaced together, here and nowhere else, so that they match. Pointers
    // from ToldLink and references from GetText must not be held across this.
    m_last.clear();
    for (size_t i = 0; i < GetCount(); ++i)
        m_last.push_back(GetItem(i));
    m_text = m_source->GetText().utf8_string();
}

void CItemsWindow::Changed()
{
    AtkObject* list = gtk_widget_get_accessible(GetHandle());
    // Copies, because Snapshot overwrites both. The snapshot is taken before any signal goes out,
    // so listeners that ask back already see the new state.
    const std::vector<Accessibility::CItem> before = m_last;
    const std::string textBefore = m_text;
    Snapshot();
    const size_t count = m_last.size();

    // Items gone, from the end.
    while (m_hyperlinks.size() > count)
    {
        ForgetHyperlink(m_hyperlinks.back());
        m_hyperlinks.pop_back();
    }
    while (m_items.size() > count)
    {
        AtkObject* item = m_items.back();
        // Taken off the list first, so the new size is the index of the item removed, and the
        // object is still alive while the signal carries it. Going from five objects to three
        // announces 4, then 3.
        m_items.pop_back();
        g_signal_emit_by_name(list, "children-changed::remove", guint(m_items.size()), item);
        Forget(item);
    }
    bool selectionChanged = false;
    for (size_t i = 0; i < count; ++i)
    {
        const Accessibility::CItem& now = m_last[i];
        // Judged by the last snapshot, not by the objects made: from two items to four, 2 and 3
        // are announced as added. Their objects are made here with the present name and state, so
        // nothing is left to compare.
        if (i >= before.size())
        {
            g_signal_emit_by_name(list, "children-changed::add", guint(i), Item(i));
            selectionChanged |= now.m_selected;
            continue;
        }
        if (i >= m_items.size())
            continue; // never handed out: nobody holds an old view of it
        AtkObject* item = m_items[i];
        const Accessibility::CItem& old = before[i];
        if (now.m_name != old.m_name)
            atk_object_set_name(item, now.m_name.utf8_string().c_str());
        if (now.m_description != old.m_description)
            atk_object_set_description(item, now.m_description.utf8_string().c_str());
        // Two notices, as ref_state_set gives an enabled item both states.
        if (now.m_enabled != old.m_enabled)
        {
            atk_object_notify_state_change(item, ATK_STATE_ENABLED, now.m_enabled);
            atk_object_notify_state_change(item, ATK_STATE_SENSITIVE, now.m_enabled);
        }
        if (now.m_pressed != old.m_pressed)
            atk_object_notify_state_change(item, ATK_STATE_PRESSED, now.m_pressed);
        // Just the change between empty and not empty counts, as that decides the showing state. A
        // rectangle that merely moved is not announced, since clients ask for it anew.
        if (now.m_rect.IsEmpty() != old.m_rect.IsEmpty())
            atk_object_notify_state_change(item, ATK_STATE_SHOWING, !now.m_rect.IsEmpty());
        if (now.m_selected != old.m_selected)
        {
            atk_object_notify_state_change(item, ATK_STATE_SELECTED, now.m_selected);
            selectionChanged = true;
        }
    }
    // Sent once after the loop: a switch of tabs turns one off and another on, but is a single
    // change of the selection.
    if (selectionChanged && m_kind == Accessibility::ItemKind::Tab)
        g_signal_emit_by_name(list, "selection-changed");
    if (m_text != textBefore)
    {
        // Any change is told as the whole text taken out and the new one put in, counted in
        // characters: 120 replaced by 80 sends a delete of 120 at 0, then an insert of 80 at 0. An
        // empty side sends nothing.
        const gint removed = gint(g_utf8_strlen(textBefore.c_str(), -1));
        const gint added = gint(g_utf8_strlen(m_text.c_str(), -1));
        if (removed > 0)
            g_signal_emit_by_name(list, "text-changed::delete", 0, removed);
        if (added > 0)
            g_signal_emit_by_name(list, "text-changed::insert", 0, added);
    }
    // The item with the keyboard is gone. Its object was already reported defunct above, so no
    // loss of focus is sent for it.
    if (m_focused != SIZE_MAX && m_focused >= count)
        m_focused = SIZE_MAX;
}

void CItemsWindow::SetFocused(size_t index)
{
    if (index == m_focused)
        return;
    // SIZE_MAX is never below the size, so nothing is sent when no item had the keyboard.
    if (m_focused < m_items.size())
        atk_object_notify_state_change(m_items[m_focused], ATK_STATE_FOCUSED, FALSE);
    // Set before the signals below, so that the item's state set already includes the focus when a
    // listener asks. An index out of range counts as none.
    m_focused = index < GetCount() ? index : SIZE_MAX;
    if (m_focused == SIZE_MAX)
        return;
    AtkObject* item = Item(m_focused);
    // The list first names its active item, then the item reports its own state. The keyboard
    // really stays on the control, as the items are no widgets.
    g_signal_emit_by_name(gtk_widget_get_accessible(GetHandle()), "active-descendant-changed", item);
    atk_object_notify_state_change(item, ATK_STATE_FOCUSED, TRUE);
}

CItemsWindow* ItemsWindowOf(wxWindow* control)
{
    if (!control)
        return nullptr;
    // The constructor puts the window inside the control or beside it, so both places are
    // searched. Several lists may stand under one parent, hence the comparison with the control.
    // Asking the window tree leaves no separate table to keep up to date.
    for (wxWindow* parent : {control, control->GetParent()})
    {
        if (!parent)
            continue;
        for (wxWindow* child : parent->GetChildren())
            if (auto* items = dynamic_cast<CItemsWindow*>(child); items && items->GetControl() == control)
                return items;
    }
    return nullptr;
}

} // namespace

namespace Accessibility
{

namespace
{
// Kept for the life of the program, as the application object's get_name hands out a pointer into
// it.
std::string s_applicationName;
// Used once: DescribeNextMessageBox fills it, and the first message dialog realized after that
// empties it.
std::string s_nextMessageBoxDescription;

// Runs as each top-level window is realized, before it is shown and so
// before assistive technology hears of it.
gboolean OnWindowRealized(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    // The first signal value is the object that sent it, here the widget being realized.
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    // The hook runs for widgets of all kinds, and TRUE keeps it installed; FALSE at the first
    // button would remove it for good.
    if (!GTK_IS_WINDOW(widget))
        return TRUE;
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    // The toolkit's own dialogs have their roles; a window of ours hinted
    // as a dialog is one.
    if (gtk_window_get_type_hint(GTK_WINDOW(widget)) == GDK_WINDOW_TYPE_HINT_DIALOG &&
        atk_object_get_role(accessible) == ATK_ROLE_FRAME)
        atk_object_set_role(accessible, ATK_ROLE_DIALOG);
    if (GTK_IS_MESSAGE_DIALOG(widget) && !s_nextMessageBoxDescription.empty())
    {
        atk_object_set_description(accessible, s_nextMessageBoxDescription.c_str());
        // The toolkit names a message after its kind ("Information"); its
        // title and what it is about say more, and a screen reader always
        // reads an alert's name, its description only at times.
        const gchar* title = gtk_window_get_title(GTK_WINDOW(widget));
        // With the title "Delete" and the description "notes.txt" the name is "Delete notes.txt";
        // without a title it is the description alone, with no leading blank.
        const std::string name = std::string(title && *title ? title : "") + (title && *title ? " " : "") +
                                 s_nextMessageBoxDescription;
        atk_object_set_name(accessible, name.c_str());
        // Cleared so that a later message box is not described by this one's subject.
        s_nextMessageBoxDescription.clear();
    }
    return TRUE; // stay installed
}
} // namespace

void ReadDialogsAsDialogs()
{
    // A second hook would do the same work twice for each window.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The signal can be looked up only once GTK has set up its widget class, which is why the
    // toolkit must have started. A hook on the signal covers windows made later without connecting
    // to each.
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnWindowRealized, nullptr,
                               nullptr);
}

void DescribeMenuItems(wxMenu* menu)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        // An item without a GTK widget has nothing to describe, but its submenu is still visited
        // below.
        if (GtkWidget* widget = item->GetMenuItem())
        {
            const std::string help = item->GetHelp().utf8_string();
            AtkObject* accessible = gtk_widget_get_accessible(widget);
            const char* now = atk_object_get_description(accessible);
            // Set only when it differs, so calling this again for the same menu sends no notices.
            // An empty help string leaves the present description alone.
            if (!help.empty() && (!now || help != now))
                atk_object_set_description(accessible, help.c_str());
        }
        if (wxMenu* submenu = item->GetSubMenu())
            DescribeMenuItems(submenu);
    }
}

void GiveKeysTo(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    // GTK can present only top-level windows; for null or another kind of widget nothing happens.
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    // Null until the window has been realized. The X11 branch, which needs it for the server's
    // time, is then passed over and the plain call below is used, as it is on other displays.
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
#ifdef GDK_WINDOWING_X11
    // Asked for with the time of now, not with no time, which window
    // managers take for an old request and refuse.
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
    {
        gtk_window_present_with_time(GTK_WINDOW(widget), gdk_x11_get_server_time(gdkWindow));
        return;
    }
#endif
    gtk_window_present(GTK_WINDOW(widget));
}

void DescribeNextMessageBox(const wxString& description)
{
    // A second call before a message box appears replaces the first, and an empty description
    // cancels it.
    s_nextMessageBoxDescription = description.utf8_string();
}

void SetLabelsNothing(wxWindow* text)
{
    GtkWidget* widget = text ? text->GetHandle() : nullptr;
    if (!widget || !GTK_IS_LABEL(widget))
        return;
    // The toolkit gives the label its control later, when it has been made.
    auto clear = +[](GObject* label, GParamSpec*, gpointer) {
        // Setting the property sends the same notice and so calls this again. The second time
        // there is no widget left, and the check ends the recursion.
        if (gtk_label_get_mnemonic_widget(GTK_LABEL(label)))
            gtk_label_set_mnemonic_widget(GTK_LABEL(label), nullptr);
    };
    g_signal_connect(widget, "notify::mnemonic-widget", G_CALLBACK(clear), nullptr);
    // Run once by hand for a label that has its control already; the signal takes care of later
    // ones.
    clear(G_OBJECT(widget), nullptr, nullptr);
}

void SetApplicationName(const wxString& name)
{
    s_applicationName = name.utf8_string();
    g_set_application_name(s_applicationName.c_str());
    // The toolkit names the application after the program name, which is the
    // desktop's app id here, and ignores a name set on its object: its class
    // answers instead. There is one such object per program.
    if (AtkObject* root = atk_get_root())
        ATK_OBJECT_GET_CLASS(root)->get_name = [](AtkObject*) -> const gchar* {
            // The pointer belongs to the static string and holds until SetApplicationName is
            // called again.
            return s_applicationName.c_str();
        };
}

void SetName(wxWindow* window, const wxString& name)
{
    if (AtkObject* accessible = AccessibleOf(window))
    {
        const std::string text = name.utf8_string();
        const char* now = atk_object_get_name(accessible);
        // Setting the same name again would send a change notice that a screen reader might read
        // out. Unlike a menu item's help, an empty name is set, and so clears an earlier one.
        if (!now || text != now)
            atk_object_set_name(accessible, text.c_str());
    }
}

void SetDescription(wxWindow* window, const wxString& description)
{
    if (AtkObject* accessible = AccessibleOf(window))
    {
        const std::string text = description.utf8_string();
        const char* now = atk_object_get_description(accessible);
        if (!now || text != now)
            atk_object_set_description(accessible, text.c_str());
    }
}

void SetStatusBarRole(wxWindow* window)
{
    if (AtkObject* accessible = AccessibleOf(window))
        atk_object_set_role(accessible, ATK_ROLE_STATUSBAR);
}

void SetLabelledBy(wxWindow* window, wxWindow* label)
{
    AtkObject* target = AccessibleOf(window);
    AtkObject* source = label ? gtk_widget_get_accessible(label->GetHandle()) : nullptr;
    if (!target || !source)
        return;
    // Entered on both objects, since a client may start from the control or from the label.
    atk_object_add_relationship(target, ATK_RELATION_LABELLED_BY, source);
    atk_object_add_relationship(source, ATK_RELATION_LABEL_FOR, target);
    // The name is the label without its marks: "&Search for: " becomes "Search for". The blanks
    // are trimmed first, as otherwise the colon would not be last and would stay.
    wxString text = label->GetLabel();
    text.Replace("&", "");
    text.Trim();
    if (text.EndsWith(":"))
        text.RemoveLast();
    SetName(window, text);
}

void ExposeItems(wxWindow* control, ItemKind kind, std::unique_ptr<CItemSource> source)
{
    if (CItemsWindow* items = ItemsWindowOf(control))
    {
        // With the same kind, the window and the objects clients hold are kept and just the
        // differences are announced. Roles and GTK types are fixed when the window is made, so
        // another kind needs a new one.
        if (items->GetKind() == kind)
        {
            items->SetSource(std::move(source));
            return;
        }
        items->Destroy();
    }
    // Not stored: the parent window owns it, and ItemsWindowOf finds it again through the control.
    new CItemsWindow(control, kind, std::move(source));
}

bool IsExposed(wxWindow* control)
{
    return ItemsWindowOf(control) != nullptr;
}

void ItemsChanged(wxWindow* control)
{
    // Does nothing for a control that was never exposed, so callers need not ask IsExposed first;
    // SetFocusedItem does the same.
    if (CItemsWindow* items = ItemsWindowOf(control))
        items->Changed();
}

void SetFocusedItem(wxWindow* control, size_t index)
{
    if (CItemsWindow* items = ItemsWindowOf(control))
        items->SetFocused(index);
}

} // namespace Accessibility

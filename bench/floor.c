/* The floor: what the toolkit itself costs to show a file. A GtkTextView in
 * a scrolled window holding the file's text, and with --line-numbers a
 * second one beside it holding "1 \n2 \n...", one number per line, as the
 * editor's column does. Links only GTK.
 *
 * Reports on stdout, one line each, as they happen, for the benchmark driver
 * to time: "loaded" once the text is in the widget, "painted" after the
 * first frame drawn with it, "idle" once the toolkit has nothing left to do
 * (the whole text laid out), then exits. With --open the window first comes
 * up empty and the file goes in once it is idle, after "openstart". With
 * --typing, keys are typed while the text is laid out (typing_probe.h). With
 * --stay it stays open after "idle", for a driver that watches it from
 * outside and closes it. */
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "typing_probe.h"

static gboolean s_painted = FALSE;
static const char* s_path = NULL;
static gboolean s_lineNumbers = FALSE;
static gboolean s_later = FALSE;
static GtkTextBuffer* s_buffer = NULL;
static GtkTextBuffer* s_numbers = NULL;
static GtkWidget* s_view = NULL;
static gboolean s_typing = FALSE;
static gboolean s_typingAfter = FALSE; /* keys once the text is laid out, with rests */
static gboolean s_stay = FALSE;
static gboolean s_keysDone = FALSE;
static gboolean s_keysStarted = FALSE;
static gboolean s_laidOutBeforeLastKey = FALSE;
static TypingProbe s_probe;

static void Report(const char* what)
{
    printf("%s\n", what);
    fflush(stdout);
}

/* Runs only when no source of higher priority is ready: the text views lay
 * out their lines from idle sources of higher priority than this one. */
static void Load(void)
{
    gchar* text = NULL;
    gsize size = 0;
    GError* error = NULL;
    if (!g_file_get_contents(s_path, &text, &size, &error))
    {
        fprintf(stderr, "floor: %s\n", error->message);
        exit(1);
    }
    gtk_text_buffer_set_text(s_buffer, text, (gint)size);
    g_free(text);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(s_buffer, &start);
    gtk_text_buffer_place_cursor(s_buffer, &start);
    if (s_numbers)
    {
        const int lines = gtk_text_buffer_get_line_count(s_buffer);
        GString* column = g_string_sized_new((gsize)lines * 9);
        for (int k = 1; k <= lines; ++k)
            g_string_append_printf(column, "%d \n", k);
        gtk_text_buffer_set_text(s_numbers, column->str, (gint)column->len);
        g_string_free(column, TRUE);
    }
}

static void OnKeysDone(void* data);

static gboolean OnIdle(gpointer data)
{
    (void)data;
    if (!s_painted)
        return G_SOURCE_CONTINUE;
    if (s_typingAfter && !s_keysStarted)
    {
        s_keysStarted = TRUE;
        s_probe.pauseEvery = TYPING_PAUSE_EVERY;
        s_probe.pauseMs = TYPING_PAUSE_MS;
        TypingProbeStart(&s_probe, s_view, OnKeysDone, NULL);
        return G_SOURCE_CONTINUE;
    }
    if ((s_typing || s_typingAfter) && !s_keysDone)
    {
        /* The layout ended before the keys did; they go on regardless. */
        s_laidOutBeforeLastKey = TRUE;
        return G_SOURCE_CONTINUE;
    }
    if (s_later)
    {
        s_later = FALSE;
        s_painted = FALSE;
        Report("openstart");
        Load();
        Report("loaded");
        return G_SOURCE_CONTINUE;
    }
    Report("idle");
    if (!s_stay)
        exit(0);
    return G_SOURCE_REMOVE;
}

static void OnKeysDone(void* data)
{
    (void)data;
    printf("laid-out-before-the-last-key %d\n", (int)s_laidOutBeforeLastKey);
    fflush(stdout);
    s_keysDone = TRUE;
}

static void OnAfterPaint(GdkFrameClock* clock, gpointer data)
{
    (void)clock;
    (void)data;
    if (s_painted)
        return;
    s_painted = TRUE;
    Report("painted");
    if (s_typing)
        TypingProbeStart(&s_probe, s_view, OnKeysDone, NULL);
}

static void OnRealize(GtkWidget* window, gpointer data)
{
    (void)data;
    GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(window));
    g_signal_connect(clock, "after-paint", G_CALLBACK(OnAfterPaint), NULL);
}

static GtkWidget* Scrolled(GtkWidget* view, gboolean bars)
{
    GtkWidget* scrolled = gtk_scrolled_window_new(NULL, NULL);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled),
                                   bars ? GTK_POLICY_ALWAYS : GTK_POLICY_EXTERNAL,
                                   bars ? GTK_POLICY_ALWAYS : GTK_POLICY_EXTERNAL);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    return scrolled;
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--line-numbers") == 0)
            s_lineNumbers = TRUE;
        else if (strcmp(argv[i], "--open") == 0)
            s_later = TRUE;
        else if (strcmp(argv[i], "--typing") == 0)
            s_typing = TRUE;
        else if (strcmp(argv[i], "--typing-after") == 0)
            s_typingAfter = TRUE;
        else if (strcmp(argv[i], "--stay") == 0)
            s_stay = TRUE;
        else
            s_path = argv[i];
    }
    gtk_init(&argc, &argv);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 550, 400);
    gtk_window_move(GTK_WINDOW(window), 50, 50);
    g_signal_connect(window, "realize", G_CALLBACK(OnRealize), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    GtkWidget* view = gtk_text_view_new();
    s_view = view;
    s_buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    if (s_lineNumbers)
    {
        GtkWidget* numbers = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(numbers), FALSE);
        gtk_text_view_set_justification(GTK_TEXT_VIEW(numbers), GTK_JUSTIFY_RIGHT);
        s_numbers = gtk_text_view_get_buffer(GTK_TEXT_VIEW(numbers));
        GtkWidget* column = Scrolled(numbers, FALSE);
        gtk_widget_set_size_request(column, 50, -1);
        gtk_box_pack_start(GTK_BOX(box), column, FALSE, TRUE, 0);
    }
    gtk_box_pack_start(GTK_BOX(box), Scrolled(view, TRUE), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);

    if (s_path && !s_later)
    {
        Load();
        Report("loaded");
    }
    s_later = s_later && s_path;

    gtk_widget_show_all(window);
    gtk_widget_grab_focus(view);
    g_idle_add_full(G_PRIORITY_LOW, OnIdle, NULL, NULL);
    gtk_main();
    return 0;
}

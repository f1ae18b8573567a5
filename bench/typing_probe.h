/* Keys typed into a text view while the toolkit is still laying its text out,
 * each timed from the key to the first frame drawn after the text changed;
 * then Ctrl+End and Ctrl+Home, timed to the frame after the view moved.
 * Shared by the floor and the editor's probe so that both are measured the
 * same way; plain C over GTK. Prints "typing median p99 max" and
 * "scrolling median max" (milliseconds), then calls `finished`. */
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

#define TYPING_KEYS 200
#define TYPING_SCROLLS 10
/* The rests of typing after the load: long enough for the program's work
 * when keys rest (a recovery file, say) to begin. */
#define TYPING_PAUSE_EVERY 10
#define TYPING_PAUSE_MS 700

typedef struct TypingProbe
{
    GtkWidget* view;
    double latencies[TYPING_KEYS + TYPING_SCROLLS];
    int done;
    gboolean waiting, changed;
    gint64 keyTime;
    void (*finished)(void*);
    void* data;
    /* With pauseEvery keys > 0, the typing rests pauseMs after each run of
     * that many keys, as a user stops to think: whatever the program does
     * when the keys rest must not delay the next one. */
    int pauseEvery, pauseMs, pausedAt;
    gint64 resumeAt;
} TypingProbe;

static int TypingProbeCompare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static void TypingProbeChanged(gpointer data)
{
    ((TypingProbe*)data)->changed = TRUE;
}

static void TypingProbeAfterPaint(GdkFrameClock* clock, gpointer data)
{
    TypingProbe* p = (TypingProbe*)data;
    (void)clock;
    if (p->waiting && p->changed)
    {
        p->waiting = FALSE;
        p->latencies[p->done++] = (double)(g_get_monotonic_time() - p->keyTime) / 1000.0;
    }
}

static void TypingProbeSummarise(TypingProbe* p)
{
    double* typed = p->latencies;
    double* scrolled = p->latencies + TYPING_KEYS;
    qsort(typed, TYPING_KEYS, sizeof(double), TypingProbeCompare);
    qsort(scrolled, TYPING_SCROLLS, sizeof(double), TypingProbeCompare);
    printf("typing %.1f %.1f %.1f\n", typed[TYPING_KEYS / 2], typed[TYPING_KEYS * 99 / 100],
           typed[TYPING_KEYS - 1]);
    printf("scrolling %.1f %.1f\n", scrolled[TYPING_SCROLLS / 2], scrolled[TYPING_SCROLLS - 1]);
    fflush(stdout);
}

/* A key press and release through the display server, to the view's window.
 * The toolkit takes such events only with GDK_CORE_DEVICE_EVENTS=1 set. */
static void TypingProbePress(TypingProbe* p, guint key, GdkModifierType modifiers)
{
    GdkWindow* window = gtk_text_view_get_window(GTK_TEXT_VIEW(p->view), GTK_TEXT_WINDOW_TEXT);
    gdk_test_simulate_key(window, -1, -1, key, modifiers, GDK_KEY_PRESS);
    gdk_test_simulate_key(window, -1, -1, key, modifiers, GDK_KEY_RELEASE);
}

static gboolean TypingProbeTimer(gpointer data)
{
    TypingProbe* p = (TypingProbe*)data;
    if (p->waiting)
    {
        /* A key that never showed counts as two seconds. */
        if (g_get_monotonic_time() - p->keyTime < 2 * G_USEC_PER_SEC)
            return G_SOURCE_CONTINUE;
        p->waiting = FALSE;
        p->latencies[p->done++] = 2000;
    }
    if (p->pauseEvery > 0 && p->done > 0 && p->done < TYPING_KEYS &&
        p->done % p->pauseEvery == 0 && p->pausedAt != p->done)
    {
        p->pausedAt = p->done;
        p->resumeAt = g_get_monotonic_time() + (gint64)p->pauseMs * 1000;
    }
    if (g_get_monotonic_time() < p->resumeAt)
        return G_SOURCE_CONTINUE;
    if (p->done == TYPING_KEYS + TYPING_SCROLLS)
    {
        TypingProbeSummarise(p);
        p->finished(p->data);
        return G_SOURCE_REMOVE;
    }
    p->changed = FALSE;
    p->waiting = TRUE;
    p->keyTime = g_get_monotonic_time();
    if (p->done < TYPING_KEYS)
        TypingProbePress(p, GDK_KEY_a + (guint)(p->done % 26), (GdkModifierType)0);
    else
        TypingProbePress(p, (p->done - TYPING_KEYS) % 2 == 0 ? GDK_KEY_End : GDK_KEY_Home,
                         GDK_CONTROL_MASK);
    return G_SOURCE_CONTINUE;
}

/* Starts typing into `view` (which has the focus) once its window is shown. */
static void TypingProbeStart(TypingProbe* p, GtkWidget* view, void (*finished)(void*), void* data)
{
    p->view = view;
    p->done = 0;
    p->pausedAt = 0;
    p->resumeAt = 0;
    p->waiting = FALSE;
    p->finished = finished;
    p->data = data;
    g_signal_connect_swapped(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "changed",
                             G_CALLBACK(TypingProbeChanged), p);
    g_signal_connect_swapped(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)),
                             "value-changed", G_CALLBACK(TypingProbeChanged), p);
    GdkFrameClock* clock = gtk_widget_get_frame_clock(gtk_widget_get_toplevel(view));
    g_signal_connect(clock, "after-paint", G_CALLBACK(TypingProbeAfterPaint), p);
    /* An ordinary source: it runs between the layout's steps. */
    g_timeout_add(20, TypingProbeTimer, p);
}

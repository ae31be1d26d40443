// late_wakeup.c -- a preloaded shim for the Quit test: holds back the wake-up message SDL's X11
// driver sends to the game's window, and sends it only when SDL closes the connection it came
// from, after the window is gone. That is the worst order a busy X server can pick between the
// game destroying its window and SDL's message to it, made certain instead of rare.
//
//   LD_PRELOAD=libzolvar_late_wakeup.so ZOLVAR_WAKEUP_LOG=FILE zolvar
//
// FILE gets "held" when a wake-up was held back and "sent late" when it went out at the close,
// so the test knows the race really happened.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef Status (*SendEventFunction)(Display*, Window, Bool, long, XEvent*);
typedef int (*CloseDisplayFunction)(Display*);

static Display* heldDisplay;
static Window heldWindow;
static XEvent heldEvent;

static void Note(const char* what) {
  const char* path = getenv("ZOLVAR_WAKEUP_LOG");
  if (path == NULL) return;
  FILE* log = fopen(path, "a");
  if (log == NULL) return;
  fprintf(log, "%s\n", what);
  fclose(log);
}

static SendEventFunction RealSendEvent(void) {
  static SendEventFunction real;
  if (real == NULL) real = (SendEventFunction)dlsym(RTLD_NEXT, "XSendEvent");
  return real;
}

static int IsWakeup(Display* display, const XEvent* event) {
  if (event->type != ClientMessage) return 0;
  char* name = XGetAtomName(display, event->xclient.message_type);
  const int wakeup = name != NULL && strcmp(name, "_SDL_WAKEUP") == 0;
  XFree(name);
  return wakeup;
}

Status XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event) {
  if (IsWakeup(display, event)) {
    // Only the last one matters: it is the one that can outlive the window.
    heldDisplay = display;
    heldWindow = window;
    heldEvent = *event;
    Note("held");
    return 1;
  }
  return RealSendEvent()(display, window, propagate, mask, event);
}

int XCloseDisplay(Display* display) {
  static CloseDisplayFunction real;
  if (real == NULL) real = (CloseDisplayFunction)dlsym(RTLD_NEXT, "XCloseDisplay");
  if (display == heldDisplay) {
    heldDisplay = NULL;
    RealSendEvent()(display, heldWindow, False, NoEventMask, &heldEvent);
    Note("sent late");
  }
  return real(display);
}

/* The soak test's view of the X server, in one small program so that each
 * step costs one process and a few round trips instead of a dozen xwininfo
 * and xdotool calls.
 *
 *   soak_x list               the focus window, then every mapped top-level
 *                             window, bottom of the stack first:
 *                               focus ID
 *                               window ID X Y W H OVERRIDE_REDIRECT TITLE
 *   soak_x ping ID MS         sends _NET_WM_PING and waits at most MS
 *                             milliseconds for the answer; prints the time it
 *                             took. Exit status 0 answered, 1 no answer in
 *                             time, 2 no such window.
 *   soak_x close ID           asks the window to close the way a window
 *                             manager's close box does (WM_DELETE_WINDOW).
 *
 * There is no window manager under the soak, so the top-level windows are
 * the root's own children and their positions are screen positions.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Windows come and go while we look at them; a vanished one is skipped. */
static int bad_window = 0;
static int ignore_errors(Display* display, XErrorEvent* error) {
  (void)display;
  if (error->error_code == BadWindow || error->error_code == BadMatch ||
      error->error_code == BadDrawable)
    bad_window = 1;
  return 0;
}

static unsigned long parse_id(const char* text) {
  char* end = NULL;
  const unsigned long id = strtoul(text, &end, 0);
  if (end == text || *end != '\0' || id == 0) {
    fprintf(stderr, "soak_x: not a window id: %s\n", text);
    exit(2);
  }
  return id;
}

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* The title as UTF-8, with tabs and line breaks flattened so that a title
 * stays one field of one line. */
static void print_title(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  char* text = NULL;
  if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      type == utf8 && data != NULL) {
    text = (char*)data;
  } else {
    if (data) XFree(data);
    data = NULL;
    char* name = NULL;
    if (XFetchName(display, window, &name) && name) text = name;
  }
  if (text) {
    for (char* c = text; *c; ++c) putchar(*c == '\n' || *c == '\t' ? ' ' : *c);
    XFree(text);
  }
  putchar('\n');
}

static int list_windows(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, focus = 0, *children = NULL;
  unsigned int count = 0;
  int revert = 0;
  XGrabServer(display); /* one consistent picture of the stack */
  XGetInputFocus(display, &focus, &revert);
  printf("focus %lu\n", (unsigned long)focus);
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a;
      bad_window = 0;
      if (!XGetWindowAttributes(display, children[i], &a) || bad_window) continue;
      if (a.map_state != IsViewable || a.class == InputOnly) continue;
      printf("window %lu %d %d %d %d %d ", (unsigned long)children[i], a.x, a.y, a.width, a.height,
             a.override_redirect ? 1 : 0);
      print_title(display, children[i]);
    }
    if (children) XFree(children);
  }
  XUngrabServer(display);
  XSync(display, False);
  return 0;
}

static int send_protocol(Display* display, Window window, Atom protocol, long l1, long l2) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)protocol;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  bad_window = 0;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return sent && !bad_window;
}

/* A client answers a ping by sending the same message back to the root
 * window with a substructure mask, so listening there needs no window
 * manager's rights. The token tells this answer from an earlier one. */
static int ping(Display* display, Window window, int timeout_ms) {
  Window root = DefaultRootWindow(display);
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom net_ping = XInternAtom(display, "_NET_WM_PING", False);
  XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
  const long token = (long)((unsigned long)getpid() * 2654435761u & 0x7fffffff) | 1;
  const double start = now_ms();
  if (!send_protocol(display, window, net_ping, token, (long)window)) {
    fprintf(stderr, "soak_x: no window %lu to ping\n", (unsigned long)window);
    return 2;
  }
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == protocols &&
          (Atom)event.xclient.data.l[0] == net_ping && event.xclient.data.l[1] == token) {
        printf("%.1f\n", now_ms() - start);
        return 0;
      }
    }
    const double left = timeout_ms - (now_ms() - start);
    if (left <= 0) return 1;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    if (poll(&fd, 1, (int)left + 1) < 0 && errno != EINTR) return 1;
  }
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s list | ping ID MS | close ID\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "soak_x: cannot open the display\n");
    return 3;
  }
  XSetErrorHandler(ignore_errors);
  int status = 2;
  if (strcmp(argv[1], "list") == 0 && argc == 2) {
    status = list_windows(display);
  } else if (strcmp(argv[1], "ping") == 0 && argc == 4) {
    status = ping(display, parse_id(argv[2]), atoi(argv[3]));
  } else if (strcmp(argv[1], "close") == 0 && argc == 3) {
    const Window window = parse_id(argv[2]);
    status = send_protocol(display, window, XInternAtom(display, "WM_DELETE_WINDOW", False),
                           CurrentTime, 0)
                 ? 0
                 : 2;
  } else {
    fprintf(stderr, "usage: %s list | ping ID MS | close ID\n", argv[0]);
  }
  XCloseDisplay(display);
  return status;
}

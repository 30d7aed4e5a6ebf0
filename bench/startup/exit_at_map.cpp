// Preloaded into a program, ends it as soon as its first window is mapped,
// so that everything it runs before its window is up can be counted on its
// own (bench/startup.sh runs it under callgrind). The map request is sent
// first: the count includes it.
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern "C" xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, xcb_window_t window) {
  using Map = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t);
  const auto map = reinterpret_cast<Map>(dlsym(RTLD_NEXT, "xcb_map_window"));
  const xcb_void_cookie_t cookie = map(connection, window);
  xcb_flush(connection);
  _exit(0);
  return cookie;
}

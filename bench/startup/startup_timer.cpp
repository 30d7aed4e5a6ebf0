// Times programs from exec to their first top-level window mapped on the X
// display in DISPLAY: the start-up a user waits through before a window is
// there. The programs take turns, run after run, so a busy moment of a
// shared machine falls on all of them alike; one run of each first warms
// the caches and is not counted. The first program is compared with each
// of the others.
//
//   startup_timer RUNS PROGRAM...
//
// Exit status: 0 done, 1 a program failed to start or to map a window in
// time, 2 a usage error or no display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(20);

// The process that owns a window, as the toolkit records it, or 0.
pid_t WindowPid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    if (type == XA_CARDINAL && format == 32 && items == 1) {
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
  }
  return pid;
}

// Starts the program and waits for a window of its own to be mapped on the
// root window: the milliseconds that took, or a negative number.
double TimeOnce(Display* display, const char* program) {
  XSync(display, True);  // no event of an earlier run is taken for this one
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    std::perror(program);
    _exit(127);
  }
  double ms = -1;
  const int fd = ConnectionNumber(display);
  while (ms < 0) {
    while (XPending(display) > 0 && ms < 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect &&
          WindowPid(display, event.xmap.window) == child) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
    }
    if (ms >= 0) break;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "startup_timer: %s ended before it showed a window\n", program);
      return -1;
    }
    if (Clock::now() - start > kTimeout) {
      std::fprintf(stderr, "startup_timer: %s showed no window in %lld s\n", program,
                   static_cast<long long>(kTimeout.count()));
      break;
    }
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, 20);
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc >= 3 ? std::atoi(argv[1]) : 0;
  if (runs < 1) {
    std::fprintf(stderr, "usage: startup_timer RUNS PROGRAM...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "startup_timer: cannot open the display %s\n", name ? name : "(DISPLAY is not set)");
    return 2;
  }
  // The programs get a connection of their own, never this one.
  fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const int programs = argc - 2;
  std::vector<std::vector<double>> times(static_cast<std::size_t>(programs));
  for (int run = 0; run <= runs; ++run) {
    for (int p = 0; p < programs; ++p) {
      const double ms = TimeOnce(display, argv[2 + p]);
      if (ms < 0) return 1;
      if (run > 0) times[static_cast<std::size_t>(p)].push_back(ms);
    }
  }
  std::printf("From exec to the window mapped, %d runs each, taking turns (ms):\n", runs);
  std::printf("%-24s %8s %8s %8s\n", "program", "median", "min", "max");
  for (int p = 0; p < programs; ++p) {
    const auto& t = times[static_cast<std::size_t>(p)];
    std::printf("%-24s %8.1f %8.1f %8.1f\n", BaseName(argv[2 + p]).c_str(), Median(t),
                *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
  }
  const auto& first = times[0];
  for (int p = 1; p < programs; ++p) {
    const auto& t = times[static_cast<std::size_t>(p)];
    std::printf("%s / %s: %.2f (medians), %.2f (mins)\n", BaseName(argv[2]).c_str(), BaseName(argv[2 + p]).c_str(),
                Median(first) / Median(t),
                *std::min_element(first.begin(), first.end()) / *std::min_element(t.begin(), t.end()));
  }
  XCloseDisplay(display);
  return 0;
}

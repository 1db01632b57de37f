// Preloaded into a Qt program on X11, it notes the wall clock each time a frame is sent to the
// X server, so that any build of any program can be timed to its first frame from outside, the
// same way for all. The times (microseconds since the epoch, one a line) go to the file that
// YC_FRAME_CLOCK names; nothing else of the program changes. With YC_FRAME_CLOCK_EXIT set, the
// program leaves as soon as its first frame is sent, so that a profiler run over the whole
// process sees exactly the road to the first frame.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int out_fd() {
  static int fd = [] {
    const char* path = std::getenv("YC_FRAME_CLOCK");
    return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return fd;
}

void note() {
  static int count = 0;
  if (out_fd() < 0 || ++count > 100000) return;
  using namespace std::chrono;
  const long long us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%lld\n", us);
  if (n > 0) (void)!::write(out_fd(), line, size_t(n));
}

void exit_after_first_frame() {
  if (std::getenv("YC_FRAME_CLOCK_EXIT")) std::_Exit(0);
}

// The real function: next in the search order, or, where the library was loaded privately with
// the platform plugin, from that library itself.
template <class F>
F next(const char* name, const char* lib) {
  void* f = ::dlsym(RTLD_NEXT, name);
  if (!f)
    if (void* h = ::dlopen(lib, RTLD_NOW | RTLD_NOLOAD)) f = ::dlsym(h, name);
  return reinterpret_cast<F>(f);
}

struct Cookie {
  unsigned int sequence;
};

}  // namespace

// The calls through which Qt's X11 backing store puts a painted frame on the window.
extern "C" {
struct xcb_connection_t;

Cookie xcb_shm_put_image(xcb_connection_t* c, unsigned int drawable, unsigned int gc, unsigned short total_width,
                         unsigned short total_height, unsigned short src_x, unsigned short src_y,
                         unsigned short src_width, unsigned short src_height, short dst_x, short dst_y,
                         unsigned char depth, unsigned char format, unsigned char send_event, unsigned int shmseg,
                         unsigned int offset) {
  using Fn = Cookie (*)(xcb_connection_t*, unsigned int, unsigned int, unsigned short, unsigned short, unsigned short,
                        unsigned short, unsigned short, unsigned short, short, short, unsigned char, unsigned char,
                        unsigned char, unsigned int, unsigned int);
  static Fn real = next<Fn>("xcb_shm_put_image", "libxcb-shm.so.0");
  note();
  const Cookie sent = real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x,
                           dst_y, depth, format, send_event, shmseg, offset);
  exit_after_first_frame();
  return sent;
}

Cookie xcb_put_image(xcb_connection_t* c, unsigned char format, unsigned int drawable, unsigned int gc,
                     unsigned short width, unsigned short height, short dst_x, short dst_y, unsigned char left_pad,
                     unsigned char depth, unsigned int data_len, const unsigned char* data) {
  using Fn = Cookie (*)(xcb_connection_t*, unsigned char, unsigned int, unsigned int, unsigned short, unsigned short,
                        short, short, unsigned char, unsigned char, unsigned int, const unsigned char*);
  static Fn real = next<Fn>("xcb_put_image", "libxcb.so.1");
  note();
  const Cookie sent = real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
  exit_after_first_frame();
  return sent;
}
}

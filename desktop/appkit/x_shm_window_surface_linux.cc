#include "desktop/appkit/x_shm_window_surface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace desktop {
namespace appkit {

namespace {

// X errors of the requests made while a surface is set up (the handler is
// the process's, so it is installed only for that moment).
bool g_setup_failed = false;

int NoteSetupError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  g_setup_failed = true;
  return 0;
}

class ScopedSetupErrors {
 public:
  explicit ScopedSetupErrors(Display* display) : display_(display) {
    XSync(display_, False);
    g_setup_failed = false;
    previous_ = XSetErrorHandler(NoteSetupError);
  }
  ~ScopedSetupErrors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  // Whether a request so far failed (waits for the server's answers).
  bool Failed() {
    XSync(display_, False);
    return g_setup_failed;
  }

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// Shared memory is for a server on this machine: a display name of the
// form ":N" or "unix:N".
bool IsLocalDisplay(const char* name) {
  return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

class XShmWindowSurfaceImpl : public XShmWindowSurface {
 public:
  XShmWindowSurfaceImpl(Display* display, Display* server_display)
      : display_(display), server_display_(server_display) {}
  ~XShmWindowSurfaceImpl() override {
    DestroyImage();
    if (gc_)
      XFreeGC(display_, gc_);
    if (window_)
      XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  bool Init(unsigned long parent, const PixelRect& bottom_up_area) {
    parent_ = parent;
    XWindowAttributes parent_attributes;
    if (!XGetWindowAttributes(display_, parent, &parent_attributes))
      return false;
    const PixelRect area = TopDown(bottom_up_area, parent_attributes.height);
    Visual* visual = parent_attributes.visual;
    // The page's BGRA words are the visual's pixels as they are (with a
    // 32-bit visual, the frame is opaque). The child shares the parent's
    // visual: a different one would be composited into it by the server,
    // another copy of every frame.
    depth_ = parent_attributes.depth;
    if ((depth_ != 24 && depth_ != 32) || !visual ||
        visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF) {
      return false;
    }
    visual_ = visual;
    ScopedSetupErrors errors(display_);
    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof(attributes));
    // Never cleared by the server. No backing store: the server keeps one by
    // redirecting the window into a pixmap of its own, a second copy of
    // every frame; exposures are repainted instead (TakeExposed).
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    // Only exposures: input goes on to the parent, whose owner handles it.
    attributes.event_mask = ExposureMask;
    window_ = XCreateWindow(
        display_, parent, area.x, area.y, Positive(area.width),
        Positive(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XMapWindow(display_, window_);
    if (errors.Failed()) {
      window_ = 0;  // nothing to destroy
      return false;
    }
    if (!CreateImage(area.width, area.height, &errors))
      return false;
    x_ = area.x;
    y_ = area.y;
    return true;
  }

  bool SetArea(const PixelRect& bottom_up_area) override {
    // The parent's height as the toolkit last set it.
    XFlush(server_display_);
    XWindowAttributes parent_attributes;
    if (!XGetWindowAttributes(display_, parent_, &parent_attributes))
      return false;
    const PixelRect area = TopDown(bottom_up_area, parent_attributes.height);
    if (area.x != x_ || area.y != y_ || area.width != width_ ||
        area.height != height_) {
      XMoveResizeWindow(display_, window_, area.x, area.y, Positive(area.width),
                        Positive(area.height));
      x_ = area.x;
      y_ = area.y;
    }
    if (area.width == width_ && area.height == height_ && image_)
      return true;
    DestroyImage();
    ScopedSetupErrors errors(display_);
    return CreateImage(area.width, area.height, &errors);
  }

  uint32_t* pixels() override {
    return image_ ? reinterpret_cast<uint32_t*>(image_->data) : nullptr;
  }
  int width() const override { return width_; }
  int height() const override { return height_; }
  int stride() const override {
    return image_ ? image_->bytes_per_line / 4 : 0;
  }

  void Present(const std::vector<PixelRect>& rects) override {
    if (!image_)
      return;
    for (const PixelRect& r : ClipToBuffer(rects, width_, height_)) {
      XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y,
                   static_cast<unsigned>(r.width),
                   static_cast<unsigned>(r.height), False);
    }
    // Done reading the segment, and on the screen.
    XSync(display_, False);
  }

  bool TakeExposed() override {
    bool exposed = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      exposed = exposed || event.type == Expose;
    }
    return exposed;
  }

 private:
  static PixelRect TopDown(const PixelRect& bottom_up, int parent_height) {
    return PixelRect{bottom_up.x,
                     parent_height - bottom_up.y - bottom_up.height,
                     bottom_up.width, bottom_up.height};
  }

  static unsigned Positive(int size) {
    return size > 0 ? static_cast<unsigned>(size) : 1u;
  }

  bool CreateImage(int width, int height, ScopedSetupErrors* errors) {
    width_ = height_ = 0;
    if (width <= 0 || height <= 0)
      return false;
    image_ = XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr,
                             &segment_, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    if (!image_)
      return false;
    if (image_->bits_per_pixel != 32 || image_->byte_order != LSBFirst ||
        image_->bytes_per_line % 4 != 0) {
      DestroyImage();
      return false;
    }
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) *
                         static_cast<size_t>(height);
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      DestroyImage();
      return false;
    }
    void* address = shmat(segment_.shmid, nullptr, 0);
    // Removed now: the segment goes once both sides have let it go, even
    // when this process does not end cleanly.
    if (address == reinterpret_cast<void*>(-1)) {
      shmctl(segment_.shmid, IPC_RMID, nullptr);
      segment_.shmid = -1;
      DestroyImage();
      return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(address);
    segment_.readOnly = True;  // the server only reads it
    const bool attached = XShmAttach(display_, &segment_) && !errors->Failed();
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
      DestroyImage();
      return false;
    }
    attached_ = true;
    width_ = width;
    height_ = height;
    return true;
  }

  void DestroyImage() {
    if (!image_)
      return;
    if (attached_) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
      attached_ = false;
    }
    if (segment_.shmaddr)
      shmdt(segment_.shmaddr);
    segment_.shmaddr = nullptr;
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    width_ = height_ = 0;
  }

  Display* display_;
  Display* server_display_;
  Window parent_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
  int x_ = 0;
  int y_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

std::unique_ptr<XShmWindowSurface> XShmWindowSurface::Create(
    void* server_display,
    unsigned long parent,
    const PixelRect& area) {
  Display* toolkit = static_cast<Display*>(server_display);
  if (!toolkit || !parent)
    return nullptr;
  const char* display_name = DisplayString(toolkit);
  if (!IsLocalDisplay(display_name))
    return nullptr;
  // The parent exists on the server before the child is made.
  XFlush(toolkit);
  Display* display = XOpenDisplay(display_name);
  if (!display)
    return nullptr;
  if (!XShmQueryExtension(display)) {
    XCloseDisplay(display);
    return nullptr;
  }
  auto surface = std::make_unique<XShmWindowSurfaceImpl>(display, toolkit);
  if (!surface->Init(parent, area))
    return nullptr;
  return surface;
}

}  // namespace appkit
}  // namespace desktop

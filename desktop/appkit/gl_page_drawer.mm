#include "desktop/appkit/gl_page_drawer.h"

#import <AppKit/AppKit.h>

#ifdef __APPLE__
#include <OpenGL/gl.h>
#else
#include <GL/gl.h>
#endif

#include <cstring>
#include <utility>

#include "desktop/appkit/appkit_graphics_context.h"

using desktop::appkit::GLPageDrawer;

// The page drawn with OpenGL: fills the host view, draws the page texture
// and the desktop views, and leaves every event to the host view.
@interface QORGLPageView : NSOpenGLView {
  void* owner_;  // GLPageDrawer*
}
- (id)initWithFrame:(NSRect)frame
        pixelFormat:(NSOpenGLPixelFormat*)format
              owner:(void*)owner;
- (void)detach;
- (void)drawPage:(BOOL)whole;
@end

@implementation QORGLPageView

- (id)initWithFrame:(NSRect)frame
        pixelFormat:(NSOpenGLPixelFormat*)format
              owner:(void*)owner {
  self = [super initWithFrame:frame pixelFormat:format];
  if (self)
    owner_ = owner;
  return self;
}

- (void)detach {
  owner_ = nullptr;
}

- (BOOL)isOpaque {
  return YES;
}

- (BOOL)acceptsFirstResponder {
  return NO;
}

- (NSView*)hitTest:(NSPoint)point {
  (void)point;
  return nil;
}

- (void)drawRect:(NSRect)dirty {
  (void)dirty;
  [self drawPage:YES];
}

// Draws straight into the GL context: no AppKit drawing pass (the window's
// backing store has nothing to add over a GL view and would only be copied
// to the screen again). |whole| redraws everything, else only what changed.
- (void)drawPage:(BOOL)whole {
  if (!owner_ || ![self window])
    return;
  @try {
    [[self openGLContext] makeCurrentContext];
    const NSRect bounds = [self bounds];
    if (static_cast<GLPageDrawer*>(owner_)->DrawGL(
            static_cast<int>(bounds.size.width),
            static_cast<int>(bounds.size.height), whole)) {
      [[self openGLContext] flushBuffer];
    }
  } @catch (NSException* exception) {
    NSLog(@"drawing failed: %@", [exception reason]);
  }
}

@end

namespace desktop {
namespace appkit {

struct GLPageDrawer::Native {
  QORGLPageView* view = nil;
};

namespace {

// A double-buffered RGB pixel format without depth or alpha, or nil where
// OpenGL is not available (no GLX on the display). No alpha: on X11 a
// window with an alpha visual is composited into its parent by the server,
// which costs a second full copy of every frame.
NSOpenGLPixelFormat* MakePagePixelFormat() {
  NSOpenGLPixelFormatAttribute attributes[] = {
      NSOpenGLPFADoubleBuffer, NSOpenGLPFAColorSize,
      static_cast<NSOpenGLPixelFormatAttribute>(24),
      static_cast<NSOpenGLPixelFormatAttribute>(0)};
  NSOpenGLPixelFormat* format = nil;
  @try {
    format = [[NSOpenGLPixelFormat alloc] initWithAttributes:attributes];
  } @catch (NSException* exception) {
    NSLog(@"no OpenGL pixel format: %@", [exception reason]);
    format = nil;
  }
  return format;
}

// Whether GL_RENDERER names one of Mesa's software rasterisers.
bool IsSoftwareRenderer(const char* renderer) {
  if (!renderer)
    return false;
  for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
    if (std::strstr(renderer, name))
      return true;
  }
  return false;
}

}  // namespace

GLPageDrawer::GLPageDrawer(DesktopViewsPainter paint_views)
    : native_(std::make_unique<Native>()),
      paint_views_(std::move(paint_views)) {}

std::unique_ptr<GLPageDrawer> GLPageDrawer::Create(
    void* host_view,
    DesktopViewsPainter paint_views) {
  NSView* host = static_cast<NSView*>(host_view);
  NSOpenGLPixelFormat* format = MakePagePixelFormat();
  if (!format)
    return nullptr;
  std::unique_ptr<GLPageDrawer> drawer(
      new GLPageDrawer(std::move(paint_views)));
  // Made only once the host is in the window: GNUstep attaches the context
  // to the window's X window when it is first asked for.
  const NSRect bounds = [host bounds];
  QORGLPageView* view = [[QORGLPageView alloc]
      initWithFrame:NSMakeRect(0, 0, bounds.size.width, bounds.size.height)
        pixelFormat:format
              owner:drawer.get()];
  [format release];
  [view setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
  [host addSubview:view];
  drawer->native_->view = view;
  return drawer;
}

GLPageDrawer::~GLPageDrawer() {
  QORGLPageView* view = native_->view;
  if (!view)
    return;
  [view detach];
  [[view openGLContext] makeCurrentContext];
  texture_.Release();
  [NSOpenGLContext clearCurrentContext];
  [view removeFromSuperview];
  [view release];
}

bool GLPageDrawer::RendersInSoftware() const {
  [[native_->view openGLContext] makeCurrentContext];
  return IsSoftwareRenderer(
      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void GLPageDrawer::Withdraw() {
  QORGLPageView* view = native_->view;
  if (!view)
    return;
  [view detach];
  [view clearGLContext];
  [view removeFromSuperview];
  [view release];
  native_->view = nil;
}

void GLPageDrawer::TakePage(const void* bgra,
                            int width,
                            int height,
                            const std::vector<PixelRect>& dirty) {
  [[native_->view openGLContext] makeCurrentContext];
  const bool resized = width != texture_.width() || height != texture_.height();
  texture_.Upload(bgra, width, height, dirty);
  if (resized || dirty.empty()) {
    back_buffer_whole_ = false;
  } else {
    const std::vector<PixelRect> clipped = ClipToBuffer(dirty, width, height);
    pending_.insert(pending_.end(), clipped.begin(), clipped.end());
  }
}

void GLPageDrawer::DisplayAll() {
  [native_->view drawPage:YES];
}

void GLPageDrawer::DisplayChanges() {
  [native_->view drawPage:NO];
}

void GLPageDrawer::DrawInHostView(double height, const Rect& dirty) {
  (void)height;
  (void)dirty;
  // The GL view covers the host view and draws everything itself.
}

bool GLPageDrawer::DrawGL(int width, int height, bool whole) {
  if (!sub_buffer_looked_up_) {
    sub_buffer_.Init();
    sub_buffer_looked_up_ = true;
  }
  if (width != drawn_width_ || height != drawn_height_)
    back_buffer_whole_ = false;
  // Only the changed rectangles when the back buffer holds the rest and can
  // be shown in parts; the page's row 0 is the top of the GL drawable.
  std::vector<PixelRect> parts;
  if (!whole && back_buffer_whole_ && sub_buffer_.available()) {
    for (const PixelRect& r : pending_)
      parts.push_back(
          PixelRect{r.x, height - r.y - r.height, r.width, r.height});
    parts = ClipToBuffer(parts, width, height);
    if (parts.empty()) {
      pending_.clear();
      return false;  // nothing changed
    }
    glEnable(GL_SCISSOR_TEST);
  }
  pending_.clear();
  const std::vector<PixelRect> areas =
      parts.empty() ? std::vector<PixelRect>{PixelRect{0, 0, width, height}}
                    : parts;
  for (const PixelRect& area : areas) {
    if (!parts.empty())
      glScissor(area.x, area.y, area.width, area.height);
    texture_.Draw(width, height, kPageBackground);
    AppKitGraphicsContext context(AppKitGraphicsContext::Target::kOpenGL);
    ScopedCurrentContext scoped(&context);
    paint_views_();
  }
  glDisable(GL_SCISSOR_TEST);
  drawn_width_ = width;
  drawn_height_ = height;
  back_buffer_whole_ = true;
  if (sub_buffer_.available()) {
    // Never swapped, so the back buffer always keeps the last frame.
    sub_buffer_.Present(areas);
    return false;
  }
  return true;
}

}  // namespace appkit
}  // namespace desktop

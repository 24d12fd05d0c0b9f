#include "desktop/appkit/appkit_graphics_context.h"

#import <AppKit/AppKit.h>

#ifdef __APPLE__
#include <OpenGL/gl.h>
#else
#include <GL/gl.h>
#endif

#include "desktop/layer.h"
#include "desktop/view.h"

namespace desktop {
namespace appkit {

namespace {

AppKitGraphicsContext* g_current = nullptr;

void FillWindowRect(const Rect& rect, const Color& color) {
  [[NSColor colorWithDeviceRed:color.red
                         green:color.green
                          blue:color.blue
                         alpha:color.alpha] set];
  NSRectFillUsingOperation(NSMakeRect(rect.origin.x, rect.origin.y,
                                      rect.size.width, rect.size.height),
                           NSCompositeSourceOver);
}

void FillWindowRectOpenGL(const Rect& rect, const Color& color) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4d(color.red, color.green, color.blue, color.alpha);
  glRectd(rect.origin.x, rect.origin.y, rect.origin.x + rect.size.width,
          rect.origin.y + rect.size.height);
  glDisable(GL_BLEND);
}

}  // namespace

void AppKitGraphicsContext::Draw(const Rect& rect, const Color& color) const {
  if (rect.size.width <= 0 || rect.size.height <= 0 || color.alpha <= 0)
    return;
  if (target_ == Target::kList) {
    if (fills_)
      fills_->push_back(Fill{rect, color});
  } else if (target_ == Target::kOpenGL)
    FillWindowRectOpenGL(rect, color);
  else
    FillWindowRect(rect, color);
}

// static
AppKitGraphicsContext* AppKitGraphicsContext::Current() {
  return g_current;
}

void AppKitGraphicsContext::willDrawView(const View* view) {
  view_ = view;
  if (!view)
    return;
  const Layer* layer = view->layer();
  if (!view->wantsLayer() || !layer || !layer->backgroundColor())
    return;
  const Rect& frame = layer->frame();
  Point origin = view->convertPointToWindow(frame.origin);
  Color color = *layer->backgroundColor();
  if (layer->isOpaque())
    color.alpha = 1.0;
  Draw(MakeRect(origin.x, origin.y, frame.size.width, frame.size.height),
       color);
}

void AppKitGraphicsContext::fillRect(const Rect& rect, const Color& color) {
  Point origin = view_ ? view_->convertPointToWindow(rect.origin) : rect.origin;
  Draw(MakeRect(origin.x, origin.y, rect.size.width, rect.size.height), color);
}

ScopedCurrentContext::ScopedCurrentContext(AppKitGraphicsContext* context)
    : previous_(g_current) {
  g_current = context;
}

ScopedCurrentContext::~ScopedCurrentContext() {
  g_current = previous_;
}

}  // namespace appkit
}  // namespace desktop

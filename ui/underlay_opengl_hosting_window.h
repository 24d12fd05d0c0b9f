// Windows that host a browser's OpenGL view beneath their content may become
// the key window even without a title bar, so keyboard input reaches the
// page. Applied to whichever window implementation the platform provides:
// UnderlayOpenGLHostingWindow<desktop::headless::HeadlessWindow>, ...

#ifndef QOR_UI_UNDERLAY_OPENGL_HOSTING_WINDOW_H_
#define QOR_UI_UNDERLAY_OPENGL_HOSTING_WINDOW_H_

namespace client {

template <typename WindowImpl>
class UnderlayOpenGLHostingWindow : public WindowImpl {
 public:
  using WindowImpl::WindowImpl;

  bool canBecomeKeyWindow() const override { return true; }
};

}  // namespace client

#endif  // QOR_UI_UNDERLAY_OPENGL_HOSTING_WINDOW_H_

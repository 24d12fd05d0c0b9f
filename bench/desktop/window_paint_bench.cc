// The cost of showing one OnPaint buffer of a 1280x800 page in an AppKit
// window: taking the BGRA buffer into the window (texture or bitmap) and
// drawing it to the screen, beside a bare texture upload of the same buffer
// in the same GL context (BM_BareTextureUpload). BM_OnPaintToWindow is a
// whole new frame in a window that draws the fastest way the display offers
// (labelled with that way: X shared memory where GL renders in software),
// BM_OnPaintDirtyRowToWindow a 20 px row changed (a keystroke); the OpenGL
// variants force the GL texture, BM_OnPaintToBitmapWindow the bitmap
// fallback. Needs a display with GLX; every benchmark reports an error and
// is skipped without one.

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/appkit/appkit_application.h"
#include "desktop/appkit/appkit_window.h"
#include "desktop/appkit/gl_page_texture.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A page-like buffer: every pixel differs from its neighbours.
std::vector<uint32_t> MakeBuffer(uint32_t seed) {
  std::vector<uint32_t> buffer(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < buffer.size(); ++i)
    buffer[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u) ^ seed);
  return buffer;
}

struct Screen {
  std::unique_ptr<desktop::appkit::AppKitApplication> application;
  std::unique_ptr<desktop::appkit::AppKitWindow> fastest_window;
  std::unique_ptr<desktop::appkit::AppKitWindow> gl_window;
  std::unique_ptr<desktop::appkit::AppKitWindow> bitmap_window;
};

Screen* TheScreen() {
  static Screen* screen = [] {
    auto* s = new Screen;
    if (!desktop::appkit::AppKitApplication::DisplayAvailable())
      return s;
    s->application = std::make_unique<desktop::appkit::AppKitApplication>();
    s->fastest_window = std::make_unique<desktop::appkit::AppKitWindow>(
        desktop::Size{kWidth, kHeight}, desktop::appkit::kWindowStyleTitled,
        "paint benchmark");
    s->gl_window = std::make_unique<desktop::appkit::AppKitWindow>(
        desktop::Size{kWidth, kHeight}, desktop::appkit::kWindowStyleTitled,
        "paint benchmark (OpenGL)",
        desktop::appkit::PageDrawing::kOpenGLWhereAvailable);
    if (!s->gl_window->drawsWithOpenGL())
      s->gl_window.reset();
    s->bitmap_window = std::make_unique<desktop::appkit::AppKitWindow>(
        desktop::Size{kWidth, kHeight}, desktop::appkit::kWindowStyleTitled,
        "paint benchmark (bitmap)", desktop::appkit::PageDrawing::kBitmap);
    return s;
  }();
  return screen;
}

desktop::appkit::AppKitWindow* Front(
    std::unique_ptr<desktop::appkit::AppKitWindow>& window) {
  if (window)
    window->makeKeyAndOrderFront();
  return window.get();
}

void ShowFrames(benchmark::State& state,
                desktop::appkit::AppKitWindow* window,
                const std::vector<desktop::appkit::PixelRect>& dirty) {
  const std::vector<uint32_t> frames[2] = {MakeBuffer(0), MakeBuffer(0x5555)};
  window->setPageBitmap(frames[0].data(), kWidth, kHeight);
  window->displayPageChanges();
  size_t n = 0;
  for (auto _ : state) {
    const std::vector<uint32_t>& frame = frames[++n & 1];
    window->setPageBitmap(frame.data(), kWidth, kHeight, dirty);
    window->displayPageChanges();
    // On screen, not only queued.
    if (window->drawsWithOpenGL())
      glFinish();
  }
  state.SetItemsProcessed(state.iterations());
  switch (window->drawingMethod()) {
    case desktop::appkit::PageDrawingMethod::kSharedMemory:
      state.SetLabel("shared-memory");
      break;
    case desktop::appkit::PageDrawingMethod::kOpenGL:
      state.SetLabel("opengl");
      break;
    case desktop::appkit::PageDrawingMethod::kBitmap:
      state.SetLabel("bitmap");
      break;
  }
}

const std::vector<desktop::appkit::PixelRect> kWholeFrame;
const std::vector<desktop::appkit::PixelRect> kDirtyRow = {
    {0, 100, kWidth, 20}};

void BM_OnPaintToWindow(benchmark::State& state) {
  desktop::appkit::AppKitWindow* window = Front(TheScreen()->fastest_window);
  if (!window || !TheScreen()->gl_window) {
    state.SkipWithError("no display with OpenGL");
    return;
  }
  ShowFrames(state, window, kWholeFrame);
}
BENCHMARK(BM_OnPaintToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnPaintDirtyRowToWindow(benchmark::State& state) {
  desktop::appkit::AppKitWindow* window = Front(TheScreen()->fastest_window);
  if (!window || !TheScreen()->gl_window) {
    state.SkipWithError("no display with OpenGL");
    return;
  }
  ShowFrames(state, window, kDirtyRow);
}
BENCHMARK(BM_OnPaintDirtyRowToWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OnPaintOpenGLToWindow(benchmark::State& state) {
  desktop::appkit::AppKitWindow* window = Front(TheScreen()->gl_window);
  if (!window) {
    state.SkipWithError("no display with OpenGL");
    return;
  }
  ShowFrames(state, window, kWholeFrame);
}
BENCHMARK(BM_OnPaintOpenGLToWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OnPaintDirtyRowOpenGLToWindow(benchmark::State& state) {
  desktop::appkit::AppKitWindow* window = Front(TheScreen()->gl_window);
  if (!window) {
    state.SkipWithError("no display with OpenGL");
    return;
  }
  ShowFrames(state, window, kDirtyRow);
}
BENCHMARK(BM_OnPaintDirtyRowOpenGLToWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OnPaintToBitmapWindow(benchmark::State& state) {
  desktop::appkit::AppKitWindow* window = Front(TheScreen()->bitmap_window);
  if (!window) {
    state.SkipWithError("no display (DISPLAY is not set)");
    return;
  }
  ShowFrames(state, window, {});
}
BENCHMARK(BM_OnPaintToBitmapWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the same buffers uploaded into a texture of the window's GL
// context and waited for, without drawing or showing anything.
void BM_BareTextureUpload(benchmark::State& state) {
  desktop::appkit::AppKitWindow* window = Front(TheScreen()->gl_window);
  if (!window) {
    state.SkipWithError("no display with OpenGL");
    return;
  }
  window->displayPageChanges();  // makes the window's context current
  const std::vector<uint32_t> frames[2] = {MakeBuffer(0), MakeBuffer(0x5555)};
  desktop::appkit::GLPageTexture texture;
  texture.Upload(frames[0].data(), kWidth, kHeight, {});
  size_t n = 0;
  for (auto _ : state) {
    texture.Upload(frames[++n & 1].data(), kWidth, kHeight, {});
    glFinish();
  }
  texture.Release();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTextureUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

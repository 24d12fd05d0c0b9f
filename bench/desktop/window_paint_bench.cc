// The cost of showing one OnPaint buffer of a 1280x800 page in an AppKit
// window: taking the BGRA buffer into the window's bitmap and drawing the
// window (BM_OnPaintToWindow), beside a bare upload of the same buffer into
// a bitmap of the same size (BM_BareBitmapUpload). Needs a display; every
// benchmark reports an error and is skipped without one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "desktop/appkit/appkit_application.h"
#include "desktop/appkit/appkit_window.h"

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
  std::unique_ptr<desktop::appkit::AppKitWindow> window;
};

Screen* TheScreen() {
  static Screen* screen = [] {
    auto* s = new Screen;
    if (!desktop::appkit::AppKitApplication::DisplayAvailable())
      return s;
    s->application = std::make_unique<desktop::appkit::AppKitApplication>();
    s->window = std::make_unique<desktop::appkit::AppKitWindow>(
        desktop::Size{kWidth, kHeight}, desktop::appkit::kWindowStyleTitled,
        "paint benchmark");
    s->window->makeKeyAndOrderFront();
    return s;
  }();
  return screen;
}

void BM_OnPaintToWindow(benchmark::State& state) {
  Screen* screen = TheScreen();
  if (!screen->window) {
    state.SkipWithError("no display (DISPLAY is not set)");
    return;
  }
  const std::vector<uint32_t> frames[2] = {MakeBuffer(0), MakeBuffer(0x5555)};
  size_t n = 0;
  for (auto _ : state) {
    const std::vector<uint32_t>& frame = frames[n++ & 1];
    screen->window->setPageBitmap(frame.data(), kWidth, kHeight);
    screen->window->display();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnPaintToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareBitmapUpload(benchmark::State& state) {
  if (!TheScreen()->window) {
    state.SkipWithError("no display (DISPLAY is not set)");
    return;
  }
  const std::vector<uint32_t> frames[2] = {MakeBuffer(0), MakeBuffer(0x5555)};
  std::vector<uint32_t> bitmap(frames[0].size());
  size_t n = 0;
  for (auto _ : state) {
    const std::vector<uint32_t>& frame = frames[n++ & 1];
    std::memcpy(bitmap.data(), frame.data(), frame.size() * 4);
    benchmark::DoNotOptimize(bitmap.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareBitmapUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

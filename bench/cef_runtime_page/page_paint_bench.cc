// Layout and paint of the sample assessment page at 1280x800: the runtime's
// painter (a fresh layout, and a repaint of the kept layout) beside the
// engine's own parse, render and draw of the same HTML into the same kind
// of surface with no runtime around it; and a wheel turn over a scrolling
// box with its repaint beside a repaint of the same page.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "page/layout_container.h"
#include "page/master_stylesheet.h"
#include "page/page_painter.h"
#include "page/page_scroller.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

std::string SamplePath() {
  return std::string(QOR_SOURCE_DIR) + "/examples/assessment/index.html";
}

std::string SampleMarkup() {
  std::ifstream in(SamplePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// The engine alone: parse, render and draw into a cairo surface.
void BM_EngineLayoutAndDraw(benchmark::State& state) {
  const std::string markup = SampleMarkup();
  litehtml::context context;
  context.load_master_stylesheet(cef_runtime::kMasterStylesheet);
  std::vector<unsigned char> pixels(kWidth * kHeight * 4);
  for (auto _ : state) {
    cef_runtime::LayoutContainer container;
    container.set_document_url("file://" + SamplePath());
    auto document = litehtml::document::createFromString(markup.c_str(),
                                                         &container, &context);
    document->render(kWidth);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels.data(), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    cairo_t* cr = cairo_create(surface);
    litehtml::position clip(0, 0, kWidth, kHeight);
    document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    document.reset();
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_EngineLayoutAndDraw)->Unit(benchmark::kMillisecond);

// The runtime's painter from markup to a BGRA view, laying out anew.
void BM_PainterLayoutAndPaint(benchmark::State& state) {
  const std::string markup = SampleMarkup();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    cef_runtime::PagePainter painter;
    painter.SetMarkup(markup, "file://" + SamplePath());
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PainterLayoutAndPaint)->Unit(benchmark::kMillisecond);

// A repaint of a kept layout (what a change of scroll or a caret costs).
void BM_PainterRepaint(benchmark::State& state) {
  const std::string markup = SampleMarkup();
  cef_runtime::PagePainter painter;
  painter.SetMarkup(markup, "file://" + SamplePath());
  std::vector<uint8_t> pixels;
  painter.Paint(kWidth, kHeight, 0, &pixels);
  for (auto _ : state) {
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PainterRepaint)->Unit(benchmark::kMillisecond);

// A page whose text scrolls in a box of 600x400: 200 paragraphs.
std::string ScrollBoxMarkup() {
  std::string markup =
      "<html data-qor-node='0'><body data-qor-node='1'>"
      "<div data-qor-node='2' style='width:600px;height:400px;"
      "overflow:auto'>";
  for (int i = 0; i < 200; ++i) {
    markup += "<p data-qor-node='" + std::to_string(3 + i) + "'>Question " +
              std::to_string(i) + ": choose the answer that fits best.</p>";
  }
  return markup + "</div></body></html>";
}

// The baseline of the wheel: a repaint of the scroll box page unmoved.
void BM_ScrollBoxRepaint(benchmark::State& state) {
  cef_runtime::PagePainter painter;
  painter.SetMarkup(ScrollBoxMarkup(), "file:///bench/page.html");
  std::vector<uint8_t> pixels;
  painter.Paint(kWidth, kHeight, 0, &pixels);
  for (auto _ : state) {
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ScrollBoxRepaint)->Unit(benchmark::kMillisecond);

// A wheel turn over the box (finding the box under the point, moving it)
// and the repaint that shows it, down and up in turn.
void BM_WheelScrollAndRepaint(benchmark::State& state) {
  cef_runtime::PagePainter painter;
  painter.SetMarkup(ScrollBoxMarkup(), "file:///bench/page.html");
  std::vector<uint8_t> pixels;
  painter.Paint(kWidth, kHeight, 0, &pixels);
  int delta = -120;
  for (auto _ : state) {
    const int moved = painter.Scroller().Wheel(300, 200, 0, delta);
    if (moved != 2)
      state.SkipWithError("the wheel did not move the box");
    delta = -delta;
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_WheelScrollAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Layout and paint of the sample assessment page at 1280x800, as the
// runtime paints it (assessment_painted.html: the page's markup after
// app.js built the interface, kept in step with the runtime by the painted
// page test): the runtime's painter (a fresh layout, and a repaint of the
// kept layout) beside the engine's own parse, render and draw of the same
// HTML into the same kind of surface with no runtime around it. Also one
// keystroke into the answer field: the live layout tree updated in place
// and repainted, beside a rebuild of the whole tree from the new markup.
// And a wheel turn over a scrolling box with its repaint, beside a repaint
// of the same page.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "layout/layout_container.h"
#include "layout/layout_update.h"
#include "layout/page_scroller.h"
#include "paint/page_painter.h"
#include "style/master_stylesheet.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

std::string SampleUrl() {
  return "file://" + std::string(QOR_SOURCE_DIR) +
         "/examples/assessment/index.html";
}

std::string PaintedSample() {
  std::ifstream in(std::string(QOR_SOURCE_DIR) +
                       "/bench/cef_runtime_page/assessment_painted.html",
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// The engine alone: parse, render and draw into a cairo surface.
void BM_EngineLayoutAndDraw(benchmark::State& state) {
  const std::string markup = PaintedSample();
  litehtml::context context;
  context.load_master_stylesheet(cef_runtime::kMasterStylesheet);
  std::vector<unsigned char> pixels(kWidth * kHeight * 4);
  for (auto _ : state) {
    cef_runtime::LayoutContainer container;
    container.set_document_url(SampleUrl());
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
  const std::string markup = PaintedSample();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    cef_runtime::PagePainter painter;
    painter.SetMarkup(markup, SampleUrl());
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PainterLayoutAndPaint)->Unit(benchmark::kMillisecond);

// A repaint of a kept layout (what a change of scroll or a caret costs).
void BM_PainterRepaint(benchmark::State& state) {
  cef_runtime::PagePainter painter;
  painter.SetMarkup(PaintedSample(), SampleUrl());
  std::vector<uint8_t> pixels;
  painter.Paint(kWidth, kHeight, 0, &pixels);
  for (auto _ : state) {
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PainterRepaint)->Unit(benchmark::kMillisecond);

// The answer field's start tag in the painted sample, and its index.
struct AnswerField {
  std::string tag;
  int index = -1;
};

AnswerField FindAnswerField(const std::string& markup) {
  std::smatch match;
  static const std::regex kField(
      "<input[^>]*id=\"answer\"[^>]*data-qor-node=\"([0-9]+)\">");
  AnswerField field;
  if (std::regex_search(markup, match, kField)) {
    field.tag = match.str(0);
    field.index = std::stoi(match.str(1));
  }
  return field;
}

// The text typed after `keys` keystrokes ("xy" cycling, so that each
// differs from the last).
std::string Typed(int keys) {
  std::string text;
  for (int i = 0; i < keys % 64 + 1; ++i)
    text += "xy"[i % 2];
  return text;
}

// Where each keystroke benchmark starts: the painted sample and its answer
// field, in a painter that has painted it once.
struct KeystrokeStart {
  std::string markup;
  AnswerField field;
  cef_runtime::PagePainter painter;
  std::vector<uint8_t> pixels;
};

// Fills `start`; false, with the benchmark skipped, when the painted sample
// has no answer field.
bool PaintSampleForKeystrokes(benchmark::State& state, KeystrokeStart* start) {
  start->markup = PaintedSample();
  start->field = FindAnswerField(start->markup);
  if (start->field.index < 0) {
    state.SkipWithError("no answer field in the painted sample");
    return false;
  }
  start->painter.SetMarkup(start->markup, SampleUrl());
  start->painter.Paint(kWidth, kHeight, 0, &start->pixels);
  return true;
}

// Baseline: a keystroke as a new markup that rebuilds the layout tree.
void BM_KeystrokeFullRebuild(benchmark::State& state) {
  KeystrokeStart start;
  if (!PaintSampleForKeystrokes(state, &start))
    return;
  const std::string& markup = start.markup;
  const AnswerField& field = start.field;
  cef_runtime::PagePainter& painter = start.painter;
  std::vector<uint8_t>& pixels = start.pixels;
  const size_t at = markup.find(field.tag);
  int keys = 0;
  for (auto _ : state) {
    std::string typed = markup;
    typed.replace(at, field.tag.size(),
                  "<input type=\"text\" id=\"answer\" value=\"" +
                      Typed(keys++) + "\" data-qor-node=\"" +
                      std::to_string(field.index) + "\">");
    painter.SetMarkup(typed, SampleUrl());
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_KeystrokeFullRebuild)->Unit(benchmark::kMillisecond);

// A keystroke as the live state of the field, set in place, and a repaint.
void BM_KeystrokeLayoutUpdate(benchmark::State& state) {
  KeystrokeStart start;
  if (!PaintSampleForKeystrokes(state, &start))
    return;
  const AnswerField& field = start.field;
  cef_runtime::PagePainter& painter = start.painter;
  std::vector<uint8_t>& pixels = start.pixels;
  int keys = 0;
  for (auto _ : state) {
    cef_runtime::LayoutChange change;
    change.index = field.index;
    const std::string typed = Typed(keys++);
    change.attributes = {
        {"value", typed},
        {"data-qor-selection",
         std::to_string(typed.size()) + "," + std::to_string(typed.size())}};
    if (!painter.ApplyChanges({change})) {
      state.SkipWithError("the keystroke was refused");
      break;
    }
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["rebuilds"] = painter.layout_builds() - 1;
}
BENCHMARK(BM_KeystrokeLayoutUpdate)->Unit(benchmark::kMillisecond);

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
    if (painter.Scroller().Wheel(300, 200, 0, delta) != 2) {
      state.SkipWithError("the wheel did not move the box");
      break;
    }
    delta = -delta;
    painter.Paint(kWidth, kHeight, 0, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_WheelScrollAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

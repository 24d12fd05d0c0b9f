#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/headless/headless_window.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/ui/fake_drag_data.h"
#include "tests/unit/ui/view_test_fixture.h"

namespace {

namespace fs = boost::filesystem;
using ui_test::BrowserViewTest;
using ui_test::FakeDragData;

// Declared for every drag, even one that has nothing else to offer. Its data is present but empty.
const char kDummy[] = "org.CEF.drag-dummy-type";
const char kUrlName[] = "public.url-name";

// The destination is a "drop" folder inside temp_, not temp_ itself, so a file that escapes by one
// level still lands where a test can find it and cleanup removes it.
class BrowserViewDragTest : public BrowserViewTest {
 protected:
  BrowserViewDragTest()
      : temp_(fs::temp_directory_path() /
              fs::unique_path("qor-ui-drag-%%%%-%%%%")) {
    fs::create_directories(temp_ / "drop");
  }
  ~BrowserViewDragTest() override {
    // The overload with an error code does not throw, which matters in a destructor, where an
    // escaping exception would end the test program.
    boost::system::error_code ec;
    fs::remove_all(temp_, ec);
  }

  desktop::headless::HeadlessPasteboard* DragPasteboard() {
    return services_.headlessPasteboard(desktop::NSDragPboard);
  }

  CefRefPtr<FakeDragData> FileData(const std::string& name,
                                   const std::string& contents) {
    CefRefPtr<FakeDragData> data = new FakeDragData();
    data->file_name = name;
    data->contents = contents;
    return data;
  }

  // The path is not percent-encoded, so this relies on a temporary path without characters that a
  // URL would need escaped.
  std::string DropURL() const { return "file://" + (temp_ / "drop").string(); }

  fs::path temp_;
};

TEST_F(BrowserViewDragTest, SourceTypesFollowTheDragData) {
  // The types are compared as a whole vector, so their order counts. uti stays empty in the rows
  // that promise no file.
  struct Case {
    const char* label;
    std::string link;
    std::string text;
    std::string file_name;
    std::string contents;
    std::vector<std::string> types;
    std::string uti;
  } cases[] = {
      {"link",
       "https://example.com/",
       "",
       "",
       "",
       {kDummy, desktop::NSURLPboardType, kUrlName},
       ""},
      {"text",
       "",
       "selected words",
       "",
       "",
       {kDummy, desktop::NSStringPboardType},
       ""},
      {"link with text",
       "https://example.com/",
       "Example",
       "",
       "",
       {kDummy, desktop::NSURLPboardType, kUrlName,
        desktop::NSStringPboardType},
       ""},
      {"known file type",
       "",
       "",
       "notes.txt",
       "some notes",
       {kDummy, desktop::NSFilesPromisePboardType, "public.plain-text"},
       "public.plain-text"},
      // No dot: the whole name is looked up, and "png" is a known type.
      {"name without dot, known",
       "",
       "",
       "png",
       "\x89PNG",
       {kDummy, desktop::NSFilesPromisePboardType, "public.png"},
       "public.png"},
      {"name without dot, unknown", "", "", "README", "read me", {kDummy}, ""},
      {"unknown extension", "", "", "data.qorunknownext", "x", {kDummy}, ""},
      {"empty contents", "", "", "notes.txt", "", {kDummy}, ""},
  };
  // The rows share one view and no drag is ended between them, so each start must replace what the
  // last one left. The README row, for example, follows one that set "public.png" and must bring
  // the file type back to empty.
  for (const Case& c : cases) {
    CefRefPtr<FakeDragData> data = new FakeDragData();
    data->link_url = c.link;
    data->link_title = c.link.empty() ? "" : "Example";
    data->fragment_text = c.text;
    data->file_name = c.file_name;
    data->contents = c.contents;
    EXPECT_TRUE(view_->startDragging(data.get(), DRAG_OPERATION_EVERY,
                                     desktop::Point{1, 1}));
    EXPECT_EQ(DragPasteboard()->types(), c.types) << c.label;
    EXPECT_EQ(view_->fileUTI(), c.uti) << c.label;
    // A promise carries a list of file types, not of names. std::get throws if the property list
    // holds anything else.
    if (!c.uti.empty()) {
      EXPECT_EQ(std::get<std::vector<std::string>>(
                    DragPasteboard()->propertyListForType(
                        desktop::NSFilesPromisePboardType)),
                std::vector<std::string>{c.uti})
          << c.label;
    }
  }
}

TEST_F(BrowserViewDragTest, DataIsProvidedWhenAskedFor) {
  CefRefPtr<FakeDragData> data = new FakeDragData();
  data->link_url = "https://example.com/page";
  data->link_title = "A page";
  data->fragment_text = "A page";
  view_->startDragging(data.get(), DRAG_OPERATION_COPY, desktop::Point{});
  auto* pb = DragPasteboard();
  // Types are declared without their data. The count is 0 until the first read makes the
  // pasteboard ask the view for the URL, and 1 after it.
  EXPECT_EQ(pb->provideRequests(desktop::NSURLPboardType), 0);
  EXPECT_EQ(pb->stringForType(desktop::NSURLPboardType),
            "https://example.com/page");
  EXPECT_EQ(pb->provideRequests(desktop::NSURLPboardType), 1);
  EXPECT_EQ(pb->stringForType(kUrlName), "A page");
  EXPECT_EQ(pb->stringForType(desktop::NSStringPboardType), "A page");
  // An empty value, not a missing one: the type is declared and answered, with no bytes.
  EXPECT_EQ(pb->dataForType(kDummy), desktop::PasteboardData());

  // 1003 bytes with a distinct tail, so contents cut short or padded would not compare equal.
  std::string contents(1000, 'q');
  contents += "end";
  view_->startDragging(FileData("notes.txt", contents).get(),
                       DRAG_OPERATION_COPY, desktop::Point{});
  std::optional<desktop::PasteboardData> bytes =
      DragPasteboard()->dataForType("public.plain-text");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), contents);
}

TEST_F(BrowserViewDragTest, StartingADragAsksTheWindow) {
  // Set before the drag starts, because the mouse event handed to the window is stamped with the
  // time current at that moment.
  services_.setCurrentEventTimestamp(42.5);
  // Combining two enumerators with | gives an integer, which has to be cast back to the mask type.
  view_->startDragging(FileData("notes.txt", "abc").get(),
                       static_cast<cef_drag_operations_mask_t>(
                           DRAG_OPERATION_COPY | DRAG_OPERATION_LINK),
                       desktop::Point{30, 40});
  ASSERT_EQ(window_.drags().size(), 1u);
  const desktop::DragImageRequest& drag = window_.drags()[0];
  // The starting point serves twice, as the position of the image and as the location of the
  // event.
  EXPECT_EQ(drag.at, (desktop::Point{30, 40}));
  EXPECT_EQ(drag.offset, desktop::Size());
  EXPECT_EQ(drag.event.type(), desktop::NSLeftMouseDragged);
  EXPECT_EQ(drag.event.locationInWindow(), (desktop::Point{30, 40}));
  EXPECT_EQ(drag.event.modifierFlags(), 0x40u);
  EXPECT_EQ(drag.event.timestamp(), 42.5);
  EXPECT_EQ(drag.event.windowNumber(), window_.windowNumber());
  EXPECT_EQ(drag.event.clickCount(), 1);
  EXPECT_EQ(drag.event.pressure(), 1.0f);
  EXPECT_EQ(drag.pasteboard, DragPasteboard());
  EXPECT_EQ(drag.source, view_);
  EXPECT_TRUE(drag.slide_back);
  // The operations allowed at the start are kept and translated from the browser's flags to the
  // desktop's when the drag session asks.
  EXPECT_EQ(view_->draggingSessionSourceOperationMaskForDraggingContext(
                desktop::NSDraggingContextOutsideApplication),
            desktop::NSDragOperationCopy | desktop::NSDragOperationLink);
}

TEST_F(BrowserViewDragTest, EndOfDragIsReportedInViewCoordinates) {
  // Copy together with move is reported as copy alone. The other combinations here are passed on
  // bit for bit.
  struct Case {
    desktop::DragOperation ended_with;
    uint32_t reported;
  } cases[] = {
      {desktop::NSDragOperationCopy | desktop::NSDragOperationMove,
       DRAG_OPERATION_COPY},
      {desktop::NSDragOperationCopy, DRAG_OPERATION_COPY},
      {desktop::NSDragOperationMove, DRAG_OPERATION_MOVE},
      {desktop::NSDragOperationLink, DRAG_OPERATION_LINK},
      {desktop::NSDragOperationNone, DRAG_OPERATION_NONE},
      {desktop::NSDragOperationCopy | desktop::NSDragOperationLink,
       DRAG_OPERATION_COPY | DRAG_OPERATION_LINK},
  };
  for (const Case& c : cases) {
    // Cleared before the drag starts, so the exact list of names below also shows that starting a
    // drag makes no call to the host, and that the end is reported before the system drag is
    // closed.
    host().calls.clear();
    view_->startDragging(FileData("a.txt", "a").get(), DRAG_OPERATION_EVERY,
                         desktop::Point{});
    // Window at (100, 50) on the screen, 600 high.
    view_->draggedImageEndedAt(desktop::Point{130.7, 450.2}, c.ended_with);
    EXPECT_EQ(host().Names(),
              (std::vector<std::string>{"DragSourceEndedAt",
                                        "DragSourceSystemDragEnded"}));
    auto ended = host().Named("DragSourceEndedAt");
    ASSERT_EQ(ended.size(), 1u);
    // The screen point is made relative to the window and then flipped: x is 130.7 - 100 = 30.7,
    // cut to 30; y is 600 - (450.2 - 50) = 199.8, cut to 199. Cutting before the flip would give
    // 200.
    EXPECT_EQ(ended[0].x, 30);
    EXPECT_EQ(ended[0].y, 199);
    EXPECT_EQ(ended[0].ops, c.reported) << c.ended_with;
    // Once the end is reported, the view has let go of the drag data and the file type, so a late
    // request finds no drag.
    EXPECT_EQ(view_->currentDragData(), nullptr);
    EXPECT_EQ(view_->fileUTI(), "");
  }
}

TEST_F(BrowserViewDragTest, EndOfDragWithoutBrowserKeepsTheState) {
  view_->startDragging(FileData("a.txt", "a").get(), DRAG_OPERATION_EVERY,
                       desktop::Point{});
  // The browser goes away in the middle of the drag. With no host to tell, the end makes no call
  // and the drag data stays in the view.
  browser_window_.browser = nullptr;
  view_->draggedImageEndedAt(desktop::Point{}, desktop::NSDragOperationCopy);
  EXPECT_TRUE(host().calls.empty());
  EXPECT_NE(view_->currentDragData(), nullptr);
}

TEST_F(BrowserViewDragTest, PromisedFilesStayInsideTheDestination) {
  // A name with a separator in it is refused outright and not cut down to its last part, so
  // "sub/dir/deep.txt" does not arrive as deep.txt. Two dots matter only as a whole name:
  // "a..b.txt" is an ordinary file.
  struct Case {
    std::string name;
    const char* written;  // null: refused
  } cases[] = {
      {"notes.txt", "notes.txt"},
      {"a..b.txt", "a..b.txt"},
      {"../escape.txt", nullptr},
      {"../../etc/passwd-copy", nullptr},
      {"sub/dir/deep.txt", nullptr},
      {"/abs/olute.txt", nullptr},
      {"back\\slash.txt", nullptr},
      {"..", nullptr},
      {".", nullptr},
      {"", nullptr},
      {"folder/", nullptr},
      {"a/..", nullptr},
  };
  for (const Case& c : cases) {
    view_->startDragging(FileData(c.name, "promised bytes").get(),
                         DRAG_OPERATION_COPY, desktop::Point{});
    auto names = view_->namesOfPromisedFilesDroppedAtDestination(DropURL());
    if (!c.written) {
      EXPECT_FALSE(names.has_value()) << c.name;
      continue;
    }
    // The answer holds full paths, not bare names. The two accepted names differ, so neither row
    // meets a file left by the other.
    fs::path expected = temp_ / "drop" / c.written;
    ASSERT_TRUE(names.has_value()) << c.name;
    EXPECT_EQ(*names, std::vector<std::string>{expected.string()});
    EXPECT_EQ(qor_test::ReadFileText(expected), "promised bytes") << c.name;
  }
  // Nothing landed outside the destination folder.
  for (fs::directory_iterator it(temp_), end; it != end; ++it)
    EXPECT_EQ(it->path().filename(), "drop");
}

// A name already taken gets a number; a link planted under the name is never
// written through, and no existing file is overwritten.
TEST_F(BrowserViewDragTest, PromisedFilesNeverOverwriteOrFollowLinks) {
  const fs::path drop = temp_ / "drop";
  const fs::path victim = temp_ / "victim.txt";
  std::ofstream(victim.string()) << "victim";
  std::ofstream((drop / "notes.txt").string()) << "existing";
  fs::create_symlink(victim, drop / "notes (2).txt");
  // This link's target does not exist, so a test for existence that follows links would call the
  // name free, and writing to it would create nowhere.txt.
  fs::create_symlink(temp_ / "nowhere.txt", drop / "notes (3).txt");

  std::vector<std::string> landed;
  // The same name is dropped twice, so the second drop also has to step past the file made by the
  // first.
  for (const char* contents : {"first drop", "second drop"}) {
    view_->startDragging(FileData("notes.txt", contents).get(),
                         DRAG_OPERATION_COPY, desktop::Point{});
    auto names = view_->namesOfPromisedFilesDroppedAtDestination(DropURL());
    ASSERT_TRUE(names.has_value()) << contents;
    ASSERT_EQ(1u, names->size());
    landed.push_back((*names)[0]);
    EXPECT_EQ(contents, qor_test::ReadFileText((*names)[0]));
  }
  // notes.txt is a file and numbers 2 and 3 are links, so the first drop takes 4. With 4 now
  // taken, the second takes 5.
  EXPECT_EQ((std::vector<std::string>{(drop / "notes (4).txt").string(),
                                      (drop / "notes (5).txt").string()}),
            landed);
  EXPECT_EQ("existing", qor_test::ReadFileText(drop / "notes.txt"));
  EXPECT_EQ("victim", qor_test::ReadFileText(victim));
  EXPECT_FALSE(fs::exists(temp_ / "nowhere.txt"));
  struct stat info;
  // A file requested with 0666 under the common umask of 022 would show 0644, so 0600 means the
  // file was asked for as private.
  ASSERT_EQ(0, stat(landed[0].c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 07777);
}

TEST_F(BrowserViewDragTest, PromisedFilesNeedAFileDestinationAndContents) {
  fs::create_directories(temp_ / "with space");
  view_->startDragging(FileData("n.txt", "x").get(), DRAG_OPERATION_COPY,
                       desktop::Point{});
  // Only file URLs are accepted as destinations. The two refusals do not use up the drag: the
  // third call works with the same one.
  EXPECT_FALSE(view_->namesOfPromisedFilesDroppedAtDestination(
      "https://example.com/folder"));
  // A missing destination folder is refused.
  EXPECT_FALSE(view_->namesOfPromisedFilesDroppedAtDestination(
      "file://" + (temp_ / "missing-folder").string()));
  // The %20 has to be decoded, or the folder with a space in its name would not be found.
  auto names = view_->namesOfPromisedFilesDroppedAtDestination(
      "file://" + temp_.string() + "/with%20space");
  ASSERT_TRUE(names.has_value());
  EXPECT_TRUE(fs::exists(temp_ / "with space" / "n.txt"));

  // The name is good but there are no bytes, so nothing is promised or written.
  view_->startDragging(FileData("n.txt", "").get(), DRAG_OPERATION_COPY,
                       desktop::Point{});
  EXPECT_FALSE(view_->namesOfPromisedFilesDroppedAtDestination(DropURL()));
  // With the drag state reset, the call must still come back with no names.
  view_->resetDragDrop();
  EXPECT_FALSE(view_->namesOfPromisedFilesDroppedAtDestination(DropURL()));
}

TEST_F(BrowserViewDragTest, DropFromAnotherApplication) {
  fs::path present = temp_ / "present.txt";
  std::ofstream(present.string()) << "here";
  fs::path missing = temp_ / "gone.txt";

  desktop::headless::HeadlessPasteboard pb;
  // Types are declared before their values are set, as a pasteboard requires. There is no owner to
  // ask, so the values are supplied at once.
  pb.declareTypes({desktop::NSStringPboardType, desktop::NSFilenamesPboardType},
                  nullptr);
  pb.setString("dropped words", desktop::NSStringPboardType);
  // The missing file comes first, so the expectation on files[0] shows that it is dropped from the
  // list and leaves no gap.
  pb.setPropertyList(
      std::vector<std::string>{missing.string(), present.string()},
      desktop::NSFilenamesPboardType);
  // Two modifiers are held, but only shift is expected among the flags that reach the browser.
  services_.setCurrentModifierFlags(desktop::NSShiftKeyMask |
                                    desktop::NSNumericPadKeyMask);
  desktop::headless::HeadlessDraggingInfo info(
      desktop::Point{40.6, 500.5}, &pb,
      desktop::NSDragOperationCopy | desktop::NSDragOperationMove);

  // Copy is answered before the browser has said anything.
  EXPECT_EQ(view_->draggingEntered(info), desktop::NSDragOperationCopy);
  // Entering sends an enter and at once an over with the same position and operations, without
  // waiting for the pointer to move.
  ASSERT_EQ(host().Names(), (std::vector<std::string>{"DragTargetDragEnter",
                                                      "DragTargetDragOver"}));
  const ui_test::HostCall enter = host().calls[0];
  // The location is already relative to the window, so only the flip applies: x 40.6 is cut to 40,
  // and y is 600 - 500.5 = 99.5, cut to 99.
  EXPECT_EQ(enter.mouse.x, 40);
  EXPECT_EQ(enter.mouse.y, 99);
  EXPECT_EQ(enter.mouse.modifiers, static_cast<uint32>(EVENTFLAG_SHIFT_DOWN));
  EXPECT_EQ(enter.ops,
            static_cast<uint32_t>(DRAG_OPERATION_COPY | DRAG_OPERATION_MOVE));
  ASSERT_TRUE(enter.drag_data);
  EXPECT_EQ(enter.drag_data->GetFragmentText().ToString(), "dropped words");
  std::vector<CefString> files;
  enter.drag_data->GetFileNames(files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].ToString(), present.string());
  EXPECT_EQ(host().calls[1].mouse.x, 40);
  EXPECT_EQ(host().calls[1].ops, enter.ops);

  // Moves answer what the browser last reported for the cursor.
  host().calls.clear();
  // Stands for the browser's answer about the current position. The next update returns it,
  // although the source allows copy as well.
  view_->setCurrentDragOp(DRAG_OPERATION_MOVE);
  info.setLocation(desktop::Point{10, 10});
  EXPECT_EQ(view_->draggingUpdated(info), desktop::NSDragOperationMove);
  auto over = host().Named("DragTargetDragOver");
  ASSERT_EQ(over.size(), 1u);
  // 600 - 10 = 590, the same flip as on entering.
  EXPECT_EQ(over[0].mouse.y, 590);

  EXPECT_TRUE(view_->prepareForDragOperation(info));
  EXPECT_TRUE(view_->performDragOperation(info));
  view_->draggingExited(&info);
  // Four calls on the view give three to the host: preparing answers true without telling the
  // browser. Leaving is still reported after a drop.
  EXPECT_EQ(host().Names(),
            (std::vector<std::string>{"DragTargetDragOver", "DragTargetDrop",
                                      "DragTargetDragLeave"}));
}

TEST_F(BrowserViewDragTest, OwnDragIsSeenWithoutItsFileContents) {
  CefRefPtr<FakeDragData> data = FileData("notes.txt", "secret contents");
  data->link_url = "https://example.com/";
  // The view is now both source and target: the dragging info below uses the same pasteboard that
  // this call filled.
  view_->startDragging(data.get(), DRAG_OPERATION_COPY, desktop::Point{});
  desktop::headless::HeadlessDraggingInfo info(
      desktop::Point{5, 5}, DragPasteboard(), desktop::NSDragOperationCopy);
  view_->draggingEntered(info);
  auto enter = host().Named("DragTargetDragEnter");
  ASSERT_EQ(enter.size(), 1u);
  // The page gets a separate object, because removing the contents from the shared one would also
  // take them from the source, which needs them for its promised file.
  EXPECT_NE(enter[0].drag_data.get(), data.get());
  // Without a writer the call returns the size of the contents, so 0 means none.
  EXPECT_EQ(enter[0].drag_data->GetFileContents(nullptr), 0u);
  EXPECT_EQ(enter[0].drag_data->GetLinkURL().ToString(),
            "https://example.com/");
  // The source's own data keeps its contents.
  EXPECT_EQ(data->GetFileContents(nullptr), 15u);
}

TEST_F(BrowserViewDragTest, DropTargetWithoutBrowser) {
  // The source offers copy, and with a browser entering would answer copy at once. Without one
  // each query answers none or false, and no call reaches the host.
  browser_window_.browser = nullptr;
  desktop::headless::HeadlessPasteboard pb;
  desktop::headless::HeadlessDraggingInfo info(desktop::Point{}, &pb,
                                               desktop::NSDragOperationCopy);
  EXPECT_EQ(view_->draggingEntered(info), desktop::NSDragOperationNone);
  EXPECT_EQ(view_->draggingUpdated(info), desktop::NSDragOperationNone);
  view_->draggingExited(&info);
  EXPECT_FALSE(view_->performDragOperation(info));
  EXPECT_TRUE(host().calls.empty());
}

TEST_F(BrowserViewDragTest, PopulateDropDataIgnoresMalformedFileLists) {
  // The rows are a property list with no value, a single string in place of a list, and a list
  // without entries. A lone string is not taken for a list of one file.
  struct Case {
    desktop::PropertyList plist;
  } cases[] = {
      {desktop::PropertyList()},
      {desktop::PropertyList(std::string("/etc/hostname"))},
      {desktop::PropertyList(std::vector<std::string>())},
  };
  for (const Case& c : cases) {
    desktop::headless::HeadlessPasteboard pb;
    // Only the file list is declared, so the drag text must stay empty as well.
    pb.declareTypes({desktop::NSFilenamesPboardType}, nullptr);
    pb.setPropertyList(c.plist, desktop::NSFilenamesPboardType);
    CefRefPtr<FakeDragData> data = new FakeDragData();
    view_->populateDropData(data.get(), &pb);
    EXPECT_TRUE(data->files.empty());
    EXPECT_TRUE(data->fragment_text.empty());
  }
}

}  // namespace

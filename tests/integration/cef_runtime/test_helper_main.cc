// Test helper for the runtime's integration tests: the sub-process
// executable the test browser starts. Its application adds a marker switch
// to every command line; in renderers it reports each V8 context to the
// browser, reports uncaught exceptions to it, echoes messages back with their
// arguments, runs the renderer side of the message router and adds one
// cross-origin whitelist entry.
#include <cstdlib>
#include <string>

#include "include/cef_app.h"
#include "include/cef_dom.h"
#include "include/cef_origin_whitelist.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_v8.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/integration/cef_runtime/test_protocol.h"

namespace {

// Reads facts of the visited document into a list, one "name=value" each.
class FactVisitor : public CefDOMVisitor {
 public:
  // Holds a reference to the caller's list, so the facts stay there after the visitor itself is
  // released.
  explicit FactVisitor(CefRefPtr<CefListValue> facts) : facts_(facts) {}

  // DOM objects are valid only while this call runs, so each fact is turned into text here and no
  // node is kept. An absent element drops its whole group: a page with name, note and box yields
  // 21 facts, a page with none of them yields 4. Readers should therefore look facts up by name,
  // not by position.
  void Visit(CefRefPtr<CefDOMDocument> document) override {
    Add("title", document->GetTitle());
    Add("url-ends", EndsWith(document->GetBaseURL(), "dom.html"));
    CefRefPtr<CefDOMNode> body = document->GetBody();
    Add("body", body ? body->GetElementTagName() : CefString("none"));
    CefRefPtr<CefDOMNode> name = document->GetElementById("name");
    if (name) {
      Add("name.tag", name->GetElementTagName());
      Add("name.value", name->GetValue());
      Add("name.editable", name->IsEditable() ? "yes" : "no");
      Add("name.control", name->GetFormControlElementType());
      Add("name.role", name->GetElementAttribute("data-role"));
      Add("name.parent", name->GetParent()->GetElementTagName());
      Add("name.next", name->GetNextSibling()->GetElementTagName());
      Add("name.same-as-focused",
          name->IsSame(document->GetFocusedNode()) ? "yes" : "no");
    }
    CefRefPtr<CefDOMNode> note = document->GetElementById("note");
    if (note) {
      Add("note.markup", note->GetAsMarkup());
      Add("note.first", note->GetFirstChild()->GetName());
      Add("note.first.type",
          note->GetFirstChild()->GetType() == DOM_NODE_TYPE_TEXT ? "text"
                                                                 : "other");
      Add("note.first.value", note->GetFirstChild()->GetValue());
      Add("note.control", note->IsFormControlElement() ? "yes" : "no");
      Add("note.text", note->GetElementInnerText());
    }
    CefRefPtr<CefDOMNode> box = document->GetElementById("box");
    if (box) {
      const CefRect bounds = box->GetElementBounds();
      // Position and size form one string: x 10, y 20, width 100, height 50 gives
      // "box.bounds=10,20 100x50".
      Add("box.bounds", std::to_string(bounds.x) + "," +
                            std::to_string(bounds.y) + " " +
                            std::to_string(bounds.width) + "x" +
                            std::to_string(bounds.height));
      CefRefPtr<CefDOMDocument> owner = box->GetDocument();
      Add("box.document", owner ? owner->GetTitle() : CefString("none"));
      // The && binds tighter than the ?:, so a page that has box but no note reports "?" without
      // touching the null note.
      Add("text.bounds",
          note && note->GetFirstChild()->GetElementBounds().IsEmpty() ? "empty"
                                                                      : "?");
    }
    // Records how a failed lookup by id shows up: a null result gives "missing=null".
    Add("missing", document->GetElementById("missing") ? "found" : "null");
  }

 private:
  // The size test comes first because the subtraction is unsigned and would wrap for a text
  // shorter than the ending. For "x/dom.html" and "dom.html" the sizes are 10 and 8, so the
  // comparison starts at offset 2 and gives "yes".
  static CefString EndsWith(const CefString& text, const std::string& end) {
    const std::string value = text.ToString();
    return value.size() >= end.size() &&
                   value.compare(value.size() - end.size(), end.size(), end) ==
                       0
               ? "yes"
               : "no";
  }
  // The current size is the index just past the last entry, so each call appends and facts keep
  // the order of the calls in Visit.
  void Add(const std::string& name, const CefString& value) {
    facts_->SetString(facts_->GetSize(), name + "=" + value.ToString());
  }

  CefRefPtr<CefListValue> facts_;
  IMPLEMENT_REFCOUNTING(FactVisitor);
};

class TestHelperApp : public CefApp, public CefRenderProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(
      const CefString& /*process_type*/,
      CefRefPtr<CefCommandLine> command_line) override {
    command_line->AppendSwitchWithValue(test_protocol::kMarkerSwitch,
                                        test_protocol::kMarkerValue);
  }

  // One object serves as both application and render handler, sharing a single reference count and
  // the router.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }

  // Runs before any context exists in the renderer, so the router is ready for the first
  // OnContextCreated. Its default configuration has to match the one used on the browser side, or
  // queries will not connect. The final true extends the whitelist entry to subdomains of the
  // target.
  void OnWebKitInitialized() override {
    router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
    CefAddCrossOriginWhitelistEntry(test_protocol::kWhitelistSource,
                                    test_protocol::kWhitelistProtocol,
                                    test_protocol::kWhitelistDomain, true);
  }

  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    // The router goes first, so its query functions are in the context before the browser hears of
    // it.
    if (router_)
      router_->OnContextCreated(browser, frame, context);
    CefRefPtr<CefProcessMessage> m =
        CefProcessMessage::Create(test_protocol::kContextCreated);
    m->GetArgumentList()->SetString(0, frame->GetURL());
    // Subframes are reported too; this flag tells them apart from the main frame.
    m->GetArgumentList()->SetBool(1, frame->IsMain());
    browser->SendProcessMessage(PID_BROWSER, m);
  }

  // Pairs with OnContextCreated: the router must drop what it holds for a context before that
  // context goes away.
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    if (router_)
      router_->OnContextReleased(browser, frame, context);
  }

  void OnUncaughtException(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> /*context*/,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override {
    CefRefPtr<CefProcessMessage> m =
        CefProcessMessage::Create(test_protocol::kUncaught);
    CefRefPtr<CefListValue> args = m->GetArgumentList();
    args->SetString(0, exception ? exception->GetMessage() : CefString());
    args->SetBool(1, frame && frame->IsMain());
    // A missing trace gives -1, which keeps it distinct from a trace with 0 frames.
    const int frames = stack_trace ? stack_trace->GetFrameCount() : -1;
    args->SetInt(2, frames);
    // Frame 0 is the innermost call and is read only when the count is positive. Otherwise an
    // empty string fills the slot, so the message carries four arguments in every case.
    args->SetString(3, frames > 0 ? stack_trace->GetFrame(0)->GetFunctionName()
                                  : CefString());
    browser->SendProcessMessage(PID_BROWSER, m);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // The router sees each message first and claims its own; only the rest are matched by name
    // below.
    if (router_ &&
        router_->OnProcessMessageReceived(browser, source_process, message)) {
      return true;
    }
    const std::string name = message->GetName().ToString();
    if (name == test_protocol::kEcho) {
      CefRefPtr<CefProcessMessage> reply =
          CefProcessMessage::Create(test_protocol::kEchoReply);
      CefRefPtr<CefListValue> in = message->GetArgumentList();
      CefRefPtr<CefListValue> out = reply->GetArgumentList();
      // Copying through generic values keeps each argument's type and index without a switch over
      // types. An empty list produces an empty reply.
      for (size_t i = 0; i < in->GetSize(); ++i)
        out->SetValue(i, in->GetValue(i));
      browser->SendProcessMessage(PID_BROWSER, reply);
      return true;
    }
    if (name == test_protocol::kVisitDom) {
      CefRefPtr<CefProcessMessage> reply =
          CefProcessMessage::Create(test_protocol::kVisitDomReply);
      // The visitor writes straight into the reply's argument list. The reply is sent as soon as
      // VisitDOM returns, so this depends on the visit finishing within the call.
      browser->GetMainFrame()->VisitDOM(
          new FactVisitor(reply->GetArgumentList()));
      browser->SendProcessMessage(PID_BROWSER, reply);
      return true;
    }
    // Ends the renderer abnormally on request; no reply is sent and control does not come back.
    if (name == test_protocol::kCrash)
      std::abort();
    // False marks a message with an unknown name as unhandled.
    return false;
  }

 private:
  // Null until OnWebKitInitialized runs, hence the checks before each use.
  CefRefPtr<CefMessageRouterRendererSide> router_;
  IMPLEMENT_REFCOUNTING(TestHelperApp);
};

}  // namespace

int main(int argc, char** argv) {
  CefMainArgs main_args(argc, argv);
  CefRefPtr<CefApp> app = new TestHelperApp();
  // In a sub-process this blocks until the process is done and returns its exit code. Started
  // without a process type, it returns -1 at once, which then becomes the result of main.
  return CefExecuteProcess(main_args, app, nullptr);
}

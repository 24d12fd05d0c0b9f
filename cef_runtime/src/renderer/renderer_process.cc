#include "renderer/renderer_process.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>

#include "common/origin_whitelist_table.h"
#include "common/process_message_impl.h"
#include "include/base/cef_logging.h"
#include "include/cef_command_line.h"
#include "ipc/control_messages.h"
#include "process/subprocess_role.h"
#include "renderer/dom_node_impl.h"
#include "renderer/page_bootstrap.h"
#include "renderer/page_fetcher.h"
#include "renderer/renderer_main.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

constexpr char kDefaultUserAgent[] = "QORRuntime/1.0 (X11; Linux x86_64)";
// Sub-frames nested deeper than this are not loaded (frame loops).
constexpr int kMaxFrameDepth = 8;
// Repeating timers fire at most this often.
constexpr int64_t kMinIntervalMs = 4;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The page natives of one frame (see page_bootstrap.cc).
class PageNatives : public CefV8Handler {
 public:
  PageNatives(RendererProcess* process, RendererFrame* frame)
      : process_(process), frame_(frame) {}

  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& /*exception*/) override {
    if (!frame_->IsValid())
      return true;
    const std::string function = name.ToString();
    auto int_argument = [&arguments](size_t i) {
      return i < arguments.size() ? arguments[i]->GetIntValue() : -1;
    };
    if (function == "console") {
      if (arguments.size() == 2) {
        const std::string level = arguments[0]->GetStringValue().ToString();
        cef_log_severity_t severity = LOGSEVERITY_INFO;
        if (level == "warn")
          severity = LOGSEVERITY_WARNING;
        else if (level == "error")
          severity = LOGSEVERITY_ERROR;
        else if (level == "debug")
          severity = LOGSEVERITY_DEBUG;
        process_->Console(frame_.get(), severity,
                          arguments[1]->GetStringValue().ToString());
      }
    } else if (function == "setTimer") {
      if (arguments.size() == 4 && arguments[0]->IsFunction()) {
        CefV8ValueList timer_arguments;
        const int count = arguments[3]->GetArrayLength();
        for (int i = 0; i < count; ++i)
          timer_arguments.push_back(arguments[3]->GetValue(i));
        retval = CefV8Value::CreateInt(process_->AddTimer(
            frame_.get(), arguments[0], arguments[1]->GetDoubleValue(),
            arguments[2]->GetBoolValue(), timer_arguments));
      }
    } else if (function == "clearTimer") {
      process_->ClearTimer(int_argument(0));
    } else if (function == "focus") {
      process_->FocusElement(frame_.get(), int_argument(0));
    } else if (function == "blur") {
      process_->BlurElement(frame_.get(), int_argument(0));
    } else if (function == "activeIndex") {
      retval = CefV8Value::CreateInt(process_->ActiveIndex(frame_.get()));
    } else if (function == "viewWidth") {
      retval = CefV8Value::CreateInt(process_->view_width());
    } else if (function == "navigate") {
      if (!arguments.empty()) {
        const std::string target = ResolveUrl(
            frame_->url(), arguments[0]->GetStringValue().ToString());
        if (!target.empty())
          process_->LoadUrl(frame_.get(), target);
      }
    } else if (function == "reload") {
      process_->LoadUrl(frame_.get(), frame_->url());
    }
    return true;
  }

 private:
  RendererProcess* process_;
  CefRefPtr<RendererFrame> frame_;
  IMPLEMENT_REFCOUNTING(PageNatives);
};

int InputInt(CefRefPtr<CefDictionaryValue> params, const char* key) {
  return params && params->HasKey(key) ? params->GetInt(key) : 0;
}

bool InputBool(CefRefPtr<CefDictionaryValue> params, const char* key) {
  return params && params->HasKey(key) && params->GetBool(key);
}

}  // namespace

RendererProcess::RendererProcess(std::unique_ptr<ipc::Channel> channel,
                                 CefRefPtr<CefApp> app)
    : channel_(std::move(channel)), host_(app, this) {
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  if (command_line && command_line->HasSwitch("user-agent"))
    user_agent_ = command_line->GetSwitchValue("user-agent").ToString();
  if (user_agent_.empty())
    user_agent_ = kDefaultUserAgent;
}

RendererProcess::~RendererProcess() {
  timers_.clear();
  host_.DestroyAllBrowsers();
}

int RendererProcess::Run() {
  while (!exit_requested_) {
    // What the last pass sent leaves in one write before the wait.
    if (channel_)
      channel_->Flush();
    if (!channel_ || !channel_->is_open())
      return kBrowserGoneExitStatus;
    // Without a timer the wait is the read itself (one system call);
    // otherwise poll() bounds it by the next timer.
    const int timer_delay = NextTimerDelay();
    int ready = 1;
    if (timer_delay >= 0) {
      pollfd fds = {channel_->fd(), POLLIN, 0};
      ready = poll(&fds, 1, timer_delay);
      if (ready < 0 && errno != EINTR) {
        LOG(ERROR) << "renderer poll failed: " << errno;
        return kBrowserGoneExitStatus;
      }
    }
    if (ready > 0) {
      const bool open = timer_delay >= 0 ? channel_->ReadAvailable(&incoming_)
                                         : channel_->ReadBlocking(&incoming_);
      for (const ipc::Envelope& envelope : incoming_) {
        HandleEnvelope(envelope);
        RunPendingNavigations();
        if (exit_requested_)
          break;
      }
      // Answers leave before the clean-up below, which is then off the
      // peer's path.
      if (!exit_requested_ && channel_)
        channel_->Flush();
      incoming_.clear();
      if (exit_requested_)
        break;
      if (!open) {
        host_.DestroyAllBrowsers();
        return kBrowserGoneExitStatus;
      }
    }
    RunDueTimers();
    RunPendingNavigations();
    V8Runtime::Get()->PumpMessageLoop();
  }
  timers_.clear();
  host_.DestroyAllBrowsers();
  if (channel_)
    channel_->Flush();
  return exit_status_;
}

void RendererProcess::HandleEnvelope(const ipc::Envelope& envelope) {
  if (envelope.kind == ipc::EnvelopeKind::kControl) {
    HandleControl(envelope);
    return;
  }
  if (!host_.started())
    host_.Start(nullptr);
  RendererBrowser* browser = host_.FindBrowser(envelope.browser_id);
  if (!browser) {
    LOG(WARNING) << "process message \"" << envelope.name
                 << "\" for unknown browser " << envelope.browser_id;
    return;
  }
  host_.DeliverProcessMessage(
      browser, CreateReceivedProcessMessage(envelope.name, envelope.args));
}

void RendererProcess::HandleControl(const ipc::Envelope& envelope) {
  const std::string& name = envelope.name;
  CefRefPtr<CefListValue> args = envelope.args;
  if (name == ipc::kInit) {
    host_.Start(args->GetType(ipc::kInitExtraInfo) == VTYPE_LIST
                    ? args->GetList(ipc::kInitExtraInfo)
                    : nullptr);
    return;
  }
  if (name == ipc::kExit) {
    exit_requested_ = true;
    exit_status_ = args->GetInt(ipc::kExitStatus);
    return;
  }
  if (name == ipc::kQueryWhitelist) {
    CefRefPtr<CefListValue> entries = CefListValue::Create();
    size_t index = 0;
    for (const auto& entry : GetCrossOriginWhitelistEntries()) {
      CefRefPtr<CefDictionaryValue> item = CefDictionaryValue::Create();
      item->SetString(ipc::kWhitelistKeySourceOrigin, entry.source_origin);
      item->SetString(ipc::kWhitelistKeyTargetProtocol, entry.target_protocol);
      item->SetString(ipc::kWhitelistKeyTargetDomain, entry.target_domain);
      item->SetBool(ipc::kWhitelistKeyAllowTargetSubdomains,
                    entry.allow_target_subdomains);
      entries->SetDictionary(index++, item);
    }
    CefRefPtr<CefListValue> answer = CefListValue::Create();
    answer->SetList(ipc::kWhitelistEntries, entries);
    SendControl(0, ipc::kWhitelist, answer);
    return;
  }

  if (!host_.started())
    host_.Start(nullptr);
  if (name == ipc::kCreateBrowser) {
    RendererBrowser* browser = host_.CreateBrowser(envelope.browser_id);
    if (!browser) {
      LOG(WARNING) << "browser " << envelope.browser_id << " already exists";
      return;
    }
    const std::string url = args->GetString(ipc::kCreateBrowserUrl).ToString();
    if (!url.empty())
      LoadBrowser(browser, url);
    return;
  }
  RendererBrowser* browser = host_.FindBrowser(envelope.browser_id);
  if (!browser) {
    LOG(WARNING) << "control \"" << name << "\" for unknown browser "
                 << envelope.browser_id;
    return;
  }
  if (name == ipc::kLoadUrl) {
    LoadBrowser(browser, args->GetString(ipc::kLoadUrlUrl).ToString());
  } else if (name == ipc::kReload) {
    RendererFrame* main = browser->main_frame();
    if (main)
      LoadBrowser(browser, main->url());
  } else if (name == ipc::kCloseBrowser) {
    for (const auto& frame : browser->frames())
      ForgetFrame(frame.get());
    focus_.erase(envelope.browser_id);
    host_.DestroyBrowser(envelope.browser_id);
  } else if (name == ipc::kExecuteJs) {
    const std::string frame_id =
        args->GetString(ipc::kExecuteJsFrameId).ToString();
    RendererFrame* frame = nullptr;
    if (frame_id.empty()) {
      frame = browser->main_frame();
    } else {
      char* end = nullptr;
      const long long id = std::strtoll(frame_id.c_str(), &end, 10);
      if (end && *end == '\0')
        frame = browser->FindFrame(id);
    }
    if (!frame) {
      LOG(WARNING) << "rt.execute_js: no frame \"" << frame_id << "\"";
      return;
    }
    frame->ExecuteJavaScript(args->GetString(ipc::kExecuteJsCode),
                             args->GetString(ipc::kExecuteJsUrl),
                             args->GetInt(ipc::kExecuteJsLine));
  } else if (name == ipc::kInput) {
    HandleInput(browser, args);
  } else {
    LOG(WARNING) << "unknown control message \"" << name << "\"";
  }
}

void RendererProcess::HandleInput(RendererBrowser* browser,
                                  CefRefPtr<CefListValue> args) {
  const std::string kind = args->GetString(ipc::kInputKind).ToString();
  CefRefPtr<CefDictionaryValue> params =
      args->GetType(ipc::kInputParams) == VTYPE_DICTIONARY
          ? args->GetDictionary(ipc::kInputParams)
          : nullptr;
  if (kind == ipc::kInputKindMouseClick) {
    if (InputBool(params, ipc::kInputKeyMouseUp))
      return;  // Focus moves on the press.
    RendererFrame* main = browser->main_frame();
    if (!main)
      return;
    const int x = InputInt(params, ipc::kInputKeyX);
    const int y = InputInt(params, ipc::kInputKeyY);
    int hit = -1;
    auto page = pages_.find(main->GetIdentifier());
    if (page != pages_.end() && x >= 0 && x < view_width_ && y >= 0) {
      const int block = y / kBlockHeight;
      const auto& elements = page->second.document.elements;
      for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].layout_index == block) {
          hit = static_cast<int>(i);
          break;
        }
      }
    }
    SetFocus(browser, hit >= 0 ? main : nullptr, hit);
  } else if (kind == ipc::kInputKindFocus) {
    if (!InputBool(params, ipc::kInputKeySetFocus))
      SetFocus(browser, nullptr, -1);
  } else if (kind == ipc::kInputKindResize) {
    const int width = InputInt(params, ipc::kInputKeyWidth);
    if (width > 0)
      view_width_ = width;
  }
  // Other input (keys, wheel, drags, IME, paint) changes nothing in this
  // renderer's model.
}

void RendererProcess::SendControl(int browser_id,
                                  const std::string& name,
                                  CefRefPtr<CefListValue> args) {
  ipc::Envelope envelope;
  envelope.kind = ipc::EnvelopeKind::kControl;
  envelope.browser_id = browser_id;
  envelope.name = name;
  envelope.args = args ? args : CefListValue::Create();
  // Queued: the loop writes it before it waits again (see Run()).
  if (channel_)
    channel_->Queue(envelope);
}

bool RendererProcess::SendToBrowser(
    RendererBrowser* browser,
    const CefRefPtr<CefProcessMessage>& message) {
  if (!channel_ || !channel_->is_open())
    return false;
  ipc::Envelope envelope;
  envelope.kind = ipc::EnvelopeKind::kProcessMessage;
  envelope.browser_id = browser->GetIdentifier();
  envelope.name = ProcessMessageNameUtf8(message);
  envelope.args = message->GetArgumentList();
  if (!envelope.args)
    envelope.args = CefListValue::Create();
  return channel_->Queue(envelope);
}

void RendererProcess::LoadUrl(RendererFrame* frame, const std::string& url) {
  if (!frame || !frame->browser())
    return;
  // Navigation waits for the running script to finish.
  navigations_.push_back(
      Navigation{frame->browser()->GetIdentifier(),
                 frame->IsMain() ? 0 : frame->GetIdentifier(), url});
}

void RendererProcess::Reload(RendererBrowser* browser) {
  RendererFrame* main = browser ? browser->main_frame() : nullptr;
  if (main)
    navigations_.push_back(
        Navigation{browser->GetIdentifier(), 0, main->url()});
}

void RendererProcess::RunPendingNavigations() {
  while (!navigations_.empty()) {
    Navigation navigation = navigations_.front();
    navigations_.erase(navigations_.begin());
    RendererBrowser* browser = host_.FindBrowser(navigation.browser_id);
    if (!browser)
      continue;
    CefRefPtr<CefRenderProcessHandler> handler = host_.handler();
    RendererFrame* frame = navigation.frame_id
                               ? browser->FindFrame(navigation.frame_id)
                               : browser->main_frame();
    if (!frame)
      continue;
    if (handler) {
      CefRefPtr<CefRequest> request = CefRequest::Create();
      request->SetURL(navigation.url);
      if (handler->OnBeforeNavigation(browser, frame, request, NAVIGATION_OTHER,
                                      false)) {
        continue;  // Cancelled by the application.
      }
    }
    if (!navigation.frame_id) {
      LoadBrowser(browser, navigation.url);
      continue;
    }
    // A sub-frame navigates alone: its subtree is replaced.
    RendererFrame* parent = frame->parent_frame();
    const std::string name = frame->GetName().ToString();
    std::vector<RendererFrame*> subtree = {frame};
    for (size_t i = 0; i < subtree.size(); ++i) {
      for (const auto& candidate : browser->frames()) {
        if (candidate->parent_frame() == subtree[i])
          subtree.push_back(candidate.get());
      }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
      host_.ReleaseContext(*it);
      ForgetFrame(*it);
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
      browser->RemoveFrame(*it);
    int depth = 1;
    for (RendererFrame* up = parent; up && up->parent_frame();
         up = up->parent_frame()) {
      ++depth;
    }
    LoadFrame(browser, parent, navigation.url, name, depth);
  }
}

CefRefPtr<CefLoadHandler> RendererProcess::LoadHandler() {
  CefRefPtr<CefRenderProcessHandler> handler = host_.handler();
  return handler ? handler->GetLoadHandler() : nullptr;
}

void RendererProcess::LoadBrowser(RendererBrowser* browser, std::string url) {
  // `url` is a copy: it may come from a frame that is removed below.
  for (const auto& frame : browser->frames())
    ForgetFrame(frame.get());
  host_.RemoveFrames(browser);
  focus_.erase(browser->GetIdentifier());
  CefRefPtr<CefLoadHandler> load_handler = LoadHandler();
  browser->set_loading(true);
  if (load_handler)
    load_handler->OnLoadingStateChange(browser, true, false, false);
  LoadFrame(browser, nullptr, url, std::string(), 0);
  browser->set_loading(false);
  if (load_handler)
    load_handler->OnLoadingStateChange(browser, false, false, false);
}

bool RendererProcess::MayLoad(const std::string& document_url,
                              const std::string& target_url) {
  // A page from the network must not pull local files into itself.
  const std::string from = UrlScheme(document_url);
  const std::string to = UrlScheme(target_url);
  return !((from == "http" || from == "https") && to == "file");
}

void RendererProcess::LoadFrame(RendererBrowser* browser,
                                RendererFrame* parent,
                                const std::string& url,
                                const std::string& name,
                                int depth) {
  if (depth > kMaxFrameDepth) {
    LOG(WARNING) << "frame nesting too deep; not loading " << url;
    return;
  }
  FetchResult fetched;
  if (parent && !MayLoad(parent->url(), url)) {
    fetched.status = ERR_ABORTED;
    fetched.final_url = url;
    fetched.error = "blocked: a network page may not load " + url;
  } else {
    // Loading may block (network); what is queued goes out first.
    if (channel_)
      channel_->Flush();
    fetched = FetchUrl(url);
  }
  const std::string frame_url =
      fetched.final_url.empty() ? url : fetched.final_url;
  RendererFrame* frame = host_.AddFrame(browser, parent, name, frame_url);
  CefRefPtr<RendererFrame> keep = frame;
  CefRefPtr<CefLoadHandler> load_handler = LoadHandler();
  if (load_handler)
    load_handler->OnLoadStart(browser, frame,
                              parent ? TT_AUTO_SUBFRAME : TT_EXPLICIT);

  auto report_end = [&](int status) {
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetString(ipc::kLoadEndFrameId,
                    std::to_string(frame->GetIdentifier()));
    args->SetString(ipc::kLoadEndUrl, frame_url);
    args->SetBool(ipc::kLoadEndIsMain, parent == nullptr);
    args->SetInt(ipc::kLoadEndHttpStatus, status);
    SendControl(browser->GetIdentifier(), ipc::kLoadEnd, args);
  };

  if (!fetched.ok) {
    LOG(WARNING) << "load of " << url << " failed: " << fetched.error;
    if (load_handler) {
      load_handler->OnLoadError(
          browser, frame,
          static_cast<cef_errorcode_t>(fetched.status < 0 ? fetched.status
                                                          : ERR_FAILED),
          fetched.error, url);
    }
    report_end(fetched.status);
    return;
  }

  FramePage& page = pages_[frame->GetIdentifier()];
  page.document = PageDocument::Parse(fetched.body);
  fetched.body.clear();
  if (!host_.CreateContext(frame)) {
    report_end(ERR_FAILED);
    return;
  }
  // Scripts in document order, then the sub-frames.
  const std::vector<PageItem> items = page.document.items;
  for (const PageItem& item : items) {
    if (!frame->IsValid() || !frame->context_state())
      return;
    if (item.kind == PageItem::Kind::kInlineScript) {
      RunPageScript(frame, item.text, frame_url, item.line);
    } else if (item.kind == PageItem::Kind::kScriptSource) {
      const std::string source = ResolveUrl(frame_url, item.text);
      if (source.empty() || !MayLoad(frame_url, source)) {
        Console(frame, LOGSEVERITY_ERROR,
                "Not allowed to load script " + item.text);
        continue;
      }
      if (channel_)
        channel_->Flush();
      FetchResult script = FetchUrl(source);
      if (!script.ok) {
        Console(frame, LOGSEVERITY_ERROR,
                "Failed to load script " + source + ": " + script.error);
        continue;
      }
      RunPageScript(frame, script.body, source, 1);
    }
  }
  for (const PageItem& item : items) {
    if (!frame->IsValid() || !frame->context_state())
      return;
    if (item.kind != PageItem::Kind::kFrame)
      continue;
    const std::string source = ResolveUrl(frame_url, item.text);
    if (!source.empty())
      LoadFrame(browser, frame, source, item.name, depth + 1);
  }
  if (!frame->IsValid() || !frame->context_state())
    return;
  auto loaded = pages_.find(frame->GetIdentifier());
  if (loaded != pages_.end() && loaded->second.fire_load) {
    CefRefPtr<CefV8Value> fire = loaded->second.fire_load;
    CefRefPtr<CefV8Context> context = frame->GetV8Context();
    if (!fire->ExecuteFunctionWithContext(context, nullptr, {}) &&
        fire->HasException()) {
      host_.ReportUncaughtException(frame, fire->GetException(), nullptr);
      fire->ClearException();
    }
  }
  if (load_handler)
    load_handler->OnLoadEnd(browser, frame, fetched.status);
  report_end(fetched.status);
}

void RendererProcess::RunPageScript(RendererFrame* frame,
                                    const std::string& code,
                                    const std::string& url,
                                    int line) {
  if (code.empty())
    return;
  host_.ExecuteJavaScript(frame, code, url, line);
}

void RendererProcess::OnContextMade(RendererFrame* frame) {
  ContextState* state = frame->context_state();
  v8::Isolate* isolate = V8Runtime::Get()->isolate();
  {
    // Frames of one origin may script each other; others may not.
    static std::map<std::string, v8::Global<v8::String>>* tokens =
        new std::map<std::string, v8::Global<v8::String>>();
    v8::HandleScope scope(isolate);
    const std::string origin = UrlOrigin(frame->url());
    v8::Global<v8::String>& token = (*tokens)[origin];
    if (token.IsEmpty()) {
      token.Reset(
          isolate,
          v8::String::NewFromUtf8(isolate, origin.c_str()).ToLocalChecked());
    }
    state->Local(isolate)->SetSecurityToken(token.Get(isolate));
  }

  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  if (!context || !context->Enter())
    return;
  FramePage& page = pages_[frame->GetIdentifier()];
  CefRefPtr<CefV8Value> natives = CefV8Value::CreateObject(nullptr);
  CefRefPtr<PageNatives> handler = new PageNatives(this, frame);
  for (const char* name : {"console", "setTimer", "clearTimer", "focus", "blur",
                           "activeIndex", "viewWidth", "navigate", "reload"}) {
    natives->SetValue(name, CefV8Value::CreateFunction(name, handler.get()),
                      V8_PROPERTY_ATTRIBUTE_NONE);
  }
  CefRefPtr<CefV8Value> info = CefV8Value::CreateObject(nullptr);
  const auto none = V8_PROPERTY_ATTRIBUTE_NONE;
  info->SetValue("url", CefV8Value::CreateString(frame->url()), none);
  info->SetValue("userAgent", CefV8Value::CreateString(user_agent_), none);
  info->SetValue("title", CefV8Value::CreateString(page.document.title), none);
  const auto& elements = page.document.elements;
  CefRefPtr<CefV8Value> list =
      CefV8Value::CreateArray(static_cast<int>(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) {
    const PageElement& element = elements[i];
    CefRefPtr<CefV8Value> data = CefV8Value::CreateObject(nullptr);
    std::string tag = element.tag;
    std::transform(tag.begin(), tag.end(), tag.begin(), ::toupper);
    data->SetValue("id", CefV8Value::CreateString(element.id), none);
    data->SetValue("tagName", CefV8Value::CreateString(tag), none);
    data->SetValue("type",
                   CefV8Value::CreateString(element.tag == "input" ||
                                                    element.tag == "button"
                                                ? element.FormControlType()
                                                : std::string()),
                   none);
    data->SetValue("hasValue", CefV8Value::CreateBool(element.IsFormControl()),
                   none);
    data->SetValue("value", CefV8Value::CreateString(element.value), none);
    data->SetValue("text", CefV8Value::CreateString(element.text), none);
    data->SetValue("layout", CefV8Value::CreateInt(element.layout_index), none);
    CefRefPtr<CefV8Value> attributes = CefV8Value::CreateObject(nullptr);
    for (const auto& attribute : element.attributes) {
      attributes->SetValue(attribute.first,
                           CefV8Value::CreateString(attribute.second), none);
    }
    data->SetValue("attributes", attributes, none);
    list->SetValue(static_cast<int>(i), data);
  }
  info->SetValue("elements", list, none);

  CefRefPtr<CefV8Value> bootstrap;
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8Value> window = context->GetGlobal();
  if (context->Eval(kPageBootstrapScript, kPageBootstrapUrl, 1, bootstrap,
                    exception) &&
      bootstrap->IsFunction()) {
    CefRefPtr<CefV8Value> result =
        bootstrap->ExecuteFunction(window, {natives, info});
    if (result && result->IsObject()) {
      CefRefPtr<CefV8Value> objects = result->GetValue("elements");
      const int count = objects ? objects->GetArrayLength() : 0;
      page.element_objects.clear();
      for (int i = 0; i < count; ++i)
        page.element_objects.push_back(objects->GetValue(i));
      page.fire_load = result->GetValue("fireLoad");
    } else if (bootstrap->HasException()) {
      LOG(ERROR) << "page globals failed: "
                 << bootstrap->GetException()->GetMessage().ToString();
    }
  } else if (exception) {
    LOG(ERROR) << "page globals failed: " << exception->GetMessage().ToString();
  }

  // window.top and window.parent.
  const auto fixed = static_cast<CefV8Value::PropertyAttribute>(
      V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTDELETE);
  RendererFrame* parent = frame->parent_frame();
  RendererFrame* top = frame;
  while (top->parent_frame())
    top = top->parent_frame();
  CefRefPtr<CefV8Context> parent_context =
      parent ? parent->GetV8Context() : nullptr;
  CefRefPtr<CefV8Context> top_context = top->GetV8Context();
  window->SetValue(
      "parent", parent_context ? parent_context->GetGlobal() : window, fixed);
  window->SetValue("top", top_context ? top_context->GetGlobal() : window,
                   fixed);
  context->Exit();
}

void RendererProcess::ForgetFrame(RendererFrame* frame) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.frame.get() == frame)
      it = timers_.erase(it);
    else
      ++it;
  }
  for (auto& entry : focus_) {
    if (entry.second.frame == frame)
      entry.second = Focus();
  }
  pages_.erase(frame->GetIdentifier());
}

void RendererProcess::OnContextGone(RendererFrame* frame) {
  ForgetFrame(frame);
}

void RendererProcess::OnScriptError(RendererFrame* frame,
                                    CefRefPtr<CefV8Exception> exception) {
  RendererBrowser* browser = frame->browser();
  if (!browser)
    return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kConsoleLevel, LOGSEVERITY_ERROR);
  args->SetString(ipc::kConsoleMessage, exception->GetMessage());
  args->SetString(ipc::kConsoleSource, exception->GetScriptResourceName());
  args->SetInt(ipc::kConsoleLine, exception->GetLineNumber());
  SendControl(browser->GetIdentifier(), ipc::kConsole, args);
}

void RendererProcess::Console(RendererFrame* frame,
                              cef_log_severity_t level,
                              const std::string& text) {
  RendererBrowser* browser = frame->browser();
  if (!browser)
    return;
  // The caller is the first script frame below the page globals.
  std::string source = frame->url();
  int line = 0;
  CefRefPtr<CefV8StackTrace> trace = CefV8StackTrace::GetCurrent(4);
  for (int i = 0; trace && i < trace->GetFrameCount(); ++i) {
    CefRefPtr<CefV8StackFrame> caller = trace->GetFrame(i);
    if (caller->GetScriptName().ToString() == kPageBootstrapUrl)
      continue;
    source = caller->GetScriptName().ToString();
    line = caller->GetLineNumber();
    break;
  }
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kConsoleLevel, level);
  args->SetString(ipc::kConsoleMessage, text);
  args->SetString(ipc::kConsoleSource, source);
  args->SetInt(ipc::kConsoleLine, line);
  SendControl(browser->GetIdentifier(), ipc::kConsole, args);
}

int RendererProcess::AddTimer(RendererFrame* frame,
                              CefRefPtr<CefV8Value> callback,
                              double delay_ms,
                              bool repeat,
                              const CefV8ValueList& arguments) {
  if (!(delay_ms >= 0))
    delay_ms = 0;
  const double max_delay = static_cast<double>(std::numeric_limits<int>::max());
  int64_t delay = static_cast<int64_t>(std::min(delay_ms, max_delay));
  if (repeat)
    delay = std::max(delay, kMinIntervalMs);
  const int id = next_timer_id_++;
  Timer timer;
  timer.frame = frame;
  timer.callback = callback;
  timer.arguments = arguments;
  timer.due_ms = NowMs() + delay;
  timer.interval_ms = delay;
  timer.repeat = repeat;
  timers_[id] = timer;
  return id;
}

void RendererProcess::ClearTimer(int id) {
  timers_.erase(id);
}

int RendererProcess::NextTimerDelay() const {
  if (timers_.empty())
    return -1;
  int64_t due = std::numeric_limits<int64_t>::max();
  for (const auto& timer : timers_)
    due = std::min(due, timer.second.due_ms);
  const int64_t wait = due - NowMs();
  if (wait <= 0)
    return 0;
  return static_cast<int>(std::min<int64_t>(wait, 60 * 1000));
}

void RendererProcess::RunDueTimers() {
  const int64_t now = NowMs();
  std::vector<std::pair<int64_t, int>> due;
  for (const auto& timer : timers_) {
    if (timer.second.due_ms <= now)
      due.emplace_back(timer.second.due_ms, timer.first);
  }
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    auto it = timers_.find(entry.second);
    if (it == timers_.end())
      continue;  // Cleared by an earlier callback.
    Timer timer = it->second;
    if (timer.repeat)
      it->second.due_ms = now + timer.interval_ms;
    else
      timers_.erase(it);
    RendererFrame* frame = timer.frame.get();
    CefRefPtr<CefV8Context> context = frame->GetV8Context();
    if (!context)
      continue;
    if (!timer.callback->ExecuteFunctionWithContext(context, nullptr,
                                                    timer.arguments) &&
        timer.callback->HasException()) {
      host_.ReportUncaughtException(frame, timer.callback->GetException(),
                                    nullptr);
      timer.callback->ClearException();
    }
  }
}

void RendererProcess::FocusElement(RendererFrame* frame, int index) {
  auto page = pages_.find(frame->GetIdentifier());
  if (page == pages_.end() || index < 0 ||
      index >= static_cast<int>(page->second.document.elements.size())) {
    return;
  }
  SetFocus(frame->browser(), frame, index);
}

void RendererProcess::BlurElement(RendererFrame* frame, int index) {
  RendererBrowser* browser = frame->browser();
  auto it = focus_.find(browser->GetIdentifier());
  if (it != focus_.end() && it->second.frame == frame &&
      it->second.index == index) {
    SetFocus(browser, nullptr, -1);
  }
}

int RendererProcess::ActiveIndex(RendererFrame* frame) const {
  auto it = focus_.find(frame->browser()->GetIdentifier());
  if (it == focus_.end() || it->second.frame != frame)
    return -1;
  return it->second.index;
}

void RendererProcess::SetFocus(RendererBrowser* browser,
                               RendererFrame* frame,
                               int index) {
  if (!browser)
    return;
  Focus& focus = focus_[browser->GetIdentifier()];
  if (!frame)
    index = -1;
  if (focus.frame == frame && focus.index == index)
    return;
  RendererFrame* previous = focus.frame;
  focus.frame = frame;
  focus.index = index;
  CefRefPtr<CefDOMNode> node;
  if (frame && index >= 0) {
    const FramePage& page = pages_[frame->GetIdentifier()];
    CefRefPtr<CefV8Value> object =
        index < static_cast<int>(page.element_objects.size())
            ? page.element_objects[index]
            : nullptr;
    node = new DomNodeImpl(page.document.elements[index], object);
  }
  RendererFrame* target = frame ? frame : previous;
  if (!target)
    target = browser->main_frame();
  if (target)
    host_.NotifyFocusedNodeChanged(target, node);
}

int RunRendererMain(std::unique_ptr<ipc::Channel> channel,
                    CefRefPtr<CefApp> app) {
  if (!channel)
    return kBrowserGoneExitStatus;
  RendererProcess process(std::move(channel), app);
  return process.Run();
}

}  // namespace cef_runtime

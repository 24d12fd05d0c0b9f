/*
 * Gives the script of one frame its native functions and carries each call out through the
 * delegate, the timers, the focus, the storage or the requests. CreateObject builds an object
 * whose functions share this handler; a call comes back through Execute, which finds the handler
 * by name in Table and passes it a Call that refers to the arguments, result and exception.
 * Handlers check their arguments themselves, and many leave the result unset when these do not
 * fit. Frames cross to script as numeric ids, which FrameById turns back into frames of the same
 * browser.
 */
#include "renderer/page_natives.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/origin_whitelist_table.h"
#include "frame/renderer_browser.h"
#include "network/page_fetcher.h"
#include "renderer/frame_messages.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

// Levels without a case of their own, such as "log", count as informational.
cef_log_severity_t ConsoleSeverity(const std::string& level) {
  if (level == "warn")
    return LOGSEVERITY_WARNING;
  if (level == "error")
    return LOGSEVERITY_ERROR;
  if (level == "debug")
    return LOGSEVERITY_DEBUG;
  return LOGSEVERITY_INFO;
}

}  // namespace

// The -1 for a missing argument reaches the callers as a value: clearTimer() asks the timers to
// clear id -1, and tabOut() counts as a backward move.
int PageNatives::Call::Int(size_t i) const {
  return i < arguments.size() ? arguments[i]->GetIntValue() : -1;
}

std::string PageNatives::Call::String(size_t i) const {
  return i < arguments.size() ? arguments[i]->GetStringValue().ToString()
                              : std::string();
}

// static
const std::vector<PageNatives::Native>& PageNatives::Table() {
  // Built on first use and shared by the handlers of all frames, which works because it holds
  // member pointers and no frame state. A new native needs only an entry here to appear in Names,
  // CreateObject and Execute.
  static const std::vector<Native> table = {
      {"console", &PageNatives::Console},
      {"setTimer", &PageNatives::SetTimer},
      {"clearTimer", &PageNatives::ClearTimer},
      {"focusChanged", &PageNatives::FocusChanged},
      {"viewWidth", &PageNatives::ViewWidth},
      {"screen", &PageNatives::Screen},
      {"scroll", &PageNatives::Scroll},
      {"navigate", &PageNatives::Navigate},
      {"reload", &PageNatives::Reload},
      {"resolve", &PageNatives::Resolve},
      {"origin", &PageNatives::Origin},
      {"storage", &PageNatives::Storage},
      {"request", &PageNatives::Request},
      {"abortRequest", &PageNatives::AbortRequest},
      {"setTitle", &PageNatives::SetTitle},
      {"elementBox", &PageNatives::ElementBox},
      {"controlTextOffsetAt", &PageNatives::ControlTextOffsetAt},
      {"textPointAt", &PageNatives::TextPointAt},
      {"unselectableElements", &PageNatives::UnselectableElements},
      {"tooltip", &PageNatives::Tooltip},
      {"tabOut", &PageNatives::TabOut},
      {"tabInto", &PageNatives::TabInto},
      {"frameRelative", &PageNatives::FrameRelative},
      {"windowOf", &PageNatives::WindowOf},
      {"frameElement", &PageNatives::FrameElement},
      {"postMessage", &PageNatives::PostMessage},
      {"windowPostMessage", &PageNatives::WindowPostMessage},
      {"navigateFrame", &PageNatives::NavigateFrame},
  };
  return table;
}

// static
std::vector<std::string> PageNatives::Names() {
  std::vector<std::string> names;
  for (const Native& native : Table())
    names.push_back(native.name);
  return names;
}

CefRefPtr<CefV8Value> PageNatives::CreateObject() {
  CefRefPtr<CefV8Value> natives = CefV8Value::CreateObject(nullptr, nullptr);
  for (const Native& native : Table()) {
    // The function's name is the key that Execute looks up later, so the property and the function
    // must carry the same name.
    natives->SetValue(native.name,
                      CefV8Value::CreateFunction(native.name, this),
                      V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return natives;
}

bool PageNatives::Execute(const CefString& name,
                          CefRefPtr<CefV8Value> /*object*/,
                          const CefV8ValueList& arguments,
                          CefRefPtr<CefV8Value>& retval,
                          CefString& exception) {
  // Script may still hold these functions after its frame has gone. The call then counts as
  // handled and does nothing, so no handler runs with an invalid frame.
  if (!frame_->IsValid())
    return true;
  const std::string function = name.ToString();
  for (const Native& native : Table()) {
    if (function == native.name) {
      // The Call only refers to the parameters of Execute, so what a handler assigns is the result
      // itself. It must not be kept beyond the handler, for example in a callback.
      Call call{arguments, retval, exception};
      (this->*native.handler)(call);
      break;
    }
  }
  return true;
}

void PageNatives::Console(Call& call) {
  // The number of arguments picks the form: two for a plain line, four for one with source and
  // line number. Calls with another number are dropped.
  if (call.arguments.size() == 2) {
    delegate_->Console(frame_.get(), ConsoleSeverity(call.String(0)),
                       call.String(1));
  } else if (call.arguments.size() == 4) {
    delegate_->ConsoleAt(frame_.get(), ConsoleSeverity(call.String(0)),
                         call.String(1), call.String(2), call.Int(3));
  }
}

void PageNatives::SetTimer(Call& call) {
  const CefV8ValueList& arguments = call.arguments;
  if (arguments.size() != 4 || !arguments[0]->IsFunction())
    return;
  // The script's array is unpacked into a list of its own: setTimer(f, 10, false, [1, 2]) hands
  // the timers f with the two arguments 1 and 2.
  CefV8ValueList timer_arguments;
  const int count = arguments[3]->GetArrayLength();
  for (int i = 0; i < count; ++i)
    timer_arguments.push_back(arguments[3]->GetValue(i));
  call.retval = CefV8Value::CreateInt(
      timers_->Add(frame_.get(), arguments[0], arguments[1]->GetDoubleValue(),
                   arguments[2]->GetBoolValue(), timer_arguments));
}

void PageNatives::ClearTimer(Call& call) {
  timers_->Clear(call.Int(0));
}

void PageNatives::FocusChanged(Call& call) {
  focus_->FocusChanged(frame_.get(),
                       call.arguments.empty() ? nullptr : call.arguments[0]);
}

void PageNatives::TabOut(Call& call) {
  // Out of the main frame the application is told; the page goes on from
  // its other end.
  if (frame_->IsMain())
    delegate_->TakeFocus(frame_.get(), call.Int(0) > 0);
  call.retval =
      CefV8Value::CreateBool(focus_->TabOut(frame_.get(), call.Int(0)));
}

void PageNatives::TabInto(Call& call) {
  call.retval = CefV8Value::CreateBool(
      focus_->TabInto(frame_.get(), call.Int(0), call.Int(1)));
}

void PageNatives::ViewWidth(Call& call) {
  call.retval = CefV8Value::CreateInt(focus_->view_width());
}

void PageNatives::Screen(Call& call) {
  // A frame without a browser answers with default metrics, so the page still gets an array of
  // five numbers.
  const ipc::ScreenMetrics& screen =
      frame_->browser() ? frame_->browser()->screen() : ipc::ScreenMetrics();
  call.retval = CefV8Value::CreateArray(5);
  call.retval->SetValue(0, CefV8Value::CreateDouble(screen.scale));
  const int sizes[] = {screen.width, screen.height, screen.available_width,
                       screen.available_height};
  // The sizes follow the scale, hence the shift by one: the width lands at index 1 and the
  // available height at index 4.
  for (int i = 0; i < 4; ++i)
    call.retval->SetValue(i + 1, CefV8Value::CreateInt(sizes[i]));
}

void PageNatives::Scroll(Call& call) {
  call.retval = delegate_->Scroll(frame_.get(), call.arguments);
}

void PageNatives::Navigate(Call& call) {
  if (call.arguments.empty())
    return;
  // The target may be relative to the frame's own URL. An empty result means it could not be
  // resolved, and the frame stays where it is.
  const std::string target = ResolveUrl(frame_->url(), call.String(0));
  if (!target.empty())
    delegate_->LoadUrl(frame_.get(), target);
}

void PageNatives::Reload(Call& /*call*/) {
  delegate_->LoadUrl(frame_.get(), frame_->url());
}

void PageNatives::Resolve(Call& call) {
  call.retval =
      CefV8Value::CreateString(ResolveUrl(call.String(0), call.String(1)));
}

void PageNatives::Origin(Call& call) {
  call.retval = CefV8Value::CreateString(UrlOrigin(call.String(0)));
}

void PageNatives::AbortRequest(Call& call) {
  requests_->Cancel(call.Int(0));
}

void PageNatives::SetTitle(Call& call) {
  // Without an argument the title stays as it is, whereas an empty string is passed on as the new
  // title.
  if (!call.arguments.empty())
    delegate_->TitleChanged(frame_.get(), call.String(0));
}

void PageNatives::Tooltip(Call& call) {
  // A missing argument reads as an empty string here, which stands for no tooltip.
  delegate_->TooltipChanged(frame_.get(), call.String(0));
}

void PageNatives::ElementBox(Call& call) {
  litehtml::position box;
  // The box is read only after the delegate returned true. A missing argument, a value that is not
  // an object and an element without layout all give null.
  if (!call.arguments.empty() && call.arguments[0]->IsObject() &&
      delegate_->ElementBox(frame_.get(), call.arguments[0], &box)) {
    call.retval = CefV8Value::CreateArray(4);
    const int values[] = {box.x, box.y, box.width, box.height};
    for (int i = 0; i < 4; ++i)
      call.retval->SetValue(i, CefV8Value::CreateInt(values[i]));
  } else {
    call.retval = CefV8Value::CreateNull();
  }
}

void PageNatives::ControlTextOffsetAt(Call& call) {
  // Checked before the delegate is asked, so a call with too few arguments gives the same -1 as an
  // element that is no text control.
  const bool valid =
      call.arguments.size() >= 3 && call.arguments[0]->IsObject();
  call.retval = CefV8Value::CreateInt(static_cast<int>(
      valid ? delegate_->ControlTextOffsetAt(frame_.get(), call.arguments[0],
                                             call.Int(1), call.Int(2))
            : -1));
}

void PageNatives::TextPointAt(Call& call) {
  PageTextPoint point;
  if (call.arguments.size() >= 2 &&
      delegate_->TextPointAt(frame_.get(), call.Int(0), call.Int(1), &point)) {
    call.retval = CefV8Value::CreateArray(3);
    const int values[] = {point.element, point.group, point.offset};
    for (int i = 0; i < 3; ++i)
      call.retval->SetValue(i, CefV8Value::CreateInt(values[i]));
  } else {
    call.retval = CefV8Value::CreateNull();
  }
}

void PageNatives::UnselectableElements(Call& call) {
  const std::vector<int> indexes =
      delegate_->UnselectableElements(frame_.get());
  call.retval = CefV8Value::CreateArray(static_cast<int>(indexes.size()));
  for (size_t i = 0; i < indexes.size(); ++i) {
    call.retval->SetValue(static_cast<int>(i),
                          CefV8Value::CreateInt(indexes[i]));
  }
}

void PageNatives::FrameElement(Call& call) {
  call.retval = delegate_->FrameElement(frame_.get());
}

void PageNatives::PostMessage(Call& call) {
  if (call.arguments.size() == 3) {
    // An id that matches no frame becomes a null target, which Post drops without an exception.
    Post(FrameById(call.arguments[0]->GetDoubleValue()), call.arguments[1],
         call.arguments[2], &call.exception);
  }
}

void PageNatives::WindowPostMessage(Call& call) {
  const CefV8ValueList& arguments = call.arguments;
  // With no arguments the message is undefined. A missing origin is passed as null, for which Post
  // falls back to "/".
  Post(frame_.get(),
       arguments.empty() ? CefV8Value::CreateUndefined() : arguments[0],
       arguments.size() > 1 ? arguments[1] : nullptr, &call.exception);
}

RendererFrame* PageNatives::FrameById(double id) const {
  // Zero means this frame when it comes in, although FrameRelative returns zero for no frame.
  // Callers in script must test for that before they pass an id back.
  if (id == 0)
    return frame_.get();
  RendererBrowser* browser = frame_->browser();
  // Negative ids and NaN fail the comparison and give null. Ids travel as doubles because script
  // numbers are doubles, exact for whole numbers up to 2 to the power of 53.
  return browser && id > 0 ? browser->FindFrame(static_cast<int64>(id))
                           : nullptr;
}

void PageNatives::FrameRelative(Call& call) {
  const CefV8ValueList& arguments = call.arguments;
  if (arguments.size() != 3)
    return;
  RendererFrame* from = FrameById(arguments[0]->GetDoubleValue());
  const std::string relation = arguments[1]->GetStringValue().ToString();
  RendererFrame* found = nullptr;
  if (from && relation == "parent") {
    found = from->parent_frame();
  } else if (from && relation == "top") {
    // Climbs until a frame has no parent, so the top frame is its own "top".
    found = from;
    while (found->parent_frame())
      found = found->parent_frame();
  } else if (from && (relation == "child" || relation == "count")) {
    // Child frames in the order of their elements in the document.
    std::vector<RendererFrame*> children;
    for (const auto& candidate : from->browser()->frames()) {
      if (candidate->parent_frame() == from)
        children.push_back(candidate.get());
    }
    // The stable sort keeps the browser's order for frames with equal indexes. Positions and
    // element numbers differ: with children at frame elements 0 and 3, "child" 1 and "element" 3
    // both name the second one.
    std::stable_sort(children.begin(), children.end(),
                     [](RendererFrame* a, RendererFrame* b) {
                       return a->frame_index() < b->frame_index();
                     });
    // The count leaves here because the value at the end of the method is a frame id.
    if (relation == "count") {
      call.retval = CefV8Value::CreateInt(static_cast<int>(children.size()));
      return;
    }
    const int index = arguments[2]->GetIntValue();
    if (index >= 0 && static_cast<size_t>(index) < children.size())
      found = children[index];
  } else if (from && relation == "element") {
    // The child frame made for the frame element number `index`.
    const int index = arguments[2]->GetIntValue();
    for (const auto& candidate : from->browser()->frames()) {
      if (candidate->parent_frame() == from &&
          candidate->frame_index() == index) {
        found = candidate.get();
      }
    }
  }
  call.retval = CefV8Value::CreateDouble(
      found ? static_cast<double>(found->GetIdentifier()) : 0);
}

void PageNatives::WindowOf(Call& call) {
  RendererFrame* target = call.arguments.empty()
                              ? nullptr
                              : FrameById(call.arguments[0]->GetDoubleValue());
  CefRefPtr<CefV8Context> context = target ? target->GetV8Context() : nullptr;
  // Returning without a result leaves undefined for a frame that is gone or has no usable context,
  // distinct from the null given below for another origin.
  if (!context || !context->IsValid())
    return;
  // Same origin, same security token: V8 lets the two contexts in.
  if (UrlOrigin(target->url()) != UrlOrigin(frame_->url()))
    call.retval = CefV8Value::CreateNull();
  else
    call.retval = context->GetGlobal();
}

void PageNatives::Post(RendererFrame* target,
                       CefRefPtr<CefV8Value> message,
                       CefRefPtr<CefV8Value> target_origin,
                       CefString* exception) {
  // The sender is the frame whose script called: the incumbent context,
  // which for a window's own postMessage called from another frame of its
  // origin is not the window's.
  RendererFrame* sender = frame_.get();
  v8::Isolate* isolate = V8Runtime::Get()->isolate();
  {
    // The incumbent context comes back as a local handle, which needs an open scope. The block
    // ends the scope once the sender is known as a plain frame pointer.
    v8::HandleScope scope(isolate);
    ContextState* incumbent =
        ContextState::From(isolate->GetIncumbentContext());
    CefRefPtr<CefFrame> calling = incumbent ? incumbent->frame() : nullptr;
    RendererBrowser* browser = frame_->browser();
    // The context knows its frame only as a CefFrame, so the renderer's own object is looked up by
    // id. If that fails, the frame of this handler remains the sender.
    RendererFrame* found = calling && browser
                               ? browser->FindFrame(calling->GetIdentifier())
                               : nullptr;
    if (found)
      sender = found;
  }
  // This comes before the origin is parsed, so a bad origin raises no exception when the window is
  // gone.
  if (!target)
    return;  // The window is gone: nothing to deliver.
  // postMessage(message, targetOrigin) or postMessage(message, {targetOrigin}).
  std::string origin = "/";
  // An object without a string targetOrigin, like a missing argument, keeps the default "/", which
  // restricts delivery to the sender's own origin.
  if (target_origin && target_origin->IsObject()) {
    CefRefPtr<CefV8Value> member = target_origin->GetValue("targetOrigin");
    if (member && member->IsString())
      origin = member->GetStringValue().ToString();
  } else if (target_origin && target_origin->IsString()) {
    origin = target_origin->GetStringValue().ToString();
  }
  if (origin == "/") {
    origin = MessageOrigin(sender->url());
  } else if (origin != "*") {
    // A full URL is accepted and cut down to its origin. The slash added below makes it a URL
    // again, so that MessageOrigin gets the same kind of input as for the sender's URL.
    const std::string parsed = UrlOrigin(origin);
    if (parsed.empty()) {
      *exception =
          "SyntaxError: postMessage: invalid target origin '" + origin + "'";
      return;
    }
    origin = MessageOrigin(parsed + "/");
  }
  std::string error;
  // The target is named by id and not by pointer, since the message is queued and the frame may be
  // gone by the time it is delivered.
  if (!delegate_->PostFrameMessage(sender, target->GetIdentifier(), message,
                                   origin, &error)) {
    *exception = "DataCloneError: " + error;
  }
}

void PageNatives::NavigateFrame(Call& call) {
  const CefV8ValueList& arguments = call.arguments;
  if (arguments.size() != 2)
    return;
  RendererFrame* target = FrameById(arguments[0]->GetDoubleValue());
  if (!target)
    return;
  // A frame may navigate its ancestors and its descendants.
  bool related = false;
  // Climbs from this frame to look for the target among its ancestors.
  for (RendererFrame* up = frame_->parent_frame(); up && !related;
       up = up->parent_frame()) {
    related = up == target;
  }
  // Climbs from the target to look for this frame. It starts at the target itself, so a frame may
  // also navigate itself this way. Two siblings meet in neither loop and are refused.
  for (RendererFrame* up = target; up && !related; up = up->parent_frame())
    related = up == frame_.get();
  // A relative URL is resolved against the calling frame, not against the frame that will load it.
  const std::string url =
      ResolveUrl(frame_->url(), arguments[1]->GetStringValue().ToString());
  const std::string from = UrlScheme(frame_->url());
  // As for its own navigation, a page from the network never sends a frame
  // to a local file.
  if (!related || url.empty() ||
      ((from == "http" || from == "https") && UrlScheme(url) == "file")) {
    // A refusal shows up as a console error of the calling frame; the script gets no exception.
    delegate_->Console(frame_.get(), LOGSEVERITY_ERROR,
                       "Not allowed to navigate that frame to " + url);
    return;
  }
  delegate_->LoadUrl(target, url);
}

// static
bool PageNatives::MayRequest(const std::string& page_url,
                             const std::string& target_url) {
  // The scheme is tested first, so neither an equal origin nor a whitelist entry can admit a URL
  // that is not HTTP or HTTPS.
  const std::string scheme = UrlScheme(target_url);
  if (scheme != "http" && scheme != "https")
    return false;
  return UrlOrigin(target_url) == UrlOrigin(page_url) ||
         IsCrossOriginAccessWhitelisted(page_url, target_url);
}

void PageNatives::Request(Call& call) {
  const CefV8ValueList& arguments = call.arguments;
  if (arguments.size() != 5 || !arguments[4]->IsFunction())
    return;
  // Copied now, so that the check passed to Start judges URLs against the page that made the
  // request, even if the frame has moved on since.
  const std::string page_url = frame_->url();
  PageRequest request;
  request.method = arguments[0]->GetStringValue().ToString();
  request.url = ResolveUrl(page_url, arguments[1]->GetStringValue().ToString());
  // Anything but an array counts as no headers, and the request still goes out.
  const int header_count =
      arguments[2]->IsArray() ? arguments[2]->GetArrayLength() : 0;
  for (int i = 0; i < header_count; ++i) {
    const std::string header =
        arguments[2]->GetValue(i)->GetStringValue().ToString();
    // No header may smuggle a line break into the request.
    if (header.find_first_of("\r\n") == std::string::npos)
      request.headers.push_back(header);
  }
  request.body = arguments[3]->GetStringValue().ToString();
  // Both callbacks outlive this call, so the frame and the script function are captured as counted
  // references. The Call's references would no longer be valid by then.
  CefRefPtr<RendererFrame> frame = frame_;
  CefRefPtr<CefV8Value> callback = arguments[4];
  const int id = requests_->Start(
      frame.get(), std::move(request),
      [page_url](const std::string& url) { return MayRequest(page_url, url); },
      [frame, callback](const PageResponse& response) {
        CefRefPtr<CefV8Context> context = frame->GetV8Context();
        // The frame may have closed or lost its context while the request ran; the response is
        // then dropped.
        if (!frame->IsValid() || !context)
          return;
        callback->ExecuteFunctionWithContext(
            context, nullptr,
            {CefV8Value::CreateInt(response.status),
             CefV8Value::CreateString(response.status_text),
             CefV8Value::CreateString(response.headers),
             CefV8Value::CreateString(response.body),
             CefV8Value::CreateString(response.url),
             CefV8Value::CreateString(response.error)});
        // No script is waiting on this call, so an exception thrown by the callback has nowhere to
        // go and is cleared from the function value.
        if (callback->HasException())
          callback->ClearException();
      });
  call.retval = CefV8Value::CreateInt(id);
}

void PageNatives::Storage(Call& call) {
  call.retval = StorageResult(call.arguments);
}

CefRefPtr<CefV8Value> PageNatives::StorageResult(
    const CefV8ValueList& arguments) {
  if (arguments.size() != 4)
    return nullptr;
  const std::string op = arguments[0]->GetStringValue().ToString();
  const bool session = arguments[1]->GetBoolValue();
  const std::string key = arguments[2]->GetStringValue().ToString();
  // Local storage is the origin's; session storage the origin's within
  // this browser.
  std::string area = UrlOrigin(frame_->url());
  if (session && frame_->browser())
    area = std::to_string(frame_->browser()->GetIdentifier()) + " " + area;
  else if (session)
    return nullptr;
  if (op == "get") {
    std::optional<std::string> value = storage_->Get(area, key);
    // A missing key gives no string at all, which differs from a key stored with an empty value.
    return value ? CefV8Value::CreateString(*value) : nullptr;
  }
  if (op == "set") {
    return CefV8Value::CreateBool(
        storage_->Set(area, key, arguments[3]->GetStringValue().ToString()));
  }
  if (op == "remove")
    storage_->Remove(area, key);
  else if (op == "clear")
    storage_->Clear(area);
  else if (op == "length")
    return CefV8Value::CreateInt(static_cast<int>(storage_->Length(area)));
  else if (op == "key") {
    // For this operation the third argument is a position and not a key. Negative positions are
    // refused before the cast, which would turn -1 into a huge unsigned number.
    const int index = arguments[2]->GetIntValue();
    std::optional<std::string> found =
        index >= 0 ? storage_->Key(area, static_cast<size_t>(index))
                   : std::nullopt;
    return found ? CefV8Value::CreateString(*found) : nullptr;
  }
  // "remove", "clear" and unknown operations end here without a result.
  return nullptr;
}

}  // namespace cef_runtime

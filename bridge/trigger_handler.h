// TriggerHandler: the V8 handler behind the native extension
// "v8/QOR_nativeClient". It serves the seven native functions the extension
// script declares (onEvent, quit, castle, getPlatformInfo, addReadinessTests,
// getSavedReadiness, parseSecurityDetails) and raises events in the page.
#ifndef QOR_BRIDGE_TRIGGER_HANDLER_H_
#define QOR_BRIDGE_TRIGGER_HANDLER_H_

#include <string>

#include "include/cef_base.h"
#include "include/cef_v8.h"

class TriggerHandler : public CefV8Handler {
 public:
  // The exception text every rejected native call raises in the page.
  static constexpr char kInvalidArguments[] = "Invalid method arguments";
  // Follows the call's name in the exception a privileged call raises in a
  // frame the assessment does not trust.
  static constexpr char kNotAllowedFromFrame[] =
      " is not allowed from this frame";
  // Name under which the extension is registered.
  static constexpr char kExtensionName[] = "v8/QOR_nativeClient";

  TriggerHandler();
  ~TriggerHandler() override;

  // Dispatches a native call by function name. Returns true whenever the
  // call was handled (bad arguments included: |exception| is then set);
  // false only when a call that must message the browser process finds no
  // browser in the current context.
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

  // Raises |event| in the page's main frame (in the calling frame itself when
  // that frame is not trusted) by running
  // QOR_native.sendEvent(event[, payload]); an empty payload is left out.
  // Always returns true.
  virtual bool trigger(std::string event, std::string payload);

  // Registers the extension with this handler; logs a WARN line on failure.
  void setup();

  // Copies the platform information onto the page object |object|.
  void setPlatformInfo(CefRefPtr<CefV8Value>& object);

  // Appends the program's own readiness test to the page array |array|.
  void addReadinessTests(CefRefPtr<CefV8Value>& array);

 private:
  bool HandleOnEvent(const CefV8ValueList& arguments, CefString& exception);
  bool HandleQuit(const CefV8ValueList& arguments);
  bool HandleParseSecurityDetails(const CefV8ValueList& arguments,
                                  CefString& exception);

  IMPLEMENT_REFCOUNTING(TriggerHandler);
  DISALLOW_COPY_AND_ASSIGN(TriggerHandler);
};

#endif  // QOR_BRIDGE_TRIGGER_HANDLER_H_

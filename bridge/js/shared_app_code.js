// The page's view of native code. Every frame gets its own QOR_native; the
// native functions declared below can be called only from inside these
// members.
var QOR_native;
if (!QOR_native) QOR_native = {};
(function() {
  // A call refused because this frame is not trusted is the caller's error;
  // it is never turned into a fallback answer.
  function isRefusal(e) {
    return e instanceof Error &&
           String(e.message).indexOf(" is not allowed from this frame") >= 0;
  }

  // Dispatcher the page's receiver calls with every event the page raises.
  QOR_native.emit = function(eventHolder) {
    native function onEvent();
    if (eventHolder.event == "ComputerDetailsRequest") {
      var details = QOR_native.getPlatformInfo();
      QOR.eventBridge.receiver.emit("PlatformInfoResponse",
                                    JSON.stringify(details));
      return details;
    } else if (eventHolder.event == "SecurityDetails") {
      QOR_native.parseSecurityDetails(eventHolder.payload);
      return;
    } else if (eventHolder.event == "addReadinessTests") {
      QOR_native.addReadinessTests(eventHolder.payload);
      return;
    } else if (eventHolder.event == "getSavedReadiness") {
      QOR_native.getSavedReadiness();
      return;
    }
    return onEvent(eventHolder.event, eventHolder.payload);
  };

  // Echo through native code: comes back as the event "bounce".
  QOR_native.bounce = function(m) {
    native function castle();
    return castle(m);
  };

  // Native code raises events in the page through this function.
  // Does nothing when the page has no receiver with an emit function.
  QOR_native.sendEvent = function(evt, payload) {
    if (typeof QOR === "object" && QOR && QOR.eventBridge &&
        QOR.eventBridge.receiver &&
        typeof QOR.eventBridge.receiver.emit === "function") {
      QOR.eventBridge.receiver.emit(evt, payload);
    }
  };

  QOR_native.quit = function(code) {
    native function quit();
    return quit(code);
  };

  QOR_native.getPlatformInfo = function() {
    native function getPlatformInfo();
    var info = {};
    getPlatformInfo(info);
    return info;
  };

  QOR_native.parseSecurityDetails = function(payload) {
    native function parseSecurityDetails();
    parseSecurityDetails(payload);
    QOR.eventBridge.receiver.emit("SecurityDetailsUIT", null);
    return true;
  };

  QOR_native.addReadinessTests = function(payload) {
    native function addReadinessTests();
    try {
      var object = JSON.parse(payload);
      addReadinessTests(object);
      QOR.eventBridge.receiver.emit("addReadinessTests",
                                    JSON.stringify(object));
    } catch (e) {
      if (isRefusal(e)) throw e;
      QOR.eventBridge.receiver.emit("addReadinessTests", payload);
    }
  };

  QOR_native.getSavedReadiness = function() {
    native function getSavedReadiness();
    try {
      QOR.eventBridge.receiver.emit("getSavedReadiness", getSavedReadiness());
    } catch (e) {
      if (isRefusal(e)) throw e;
      QOR.eventBridge.receiver.emit("getSavedReadiness", "{}");
    }
  };

  // Called by the page once its event bridge exists; registers emit with the
  // page's receiver exactly once.
  QOR_native.initialize = function() {
    if (!QOR_native.isInitialized && typeof QOR === "object" &&
        QOR.eventBridge && QOR.eventBridge.receiver &&
        typeof QOR.eventBridge.receiver.register === "function") {
      QOR.eventBridge.receiver.register(QOR_native.emit);
      QOR_native.isInitialized = 1;
    }
  };
})();

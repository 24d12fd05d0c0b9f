// Shared page side of the fault pages: the web application's receiver
// (QOR.eventBridge.receiver) with a hook per page, and report lines
// "report {json}" that the tests read back from qor-peer's console events.
var App = {attributes: {page: "faults"}};

var QOR = {
  eventBridge: {
    receiver: {
      dispatcher: null,
      // Set by each page: function(event, payload, extra) { ... }.
      onEvent: null,
      register: function(callback) { this.dispatcher = callback; },
      emit: function(event, payload, extra) {
        if (this.onEvent) return this.onEvent(event, payload, extra);
      }
    }
  }
};

// Raises an event towards native code the way the web application does.
function raise(event, payload) {
  return QOR.eventBridge.receiver.dispatcher({event: event, payload: payload});
}

function report(label, value) {
  console.log("report " + JSON.stringify({label: label, value: value}));
}

// Any script that reaches alert() has escaped its string literal.
function alert(text) {
  console.log("alert ran: " + text);
}

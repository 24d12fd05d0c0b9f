// The page side of the bridge for the integration pages: a receiver that
// prints every event it gets as one console line "event {json}", and helpers
// that print what the page observed as "report {json}". The test reads these
// lines back from qor-peer's output.
var App = {attributes: {page: "bridge-test"}};

function describe(value) {
  return value === undefined ? "(undefined)" : value;
}

var QOR = {
  eventBridge: {
    receiver: {
      dispatcher: null,
      register: function(callback) {
        this.dispatcher = callback;
        console.log("registered");
      },
      emit: function(event, payload) {
        console.log("event " + JSON.stringify({
          event: String(event),
          payload: describe(payload),
          type: typeof payload,
          count: arguments.length,
          extra: arguments.length > 2 ? describe(arguments[2]) : null
        }));
      }
    }
  }
};

// Raises an event towards native code the way the web application does.
function raise(event, payload) {
  var holder = {event: event};
  if (arguments.length > 1) holder.payload = payload;
  return QOR.eventBridge.receiver.dispatcher(holder);
}

function report(label, value) {
  console.log("report " + JSON.stringify({label: label, value: describe(value)}));
}

// Reports what |body| returns, or the message of what it throws.
function attempt(label, body) {
  try {
    report(label, body());
  } catch (e) {
    report(label, "threw " + e.message);
  }
}

// Names shared by the runtime integration tests and their test helper.
#ifndef TESTS_INTEGRATION_CEF_RUNTIME_TEST_PROTOCOL_H_
#define TESTS_INTEGRATION_CEF_RUNTIME_TEST_PROTOCOL_H_

namespace test_protocol {

// Switch the helper's application adds in OnBeforeCommandLineProcessing.
constexpr char kMarkerSwitch[] = "test-helper-marker";
constexpr char kMarkerValue[] = "seen";

// renderer -> browser: [0] STRING frame URL, [1] BOOL is main frame.
constexpr char kContextCreated[] = "test.context_created";
// browser -> renderer: any arguments; answered by kEchoReply with the same.
constexpr char kEcho[] = "test.echo";
constexpr char kEchoReply[] = "test.echo_reply";
// browser -> renderer: the renderer visits the main frame's DOM and answers
// kVisitDomReply with one STRING per fact it read (see the test helper).
constexpr char kVisitDom[] = "test.visit_dom";
constexpr char kVisitDomReply[] = "test.visit_dom_reply";
// renderer -> browser: OnUncaughtException was called. [0] STRING message,
// [1] BOOL is main frame, [2] INT frames of the stack trace (-1: none),
// [3] STRING function of the top frame.
constexpr char kUncaught[] = "test.uncaught";
// browser -> renderer: the renderer aborts.
constexpr char kCrash[] = "test.crash";

// The whitelist entry renderers of the helper add at start.
constexpr char kWhitelistSource[] = "http://source.test";
constexpr char kWhitelistProtocol[] = "https";
constexpr char kWhitelistDomain[] = "target.test";

}  // namespace test_protocol

#endif  // TESTS_INTEGRATION_CEF_RUNTIME_TEST_PROTOCOL_H_

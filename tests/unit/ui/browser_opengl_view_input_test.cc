/*
 * Feeds synthetic key, mouse and wheel events to the off-screen browser view and checks what the
 * view passes on to a recording browser host. The first tests call the translation helpers
 * directly, such as getModifiersForEvent and isKeyUpEvent, and the later ones go through the event
 * handlers, dispatchEvent or the window. The host appends to one list of calls, so a test that
 * counts calls over several rounds clears the list at the start of a round. Popup offsets,
 * rotation mode and the end-of-wheel monitor are state the view keeps between events, so in those
 * tests the order of the events is part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/ui/view_test_fixture.h"

namespace {

using desktop::Event;
using ui_test::BrowserViewTest;

// The last row sets the five translated modifier bits at once and expects the union of their
// flags, so the bits must be tested independently. An else-if chain would pass the single-flag
// rows but fail this one and the Shift plus Command row.
TEST_F(BrowserViewTest, ModifierFlagTranslation) {
  struct Case {
    uint64_t flags;
    int expected;
  } cases[] = {
      {0, 0},
      {desktop::NSAlphaShiftKeyMask, EVENTFLAG_CAPS_LOCK_ON},
      {desktop::NSShiftKeyMask, EVENTFLAG_SHIFT_DOWN},
      {desktop::NSControlKeyMask, EVENTFLAG_CONTROL_DOWN},
      {desktop::NSAlternateKeyMask, EVENTFLAG_ALT_DOWN},
      {desktop::NSCommandKeyMask, EVENTFLAG_COMMAND_DOWN},
      {desktop::NSShiftKeyMask | desktop::NSCommandKeyMask,
       EVENTFLAG_SHIFT_DOWN | EVENTFLAG_COMMAND_DOWN},
      // Function and keypad bits carry nothing on a mouse move.
      {desktop::NSFunctionKeyMask | desktop::NSNumericPadKeyMask, 0},
      {0x1F0000, EVENTFLAG_CAPS_LOCK_ON | EVENTFLAG_SHIFT_DOWN |
                     EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN |
                     EVENTFLAG_COMMAND_DOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        view_->getModifiersForEvent(At(desktop::NSMouseMoved, 1, 1, c.flags)),
        c.expected)
        << std::hex << c.flags;
  }
}

// The button comes from the event type, so a release still names the button being released. Moves,
// entries and wheel events name no button and give 0.
TEST_F(BrowserViewTest, ButtonFlagsByEventType) {
  struct Case {
    desktop::EventType type;
    int expected;
  } cases[] = {
      {desktop::NSLeftMouseDown, EVENTFLAG_LEFT_MOUSE_BUTTON},
      {desktop::NSLeftMouseUp, EVENTFLAG_LEFT_MOUSE_BUTTON},
      {desktop::NSLeftMouseDragged, EVENTFLAG_LEFT_MOUSE_BUTTON},
      {desktop::NSRightMouseDown, EVENTFLAG_RIGHT_MOUSE_BUTTON},
      {desktop::NSRightMouseUp, EVENTFLAG_RIGHT_MOUSE_BUTTON},
      {desktop::NSRightMouseDragged, EVENTFLAG_RIGHT_MOUSE_BUTTON},
      {desktop::NSOtherMouseDown, EVENTFLAG_MIDDLE_MOUSE_BUTTON},
      {desktop::NSOtherMouseUp, EVENTFLAG_MIDDLE_MOUSE_BUTTON},
      {desktop::NSOtherMouseDragged, EVENTFLAG_MIDDLE_MOUSE_BUTTON},
      {desktop::NSMouseMoved, 0},
      {desktop::NSMouseEntered, 0},
      {desktop::NSScrollWheel, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view_->getModifiersForEvent(At(c.type, 1, 1)), c.expected)
        << c.type;
  }
}

TEST_F(BrowserViewTest, KeypadDetection) {
  // These key codes must be recognised by code alone: the events carry no numeric-pad flag, and
  // both a key-up and a key-down are tried.
  const uint16_t keypad[] = {65, 67, 69, 71, 75, 76, 78, 81, 82,
                             83, 84, 85, 86, 87, 88, 89, 91, 92};
  for (uint16_t code : keypad) {
    EXPECT_TRUE(view_->isKeyPadEvent(Key(desktop::NSKeyUp, code, 0))) << code;
    EXPECT_EQ(view_->getModifiersForEvent(Key(desktop::NSKeyDown, code, 0)),
              EVENTFLAG_IS_KEY_PAD)
        << code;
  }
  // The list mixes codes outside 65 to 92 with gaps inside that span, such as 66, 77 and 90. A
  // plain range check in isKeyPadEvent would therefore fail here.
  for (uint16_t code : {0, 36, 64, 66, 68, 70, 72, 77, 79, 80, 90, 93}) {
    EXPECT_FALSE(view_->isKeyPadEvent(Key(desktop::NSKeyUp, code, 0))) << code;
  }
  // The numeric-pad flag alone makes a keypad event, for key events only.
  EXPECT_EQ(view_->getModifiersForEvent(
                Key(desktop::NSKeyUp, 0, desktop::NSNumericPadKeyMask)),
            EVENTFLAG_IS_KEY_PAD);
  // A flags change counts as a key event for this purpose, just as a key-up does.
  EXPECT_EQ(view_->getModifiersForEvent(
                Key(desktop::NSFlagsChanged, 0, desktop::NSNumericPadKeyMask)),
            EVENTFLAG_IS_KEY_PAD);
  // The same numeric-pad flag on a mouse press is dropped, leaving the button flag by itself.
  EXPECT_EQ(view_->getModifiersForEvent(At(desktop::NSLeftMouseDown, 0, 0,
                                           desktop::NSNumericPadKeyMask)),
            EVENTFLAG_LEFT_MOUSE_BUTTON);
}

// A flags-changed event does not say whether the key went down or up, so isKeyUpEvent infers it
// from the key code and the flag that belongs to it. Code 56 with the Shift flag set is a press;
// code 56 with no flags, or with only Control set, is a release. Several flags are shared by two
// codes, for example 56 and 60 for Shift, and both codes need an entry.
TEST_F(BrowserViewTest, KeyUpDetectionForEveryModifierKeyCode) {
  struct Case {
    uint16_t code;
    uint64_t flag;
  } cases[] = {
      {54, desktop::NSCommandKeyMask},    {55, desktop::NSCommandKeyMask},
      {56, desktop::NSShiftKeyMask},      {60, desktop::NSShiftKeyMask},
      {57, desktop::NSAlphaShiftKeyMask}, {58, desktop::NSAlternateKeyMask},
      {61, desktop::NSAlternateKeyMask},  {59, desktop::NSControlKeyMask},
      {62, desktop::NSControlKeyMask},    {63, desktop::NSFunctionKeyMask},
  };
  for (const Case& c : cases) {
    // Flag set: the key went down; flag clear: it came up.
    EXPECT_FALSE(
        view_->isKeyUpEvent(Key(desktop::NSFlagsChanged, c.code, c.flag)))
        << c.code;
    EXPECT_TRUE(view_->isKeyUpEvent(Key(desktop::NSFlagsChanged, c.code, 0)))
        << c.code;
    // Another modifier's flag does not count.
    uint64_t other = c.flag == desktop::NSShiftKeyMask
                         ? desktop::NSControlKeyMask
                         : desktop::NSShiftKeyMask;
    // Shift serves as the foreign flag except for the Shift keys themselves, which get Control, so
    // the flag passed here never belongs to the key under test. The case is a modifier released
    // while a different one is still held.
    EXPECT_TRUE(
        view_->isKeyUpEvent(Key(desktop::NSFlagsChanged, c.code, other)))
        << c.code;
  }
  // Any other key code on a flags change counts as a press.
  for (uint16_t code : {0, 53, 64, 87})
    EXPECT_FALSE(view_->isKeyUpEvent(Key(desktop::NSFlagsChanged, code, 0)));
  // For real key events the type decides and the flags play no part.
  EXPECT_FALSE(view_->isKeyUpEvent(Key(desktop::NSKeyDown, 0, 0)));
  EXPECT_TRUE(view_->isKeyUpEvent(Key(desktop::NSKeyUp, 0, 0)));
}

TEST_F(BrowserViewTest, ShiftPressSendsNothingAndReleaseSendsOneKeyUp) {
  // The press is recognised by its own flag being set and is swallowed, so no key-down is sent for
  // a bare modifier.
  view_->flagsChanged(
      Key(desktop::NSFlagsChanged, 56, desktop::NSShiftKeyMask));
  EXPECT_TRUE(host().calls.empty());

  // Same key code with the flag now clear: this is the release, and it is forwarded.
  view_->flagsChanged(Key(desktop::NSFlagsChanged, 56, 0));
  ASSERT_EQ(host().calls.size(), 1u);
  const ui_test::HostCall& call = host().calls[0];
  EXPECT_EQ(call.name, "SendKeyEvent");
  EXPECT_EQ(call.key.type, KEYEVENT_KEYUP);
  // The modifiers describe the state after the release, so Shift is already gone from them.
  EXPECT_EQ(call.key.modifiers & EVENTFLAG_SHIFT_DOWN, 0u);
  // A modifier key produces no text, so both character fields stay 0 and the native key code alone
  // identifies the key.
  EXPECT_EQ(call.key.character, 0);
  EXPECT_EQ(call.key.unmodified_character, 0);
  EXPECT_EQ(call.key.native_key_code, 56);
}

TEST_F(BrowserViewTest, KeyUpCarriesCharactersCodeAndKeypadFlag) {
  desktop::Event up = Key(desktop::NSKeyUp, 87, desktop::NSShiftKeyMask);
  // The two strings differ on purpose: if the view swapped the plain and the unmodified character,
  // the checks below would catch it.
  up.set_characters(u"5").set_characters_ignoring_modifiers(u"%");
  view_->keyUp(up);
  auto keys = host().Named("SendKeyEvent");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key.type, KEYEVENT_KEYUP);
  EXPECT_EQ(keys[0].key.native_key_code, 87);
  EXPECT_EQ(keys[0].key.character, u'5');
  EXPECT_EQ(keys[0].key.unmodified_character, u'%');
  // The comparison is exact. The keypad flag comes from code 87, since the event sets only Shift,
  // and both flags must survive being combined.
  EXPECT_EQ(keys[0].key.modifiers,
            static_cast<uint32>(EVENTFLAG_IS_KEY_PAD | EVENTFLAG_SHIFT_DOWN));
  // The key is described by its native code only; the Windows key code is left at 0.
  EXPECT_EQ(keys[0].key.windows_key_code, 0);
  EXPECT_EQ(keys[0].key.is_system_key, 0);

  // Empty characters leave the character fields 0.
  host().calls.clear();
  // An empty string has no first character to read, so the view has to check the length before
  // taking one.
  view_->keyUp(Key(desktop::NSKeyUp, 12, 0, u""));
  ASSERT_EQ(host().calls.size(), 1u);
  EXPECT_EQ(host().calls[0].key.character, 0);
}

TEST_F(BrowserViewTest, KeyDownGoesThroughTheTextInputHooks) {
  ui_test::FakeTextInputContext context;
  host().input_context = &context;
  view_->keyDown(Key(desktop::NSKeyDown, 0, 0, u"a"));
  // A key-down is not sent as a plain SendKeyEvent. The host sees one call before and one after
  // text input, and the input context records the event it was given.
  EXPECT_EQ(host().Names(),
            (std::vector<std::string>{"HandleKeyEventBeforeTextInputClient",
                                      "HandleKeyEventAfterTextInputClient"}));
  ASSERT_EQ(context.handled.size(), 1u);
  EXPECT_EQ(context.handled[0].characters(), u"a");

  // A flags change handed to keyDown: is ignored.
  host().calls.clear();
  view_->keyDown(Key(desktop::NSFlagsChanged, 56, desktop::NSShiftKeyMask));
  EXPECT_TRUE(host().calls.empty());
}

TEST_F(BrowserViewTest, ButtonMapping) {
  struct Case {
    desktop::EventType type;
    int button;
    bool up;
    int flag;
  } cases[] = {
      {desktop::NSLeftMouseDown, MBT_LEFT, false, EVENTFLAG_LEFT_MOUSE_BUTTON},
      {desktop::NSLeftMouseUp, MBT_LEFT, true, EVENTFLAG_LEFT_MOUSE_BUTTON},
      {desktop::NSOtherMouseDown, MBT_MIDDLE, false,
       EVENTFLAG_MIDDLE_MOUSE_BUTTON},
      {desktop::NSOtherMouseUp, MBT_MIDDLE, true,
       EVENTFLAG_MIDDLE_MOUSE_BUTTON},
      {desktop::NSRightMouseDown, MBT_RIGHT, false,
       EVENTFLAG_RIGHT_MOUSE_BUTTON},
      {desktop::NSRightMouseUp, MBT_RIGHT, true, EVENTFLAG_RIGHT_MOUSE_BUTTON},
  };
  for (const Case& c : cases) {
    host().calls.clear();
    desktop::Event e = At(c.type, 30, 40);
    // A count other than 1 shows that the event's own click count is forwarded.
    e.set_click_count(2);
    view_->dispatchEvent(e);
    ASSERT_EQ(host().calls.size(), 1u) << c.type;
    const ui_test::HostCall& call = host().calls[0];
    EXPECT_EQ(call.name, "SendMouseClickEvent");
    EXPECT_EQ(call.button, c.button) << c.type;
    // For click calls the recorded flag is the mouse-up argument: false for a press, true for a
    // release.
    EXPECT_EQ(call.flag, c.up) << c.type;
    EXPECT_EQ(call.click_count, 2);
    EXPECT_EQ(call.mouse.modifiers, static_cast<uint32>(c.flag)) << c.type;
    EXPECT_EQ(call.mouse.x, 30);
    EXPECT_EQ(call.mouse.y, 40);
  }
}

// Drags reach the browser as ordinary moves; the button flag in the modifiers is what tells the
// page that a button is held.
TEST_F(BrowserViewTest, MovesAndDragsCarryTheirButtonFlag) {
  struct Case {
    desktop::EventType type;
    int flag;
    bool leave;
  } cases[] = {
      {desktop::NSMouseMoved, 0, false},
      {desktop::NSMouseEntered, 0, false},
      {desktop::NSLeftMouseDragged, EVENTFLAG_LEFT_MOUSE_BUTTON, false},
      {desktop::NSRightMouseDragged, EVENTFLAG_RIGHT_MOUSE_BUTTON, false},
      {desktop::NSOtherMouseDragged, EVENTFLAG_MIDDLE_MOUSE_BUTTON, false},
      {desktop::NSMouseExited, 0, true},
  };
  for (const Case& c : cases) {
    host().calls.clear();
    view_->dispatchEvent(At(c.type, 5, 6));
    ASSERT_EQ(host().calls.size(), 1u) << c.type;
    EXPECT_EQ(host().calls[0].name, "SendMouseMoveEvent");
    EXPECT_EQ(host().calls[0].mouse.modifiers, static_cast<uint32>(c.flag));
    // For move calls the recorded flag means that the mouse left the view, which is true for the
    // exit event alone.
    EXPECT_EQ(host().calls[0].flag, c.leave) << c.type;
  }
}

TEST_F(BrowserViewTest, ClickPointsAreTruncated) {
  // Rounding to the nearest integer would turn 10.9 into 11; the fraction is cut off, giving 10.
  view_->mouseDown(At(desktop::NSLeftMouseDown, 10.9, 20.5));
  auto clicks = host().Named("SendMouseClickEvent");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].mouse.x, 10);
  EXPECT_EQ(clicks[0].mouse.y, 20);
}

TEST_F(BrowserViewTest, EventsArriveThroughTheWindow) {
  // Goes through the window rather than straight to the view, so finding the target view and
  // changing the first responder are covered too.
  window_.sendEvent(At(desktop::NSLeftMouseDown, 100, 50));
  window_.sendEvent(At(desktop::NSLeftMouseUp, 100, 50));
  auto clicks = host().Named("SendMouseClickEvent");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].mouse.x, 100);
  EXPECT_EQ(clicks[0].mouse.y, 50);
  // The press made the view first responder, which focuses the browser.
  EXPECT_EQ(window_.firstResponder(), view_);
  // Two events but one focus call: the release finds the view already focused.
  EXPECT_EQ(host().Named("SendFocusEvent").size(), 1u);
}

TEST_F(BrowserViewTest, PopupOffsetsApplyToPointsOverThePopup) {
  // The first rectangle is where the popup is drawn, the second where it asked to be. The browser
  // still works with the requested place, so points over the drawn popup are shifted by the
  // difference, here 100 - 80 = 20 across and 0 down.
  ShowPopup(CefRect(80, 100, 50, 50), CefRect(100, 100, 50, 50));
  view_->mouseMoved(At(desktop::NSMouseMoved, 90, 110));
  view_->mouseMoved(At(desktop::NSMouseMoved, 10, 10));
  auto moves = host().Named("SendMouseMoveEvent");
  ASSERT_EQ(moves.size(), 2u);
  // 90 lies inside the drawn popup, which starts at 80, and becomes 90 + 20 = 110. The second move
  // at (10, 10) misses the popup and is passed on unchanged.
  EXPECT_EQ(moves[0].mouse.x, 110);
  EXPECT_EQ(moves[0].mouse.y, 110);
  EXPECT_EQ(moves[1].mouse.x, 10);
  EXPECT_EQ(moves[1].mouse.y, 10);
}

TEST_F(BrowserViewTest, ReleaseOverAMovedPopupAfterAPressOnThePageIsDropped) {
  struct Case {
    CefRect drawn;
    CefRect requested;
    bool press_on_popup;
    size_t expected_clicks;
  } cases[] = {
      // Moved popup, press on the page: the release is dropped.
      {CefRect(80, 100, 50, 50), CefRect(100, 100, 50, 50), false, 1},
      {CefRect(80, 100, 50, 50), CefRect(80, 130, 50, 50), false, 1},
      // Popup where it asked to be: both are sent.
      {CefRect(80, 100, 50, 50), CefRect(80, 100, 50, 50), false, 2},
      // Press and release on the moved popup: both are sent.
      {CefRect(80, 100, 50, 50), CefRect(100, 100, 50, 50), true, 2},
  };
  for (const Case& c : cases) {
    host().calls.clear();
    ShowPopup(c.drawn, c.requested);
    // The release below is always over the drawn popup; only the place of the press varies. A
    // release is dropped when the popup was moved and the press landed on the page, so the view
    // has to remember where the press happened.
    desktop::Event press = c.press_on_popup
                               ? At(desktop::NSLeftMouseDown, 90, 110)
                               : At(desktop::NSLeftMouseDown, 10, 10);
    view_->mouseDown(press);
    view_->mouseUp(At(desktop::NSLeftMouseUp, 90, 110));
    auto clicks = host().Named("SendMouseClickEvent");
    ASSERT_EQ(clicks.size(), c.expected_clicks);
    // The first click recorded is the press, so when only one arrives it is the release that was
    // dropped.
    EXPECT_FALSE(clicks[0].flag);
  }
}

TEST_F(BrowserViewTest, ShiftRightDragRotatesThePage) {
  // Starting from a spin other than 0 shows that a drag subtracts from the current spin and does
  // not replace it.
  renderer_.SetSpin(5, 5);
  view_->rightMouseDown(
      At(desktop::NSRightMouseDown, 100, 100, desktop::NSShiftKeyMask));
  EXPECT_TRUE(view_->isRotating());
  // Clears the redraw request, so that the one checked after the drag can only come from the drag.
  view_->setNeedsDisplay(false);

  view_->rightMouseDragged(At(desktop::NSRightMouseDragged, 110, 95));
  EXPECT_FLOAT_EQ(renderer_.GetSpinX(), -5);  // 5 - 10
  EXPECT_FLOAT_EQ(renderer_.GetSpinY(), 10);  // 5 - (-5)
  EXPECT_TRUE(view_->needsDisplay());
  // Once rotation mode is on, a plain move turns the page as well. Another 2 to the right takes
  // the horizontal spin from -5 to -7, and an unchanged height leaves the other at 10.
  view_->mouseMoved(At(desktop::NSMouseMoved, 112, 95));
  EXPECT_FLOAT_EQ(renderer_.GetSpinX(), -7);
  EXPECT_FLOAT_EQ(renderer_.GetSpinY(), 10);

  view_->setNeedsDisplay(false);
  // The release ends the mode even though Shift is no longer held, and resets the spin to 0 rather
  // than to the 5 it started with.
  view_->rightMouseUp(At(desktop::NSRightMouseUp, 112, 95));
  EXPECT_FALSE(view_->isRotating());
  EXPECT_FLOAT_EQ(renderer_.GetSpinX(), 0);
  EXPECT_FLOAT_EQ(renderer_.GetSpinY(), 0);
  EXPECT_TRUE(view_->needsDisplay());
  // Nothing from the whole gesture may reach the page, neither the press and release nor the moves
  // between them.
  EXPECT_TRUE(host().calls.empty());

  // After rotation mode, right clicks reach the browser again.
  view_->rightMouseDown(At(desktop::NSRightMouseDown, 1, 1));
  view_->rightMouseUp(At(desktop::NSRightMouseUp, 1, 1));
  EXPECT_EQ(host().Named("SendMouseClickEvent").size(), 2u);
}

// Builds a wheel event at a fixed place in window coordinates, which count up from the bottom: 500
// there arrives at the browser as y 100, counted from the top. With no phase given, the event's
// phase is left unset.
Event Wheel(desktop::EventPhase phase, int64_t dx, int64_t dy) {
  Event e(desktop::NSScrollWheel);
  e.set_location(desktop::Point{10, 500}).set_scroll_point_deltas(dx, dy);
  if (phase != desktop::NSEventPhaseNone)
    e.set_phase(phase);
  return e;
}

TEST_F(BrowserViewTest, WheelSendsPointDeltas) {
  // Deltas of opposite sign show that neither axis is negated or swapped on the way.
  view_->scrollWheel(Wheel(desktop::NSEventPhaseNone, -3, 7));
  auto wheels = host().Named("SendMouseWheelEvent");
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0].delta_x, -3);
  EXPECT_EQ(wheels[0].delta_y, 7);
  EXPECT_EQ(wheels[0].mouse.x, 10);
  EXPECT_EQ(wheels[0].mouse.y, 100);
  // Events without a phase install no monitor.
  EXPECT_FALSE(view_->hasEndWheelMonitor());
}

TEST_F(BrowserViewTest, WheelMonitorInstalledOnceAndRemovedAtGestureEnd) {
  auto& monitors = services_.headlessEventMonitor();
  // The second round also shows that a monitor can be installed again after the first was removed,
  // and that a cancelled gesture cleans up like an ended one.
  for (desktop::EventPhase end :
       {desktop::NSEventPhaseEnded, desktop::NSEventPhaseCancelled}) {
    host().calls.clear();
    view_->scrollWheel(Wheel(desktop::NSEventPhaseBegan, 0, 1));
    // A repeated beginning must not add a second monitor, or the end of the gesture would be sent
    // twice. Both events are still forwarded as wheel events.
    view_->scrollWheel(Wheel(desktop::NSEventPhaseBegan, 0, 1));
    EXPECT_TRUE(view_->hasEndWheelMonitor());
    EXPECT_EQ(monitors.count(), 1u);

    // Events in the middle of the gesture pass the monitor untouched.
    ASSERT_TRUE(monitors.Dispatch(Wheel(desktop::NSEventPhaseChanged, 0, 2)));
    EXPECT_EQ(monitors.count(), 1u);
    // Still the two from the beginnings: the monitor lets the middle event through without sending
    // it, because the view's own handler is responsible for those.
    EXPECT_EQ(host().Named("SendMouseWheelEvent").size(), 2u);

    // The end reaches the browser through the monitor even off the view.
    std::optional<Event> passed = monitors.Dispatch(Wheel(end, 0, 0));
    // The monitor only observes: the end event is sent to the browser and also handed back, so it
    // continues on its normal way.
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(passed->phase(), end);
    EXPECT_EQ(host().Named("SendMouseWheelEvent").size(), 3u);
    // The monitor removes itself while it is handling the event, so the monitor list must tolerate
    // a removal during dispatch.
    EXPECT_EQ(monitors.count(), 0u);
    EXPECT_FALSE(view_->hasEndWheelMonitor());
  }
}

TEST_F(BrowserViewTest, WheelMonitorGoesAwayWithTheView) {
  view_->scrollWheel(Wheel(desktop::NSEventPhaseBegan, 0, 1));
  EXPECT_EQ(services_.headlessEventMonitor().count(), 1u);
  // Taking the view out of the window in the middle of a gesture means no end event will clean up,
  // so the view's own teardown has to remove the monitor. One left behind would go on receiving
  // events for a view that is gone.
  window_.setContentView(nullptr);
  EXPECT_EQ(services_.headlessEventMonitor().count(), 0u);
}

}  // namespace

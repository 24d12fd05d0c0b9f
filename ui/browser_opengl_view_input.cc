// Input translation of BrowserOpenGLView: mouse, keys and scroll wheel into
// the browser host's windowless input calls, the popup-widget correction
// and the Shift+right-drag rotation mode.

#include <algorithm>
#include <iterator>

#include "desktop/ui_services.h"
#include "ui/browser_opengl_view.h"

namespace client {

namespace {

// Key codes of the numeric keypad.
constexpr uint16_t kKeypadKeyCodes[] = {65, 67, 69, 71, 75, 76, 78, 81, 82,
                                        83, 84, 85, 86, 87, 88, 89, 91, 92};

// The modifier-key part of the translation: AppKit modifier flags to CEF
// event flags.
int TranslateModifierFlags(uint64_t flags) {
  // Bits combine, so shift held with command gives EVENTFLAG_SHIFT_DOWN | EVENTFLAG_COMMAND_DOWN;
  // flags not tested below are dropped.
  int modifiers = 0;
  if (flags & desktop::NSAlphaShiftKeyMask)
    modifiers |= EVENTFLAG_CAPS_LOCK_ON;
  if (flags & desktop::NSShiftKeyMask)
    modifiers |= EVENTFLAG_SHIFT_DOWN;
  if (flags & desktop::NSControlKeyMask)
    modifiers |= EVENTFLAG_CONTROL_DOWN;
  if (flags & desktop::NSAlternateKeyMask)
    modifiers |= EVENTFLAG_ALT_DOWN;
  if (flags & desktop::NSCommandKeyMask)
    modifiers |= EVENTFLAG_COMMAND_DOWN;
  return modifiers;
}

}  // namespace

// static
int BrowserOpenGLView::getModifiersForFlags(uint64_t flags) {
  // With no event to look at, the result carries no mouse-button or keypad bits;
  // getModifiersForEvent adds those.
  return TranslateModifierFlags(flags);
}

// The event's type, not the set of buttons held, decides the button bit. A left drag with shift
// down yields EVENTFLAG_SHIFT_DOWN | EVENTFLAG_LEFT_MOUSE_BUTTON, a release still names its own
// button, and plain moves, enter, exit and wheel events get only the keyboard bits.
int BrowserOpenGLView::getModifiersForEvent(const desktop::Event& event) {
  int modifiers = TranslateModifierFlags(event.modifierFlags());

  switch (event.type()) {
    case desktop::NSKeyDown:
    case desktop::NSKeyUp:
    case desktop::NSFlagsChanged:
      if (isKeyPadEvent(event))
        modifiers |= EVENTFLAG_IS_KEY_PAD;
      break;
    case desktop::NSLeftMouseDown:
    case desktop::NSLeftMouseUp:
    case desktop::NSLeftMouseDragged:
      modifiers |= EVENTFLAG_LEFT_MOUSE_BUTTON;
      break;
    case desktop::NSRightMouseDown:
    case desktop::NSRightMouseUp:
    case desktop::NSRightMouseDragged:
      modifiers |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
      break;
    case desktop::NSOtherMouseDown:
    case desktop::NSOtherMouseUp:
    case desktop::NSOtherMouseDragged:
      modifiers |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
      break;
    default:
      break;
  }
  return modifiers;
}

// Either sign is enough: the numeric-pad flag or a key code in the table. Code 82 without the flag
// still counts.
bool BrowserOpenGLView::isKeyPadEvent(const desktop::Event& event) {
  if (event.modifierFlags() & desktop::NSNumericPadKeyMask)
    return true;
  return std::find(std::begin(kKeypadKeyCodes), std::end(kKeypadKeyCodes),
                   event.keyCode()) != std::end(kKeypadKeyCodes);
}

// A modifier key produces NSFlagsChanged for press and release alike, so the direction is worked
// out from the key code and the flags left after the change.
bool BrowserOpenGLView::isKeyUpEvent(const desktop::Event& event) {
  if (event.type() != desktop::NSFlagsChanged)
    return event.type() == desktop::NSKeyUp;

  uint64_t flag = 0;
  switch (event.keyCode()) {
    case 54:  // right command
    case 55:  // left command
      flag = desktop::NSCommandKeyMask;
      break;
    case 56:  // left shift
    case 60:  // right shift
      flag = desktop::NSShiftKeyMask;
      break;
    case 57:  // caps lock
      flag = desktop::NSAlphaShiftKeyMask;
      break;
    case 58:  // left option
    case 61:  // right option
      flag = desktop::NSAlternateKeyMask;
      break;
    case 59:  // left control
    case 62:  // right control
      flag = desktop::NSControlKeyMask;
      break;
    case 63:  // function
      flag = desktop::NSFunctionKeyMask;
      break;
    default:
      return false;
  }
  // Key code 56 with NSShiftKeyMask absent is a release. Caps lock follows its lock state, so
  // switching it off counts as the release.
  return (event.modifierFlags() & flag) == 0;
}

void BrowserOpenGLView::getMouseEvent(CefMouseEvent& mouseEvent,
                                      const desktop::Event& event) {
  // Coordinates are cut to whole numbers first, so the popup test and the correction work on the
  // same values.
  desktop::Point point = getClickPointForEvent(event);
  mouseEvent.x = static_cast<int>(point.x);
  mouseEvent.y = static_cast<int>(point.y);
  if (isOverPopupWidgetX(mouseEvent.x, mouseEvent.y))
    applyPopupOffsetToX(mouseEvent.x, mouseEvent.y);
  mouseEvent.modifiers = getModifiersForEvent(event);
}

void BrowserOpenGLView::getKeyEvent(CefKeyEvent& keyEvent,
                                    const desktop::Event& event) {
  // AppKit offers characters only for key-down and key-up events, so they are not read for a
  // modifier change. Either string can be empty, as for a dead key, and the field then keeps its
  // value; of a longer string only the first UTF-16 unit is used.
  if (event.type() == desktop::NSKeyDown || event.type() == desktop::NSKeyUp) {
    const std::u16string& characters = event.characters();
    if (!characters.empty())
      keyEvent.character = characters[0];
    const std::u16string& unmodified = event.charactersIgnoringModifiers();
    if (!unmodified.empty())
      keyEvent.unmodified_character = unmodified[0];
  }
  if (event.type() == desktop::NSFlagsChanged) {
    keyEvent.character = 0;
    keyEvent.unmodified_character = 0;
  }
  keyEvent.native_key_code = event.keyCode();
  keyEvent.modifiers = getModifiersForEvent(event);
}

void BrowserOpenGLView::sendMouseClick(const desktop::Event& event,
                                       CefBrowserHost::MouseButtonType type,
                                       bool isUp) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (!host)
    return;

  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, event);
  // The untranslated point is needed here: getMouseEvent may already have moved mouseEvent's
  // coordinates by the popup offset, and testing those would answer for a different spot.
  desktop::Point point = getClickPointForEvent(event);
  bool over_popup =
      isOverPopupWidgetX(static_cast<int>(point.x), static_cast<int>(point.y));

  // A press with any button records where it landed, for the next release to compare. With both
  // popup offsets zero, a release over the popup still goes through.
  if (!isUp) {
    was_last_mouse_down_on_view_ = !over_popup;
  } else if (was_last_mouse_down_on_view_ && over_popup &&
             (getPopupXOffset() || getPopupYOffset())) {
    // The press was on the page and the popup was moved to fit: the release
    // would land at a translated point the press never saw.
    return;
  }

  host->SendMouseClickEvent(mouseEvent, type, isUp, event.clickCount());
}

void BrowserOpenGLView::mouseDown(const desktop::Event& event) {
  sendMouseClick(event, MBT_LEFT, false);
}

void BrowserOpenGLView::mouseUp(const desktop::Event& event) {
  sendMouseClick(event, MBT_LEFT, true);
}

void BrowserOpenGLView::otherMouseDown(const desktop::Event& event) {
  sendMouseClick(event, MBT_MIDDLE, false);
}

void BrowserOpenGLView::otherMouseUp(const desktop::Event& event) {
  sendMouseClick(event, MBT_MIDDLE, true);
}

void BrowserOpenGLView::rightMouseDown(const desktop::Event& event) {
  if (!getBrowser())
    return;
  // Shift turns the press into a rotation and the page is not told of it. Both positions start at
  // the press point, so the first drag adds only the distance moved since then.
  if (event.modifierFlags() & desktop::NSShiftKeyMask) {
    // Start rotation mode.
    cur_mouse_pos_ = last_mouse_pos_ = getClickPointForEvent(event);
    rotating_ = true;
    return;
  }
  sendMouseClick(event, MBT_RIGHT, false);
}

void BrowserOpenGLView::rightMouseUp(const desktop::Event& event) {
  if (!getBrowser())
    return;
  // The mode flag decides, not the shift key: letting go of shift during the drag still ends the
  // rotation, and the page gets no release for a press it never saw.
  if (rotating_) {
    // End rotation mode.
    if (renderer_)
      renderer_->SetSpin(0, 0);
    rotating_ = false;
    setNeedsDisplay(true);
    return;
  }
  sendMouseClick(event, MBT_RIGHT, true);
}

void BrowserOpenGLView::mouseMoved(const desktop::Event& event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;

  // While rotating, movement turns the page instead of reaching the browser. Each step is measured
  // from the previous event, so last_mouse_pos_ has to be updated after the spin; otherwise
  // earlier movement would be added again.
  if (rotating_) {
    cur_mouse_pos_ = getClickPointForEvent(event);
    if (renderer_) {
      renderer_->IncrementSpin(
          static_cast<float>(cur_mouse_pos_.x - last_mouse_pos_.x),
          static_cast<float>(cur_mouse_pos_.y - last_mouse_pos_.y));
    }
    last_mouse_pos_ = cur_mouse_pos_;
    setNeedsDisplay(true);
    return;
  }

  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, event);
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->SendMouseMoveEvent(mouseEvent, false);
}

// Drags need no path of their own: getModifiersForEvent derives the held button from the event
// type.
void BrowserOpenGLView::mouseDragged(const desktop::Event& event) {
  mouseMoved(event);
}

void BrowserOpenGLView::rightMouseDragged(const desktop::Event& event) {
  mouseMoved(event);
}

void BrowserOpenGLView::otherMouseDragged(const desktop::Event& event) {
  mouseMoved(event);
}

void BrowserOpenGLView::mouseEntered(const desktop::Event& event) {
  mouseMoved(event);
}

void BrowserOpenGLView::mouseExited(const desktop::Event& event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  // Sent with the leave flag set, so the browser knows the pointer is gone; rotation mode is not
  // consulted here.
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, event);
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->SendMouseMoveEvent(mouseEvent, true);
}

void BrowserOpenGLView::keyDown(const desktop::Event& event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser || event.type() == desktop::NSFlagsChanged)
    return;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (!host)
    return;
  // The native event handle of this platform is the event itself.
  CefEventHandle handle = const_cast<desktop::Event*>(&event);
  host->HandleKeyEventBeforeTextInputClient(handle);
  // Set only while the input context runs, between the host's before and after calls. insertText
  // reads it and, with no composition open, drops the text because the key event delivers that
  // character. Left set, it would swallow later text that comes without a key.
  handling_key_down_ = true;
  if (desktop::TextInputContext* context = inputContext())
    context->handleEvent(event);
  handling_key_down_ = false;
  host->HandleKeyEventAfterTextInputClient(handle);
}

void BrowserOpenGLView::keyUp(const desktop::Event& event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  CefKeyEvent keyEvent;
  // getKeyEvent leaves the type alone, so it is set here. Modifier releases also arrive this way,
  // from flagsChanged, with both characters zero.
  getKeyEvent(keyEvent, event);
  keyEvent.type = KEYEVENT_KEYUP;
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->SendKeyEvent(keyEvent);
}

void BrowserOpenGLView::flagsChanged(const desktop::Event& event) {
  if (isKeyUpEvent(event))
    keyUp(event);
  else
    keyDown(event);
}

void BrowserOpenGLView::scrollWheel(const desktop::Event& event) {
  if (!getBrowser())
    return;
  // The token check keeps this to one monitor at a time. The handler holds a bare this, so the
  // monitor has to be removed before the view is destroyed.
  if (event.respondsToPhase() && event.phase() == desktop::NSEventPhaseBegan &&
      !endWheelMonitor_) {
    // Catch the end of the gesture even when the pointer leaves the view.
    endWheelMonitor_ =
        desktop::UiServices::Get()
            ->eventMonitor()
            ->addLocalMonitorForEventsMatchingMask(
                desktop::NSScrollWheelMask,
                [this](
                    const desktop::Event& e) -> std::optional<desktop::Event> {
                  shortCircuitScrollWheelEvent(e);
                  return e;
                });
  }
  sendScrollWheelEvet(event);
}

void BrowserOpenGLView::shortCircuitScrollWheelEvent(
    const desktop::Event& event) {
  // The monitor sees wheel events of all phases, but only the end or cancellation of a gesture is
  // acted on here.
  if (event.phase() != desktop::NSEventPhaseEnded &&
      event.phase() != desktop::NSEventPhaseCancelled) {
    return;
  }
  sendScrollWheelEvet(event);
  removeEndWheelMonitor();
}

void BrowserOpenGLView::removeEndWheelMonitor() {
  if (!endWheelMonitor_)
    return;
  desktop::UiServices::Get()->eventMonitor()->removeMonitor(endWheelMonitor_);
  // Clearing the token turns a repeated call into a no-op and lets the next gesture add a monitor.
  endWheelMonitor_ = 0;
}

void BrowserOpenGLView::sendScrollWheelEvet(const desktop::Event& event) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  // In Core Graphics axis 1 is vertical and axis 2 horizontal, so delta_x comes from Axis2.
  int delta_x = static_cast<int>(
      event.integerValueField(desktop::kCGScrollWheelEventPointDeltaAxis2));
  int delta_y = static_cast<int>(
      event.integerValueField(desktop::kCGScrollWheelEventPointDeltaAxis1));
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, event);
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->SendMouseWheelEvent(mouseEvent, delta_x, delta_y);
}

}  // namespace client

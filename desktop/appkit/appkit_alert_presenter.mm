#include "desktop/appkit/appkit_alert_presenter.h"

#import <AppKit/AppKit.h>

namespace desktop {
namespace appkit {

namespace {

NSString* TextOrNil(const std::string& text) {
  return text.empty() ? nil : [NSString stringWithUTF8String:text.c_str()];
}

}  // namespace

AlertResponse AppKitAlertPresenter::RunModal(const Alert& alert) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* message = TextOrNil(alert.message_text);
  NSString* informative = TextOrNil(alert.informative_text);
  // The informative text is an argument, never the format.
  NSAlert* panel =
      [NSAlert alertWithMessageText:message ? message : @""
                      defaultButton:TextOrNil(alert.default_button)
                    alternateButton:TextOrNil(alert.alternate_button)
                        otherButton:TextOrNil(alert.other_button)
          informativeTextWithFormat:@"%@", informative ? informative : @""];
  NSInteger answer = [panel runModal];
  [pool drain];
  if (answer == NSAlertAlternateReturn)
    return AlertResponse::kAlternate;
  if (answer == NSAlertOtherReturn)
    return AlertResponse::kOther;
  return AlertResponse::kDefault;
}

}  // namespace appkit
}  // namespace desktop

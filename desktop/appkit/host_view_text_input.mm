#include "desktop/appkit/host_view_text_input.h"

#include "desktop/appkit/appkit_window.h"
#include "desktop/appkit/host_view.h"
#include "desktop/appkit/native_text.h"
#include "desktop/text_input_client.h"

using desktop::appkit::AppKitWindow;
using desktop::appkit::NSRangeOf;
using desktop::appkit::TextOf;
using desktop::appkit::TextRangeOf;

@interface QORHostView (TextInput) <NSTextInputClient>
// Offers the key event being handled to the input method, which answers
// through the methods below.
- (void)interpretCurrentKey;
@end

@implementation QORHostView (TextInput)

// Passed to the desktop view that is the first responder, when it is a text
// input client.
- (desktop::TextInputClient*)textClient {
  return owner_ ? static_cast<AppKitWindow*>(owner_)->textInputClient()
                : nullptr;
}

- (void)insertText:(id)string replacementRange:(NSRange)range {
  if (desktop::TextInputClient* client = [self textClient])
    client->insertText(TextOf(string), TextRangeOf(range));
}

- (void)insertText:(id)string {
  [self insertText:string replacementRange:NSMakeRange(NSNotFound, 0)];
}

- (void)setMarkedText:(id)string
        selectedRange:(NSRange)selected
     replacementRange:(NSRange)replacement {
  if (desktop::TextInputClient* client = [self textClient]) {
    client->setMarkedText(TextOf(string), TextRangeOf(selected),
                          TextRangeOf(replacement));
  }
}

- (void)setMarkedText:(id)string selectedRange:(NSRange)selected {
  [self setMarkedText:string
         selectedRange:selected
      replacementRange:NSMakeRange(NSNotFound, 0)];
}

- (void)unmarkText {
  if (desktop::TextInputClient* client = [self textClient])
    client->unmarkText();
}

- (BOOL)hasMarkedText {
  desktop::TextInputClient* client = [self textClient];
  return client && client->hasMarkedText();
}

- (NSRange)markedRange {
  desktop::TextInputClient* client = [self textClient];
  return client ? NSRangeOf(client->markedRange()) : NSMakeRange(NSNotFound, 0);
}

- (NSRange)selectedRange {
  desktop::TextInputClient* client = [self textClient];
  return client ? NSRangeOf(client->selectedRange())
                : NSMakeRange(NSNotFound, 0);
}

- (NSArray*)validAttributesForMarkedText {
  return [NSArray array];
}

- (NSAttributedString*)attributedSubstringForProposedRange:(NSRange)range
                                               actualRange:
                                                   (NSRangePointer)actual {
  (void)range;
  if (actual)
    *actual = NSMakeRange(NSNotFound, 0);
  return nil;  // the page's text is not available here
}

- (NSUInteger)characterIndexForPoint:(NSPoint)point {
  desktop::TextInputClient* client = [self textClient];
  if (!client)
    return NSNotFound;
  const size_t index =
      client->characterIndexForPoint(desktop::Point{point.x, point.y});
  return index == desktop::kNotFound ? static_cast<NSUInteger>(NSNotFound)
                                     : static_cast<NSUInteger>(index);
}

- (NSRect)firstRectForCharacterRange:(NSRange)range
                         actualRange:(NSRangePointer)actual {
  desktop::TextInputClient* client = [self textClient];
  if (!client)
    return NSZeroRect;
  desktop::TextRange covered;
  const desktop::Rect rect =
      client->firstRectForCharacterRange(TextRangeOf(range), &covered);
  if (actual)
    *actual = NSRangeOf(covered);
  return NSMakeRect(rect.origin.x, rect.origin.y, rect.size.width,
                    rect.size.height);
}

- (NSRect)firstRectForCharacterRange:(NSRange)range {
  return [self firstRectForCharacterRange:range actualRange:NULL];
}

- (void)doCommandBySelector:(SEL)selector {
  if (desktop::TextInputClient* client = [self textClient])
    client->doCommandBySelector([NSStringFromSelector(selector) UTF8String]);
}

- (void)interpretCurrentKey {
  NSEvent* current = [NSApp currentEvent];
  if (current && [current type] == NSKeyDown)
    [self interpretKeyEvents:[NSArray arrayWithObject:current]];
}

@end

namespace desktop {
namespace appkit {

bool HostViewInputMethod::handleEvent(const Event& event) {
  if (event.type() != NSKeyDown || !host_view_)
    return false;
  @try {
    [static_cast<QORHostView*>(host_view_) interpretCurrentKey];
  } @catch (NSException* exception) {
    NSLog(@"input method failed: %@", [exception reason]);
  }
  return true;
}

}  // namespace appkit
}  // namespace desktop

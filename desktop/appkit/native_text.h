// Text and text ranges between Foundation's types and the desktop layer's:
// NSString to UTF-16, and NSRange (NSNotFound) to and from TextRange
// (kNotFound). For the window's event translation and its input method.

#ifndef QOR_DESKTOP_APPKIT_NATIVE_TEXT_H_
#define QOR_DESKTOP_APPKIT_NATIVE_TEXT_H_

#import <Foundation/Foundation.h>

#include <string>

#include "desktop/text_input_client.h"

namespace desktop {
namespace appkit {

// The UTF-16 code units of |text|; empty for nil.
std::u16string Utf16Of(NSString* text);

// The text of an NSString or NSAttributedString argument (anything else:
// empty), as the input method hands either.
std::u16string TextOf(id string);

TextRange TextRangeOf(NSRange range);
NSRange NSRangeOf(const TextRange& range);

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_NATIVE_TEXT_H_

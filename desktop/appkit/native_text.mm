#include "desktop/appkit/native_text.h"

namespace desktop {
namespace appkit {

std::u16string Utf16Of(NSString* text) {
  std::u16string result;
  if (!text)
    return result;
  const NSUInteger length = [text length];
  result.reserve(length);
  for (NSUInteger i = 0; i < length; ++i)
    result.push_back(static_cast<char16_t>([text characterAtIndex:i]));
  return result;
}

std::u16string TextOf(id string) {
  if ([string isKindOfClass:[NSAttributedString class]])
    return Utf16Of([string string]);
  if ([string isKindOfClass:[NSString class]])
    return Utf16Of(string);
  return std::u16string();
}

TextRange TextRangeOf(NSRange range) {
  TextRange result;
  result.location = range.location == NSNotFound
                        ? kNotFound
                        : static_cast<size_t>(range.location);
  result.length = static_cast<size_t>(range.length);
  return result;
}

NSRange NSRangeOf(const TextRange& range) {
  return NSMakeRange(range.location == kNotFound
                         ? static_cast<NSUInteger>(NSNotFound)
                         : static_cast<NSUInteger>(range.location),
                     static_cast<NSUInteger>(range.length));
}

}  // namespace appkit
}  // namespace desktop

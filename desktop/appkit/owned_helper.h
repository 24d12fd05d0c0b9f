// A native helper object (a delegate, observer or timer target) that calls
// back into the C++ object owning it until that owner detaches it on its
// way out: the native side may outlive the owner (autorelease pools, the
// notification centre, the pasteboard server), so every callback first
// checks owner_.
#ifndef DESKTOP_APPKIT_OWNED_HELPER_H_
#define DESKTOP_APPKIT_OWNED_HELPER_H_

#import <Foundation/Foundation.h>

@interface QOROwnedHelper : NSObject {
 @protected
  void* owner_;  // the C++ owner; null once detached
}
- (id)initWithOwner:(void*)owner;
- (void)detach;
@end

#endif  // DESKTOP_APPKIT_OWNED_HELPER_H_

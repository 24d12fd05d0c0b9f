#include "desktop/appkit/owned_helper.h"

@implementation QOROwnedHelper

- (id)initWithOwner:(void*)owner {
  self = [super init];
  if (self)
    owner_ = owner;
  return self;
}

- (void)detach {
  owner_ = nullptr;
}

@end

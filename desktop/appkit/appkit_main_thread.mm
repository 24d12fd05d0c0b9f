#include "desktop/appkit/appkit_main_thread.h"

#import <AppKit/AppKit.h>

#include <exception>
#include <utility>

// One posted task; runs it once and is released by the run loop. The task
// is held through a pointer: GCC's Objective-C++ does not construct or
// destroy C++ instance variables, and C++ types have no type encoding.
@interface QORMainThreadTask : NSObject {
  void* task_;  // std::function<void()>*, owned
}
- (id)initWithTask:(void*)task;
- (void)run;
@end

@implementation QORMainThreadTask
- (id)initWithTask:(void*)task {
  self = [super init];
  if (self)
    task_ = task;
  return self;
}
- (void)run {
  std::function<void()>* task = static_cast<std::function<void()>*>(task_);
  task_ = nullptr;
  if (!task)
    return;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  try {
    if (*task)
      (*task)();
  } catch (const std::exception&) {
  }
  delete task;
  [pool drain];
}
- (void)dealloc {
  delete static_cast<std::function<void()>*>(task_);
  [super dealloc];
}
@end

namespace desktop {
namespace appkit {

namespace {

void Perform(std::function<void()> task, bool wait) {
#ifdef GNUSTEP
  // Threads not started by NSThread must be known to the runtime first.
  GSRegisterCurrentThread();
#endif
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  QORMainThreadTask* object = [[QORMainThreadTask alloc]
      initWithTask:new std::function<void()>(std::move(task))];
  NSArray* modes =
      [NSArray arrayWithObjects:NSDefaultRunLoopMode, NSModalPanelRunLoopMode,
                                NSEventTrackingRunLoopMode, nil];
  [object performSelectorOnMainThread:@selector(run)
                           withObject:nil
                        waitUntilDone:wait ? YES : NO
                                modes:modes];
  [object release];
  [pool drain];
}

}  // namespace

AppKitMainThread::AppKitMainThread() : main_id_(std::this_thread::get_id()) {}

void AppKitMainThread::PostTask(std::function<void()> task) {
  Perform(std::move(task), false);
}

void AppKitMainThread::RunSync(std::function<void()> task) {
  if (IsMainThread()) {
    if (task)
      task();
    return;
  }
  Perform(std::move(task), true);
}

bool AppKitMainThread::IsMainThread() const {
  return std::this_thread::get_id() == main_id_;
}

}  // namespace appkit
}  // namespace desktop

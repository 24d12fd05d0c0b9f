// Process messages: names, argument lists, copies and read-only messages.
#include <gtest/gtest.h>

#include "common/process_message_impl.h"
#include "include/cef_process_message.h"

namespace {

TEST(ProcessMessageTest, CreateFillAndCopy) {
  CefRefPtr<CefProcessMessage> msg = CefProcessMessage::Create("event");
  ASSERT_TRUE(msg);
  EXPECT_TRUE(msg->IsValid());
  EXPECT_FALSE(msg->IsReadOnly());
  EXPECT_EQ("event", msg->GetName().ToString());
  CefRefPtr<CefListValue> args = msg->GetArgumentList();
  ASSERT_TRUE(args);
  EXPECT_EQ(0u, args->GetSize());
  args->SetString(0, "payload");
  // The same list every time.
  EXPECT_EQ("payload", msg->GetArgumentList()->GetString(0).ToString());

  CefRefPtr<CefProcessMessage> copy = msg->Copy();
  EXPECT_EQ("event", copy->GetName().ToString());
  copy->GetArgumentList()->SetString(0, "other");
  EXPECT_EQ("payload", msg->GetArgumentList()->GetString(0).ToString());
}

TEST(ProcessMessageTest, ReceivedMessageIsReadOnly) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, 7);
  CefRefPtr<CefProcessMessage> msg =
      cef_runtime::CreateReceivedProcessMessage("quit", args);
  EXPECT_TRUE(msg->IsReadOnly());
  EXPECT_TRUE(msg->GetArgumentList()->IsReadOnly());
  EXPECT_EQ(7, msg->GetArgumentList()->GetInt(0));
  EXPECT_FALSE(msg->GetArgumentList()->SetInt(0, 8));
  EXPECT_EQ(7, msg->GetArgumentList()->GetInt(0));

  CefRefPtr<CefProcessMessage> copy = msg->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
  EXPECT_TRUE(copy->GetArgumentList()->SetInt(0, 8));

  CefRefPtr<CefProcessMessage> no_args =
      cef_runtime::CreateReceivedProcessMessage("x", nullptr);
  EXPECT_EQ(0u, no_args->GetArgumentList()->GetSize());
}

}  // namespace

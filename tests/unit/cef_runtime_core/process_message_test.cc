// Process messages: names, argument lists, copies and read-only messages.
#include <gtest/gtest.h>

#include "common/process_message_impl.h"
#include "common/values_impl.h"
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
  EXPECT_TRUE(no_args->IsValid());
  EXPECT_TRUE(no_args->GetArgumentList()->IsReadOnly());
  EXPECT_EQ(0u, no_args->GetArgumentList()->GetSize());
}

// Whatever list a received message is built from, the message's arguments
// hold that data, read-only, for as long as the message lives.
TEST(ProcessMessageTest, ReceivedMessageKeepsItsArguments) {
  CefRefPtr<CefListValue> outer = CefListValue::Create();
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetString(0, "nested");
  outer->SetList(0, inner);
  CefRefPtr<CefListValue> owned = outer->GetList(0);
  CefRefPtr<CefListValue> read_only = cef_runtime::MakeReadOnly(owned);
  CefRefPtr<CefListValue> invalid = CefListValue::Create();
  invalid->SetInt(0, 1);
  CefRefPtr<CefListValue> holder = CefListValue::Create();
  holder->SetList(0, invalid);
  CefRefPtr<CefListValue> removed = holder->GetList(0);
  holder->Remove(0);
  ASSERT_FALSE(removed->IsValid());

  struct Case {
    const char* name;
    CefRefPtr<CefListValue> args;
    size_t size;
  };
  const Case cases[] = {{"owned by a container", owned, 1},
                        {"read-only view", read_only, 1},
                        {"invalid", removed, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefProcessMessage> msg =
        cef_runtime::CreateReceivedProcessMessage("m", c.args);
    CefRefPtr<CefListValue> args = msg->GetArgumentList();
    EXPECT_TRUE(msg->IsValid());
    EXPECT_TRUE(args->IsReadOnly());
    EXPECT_FALSE(args->IsOwned());
    ASSERT_EQ(c.size, args->GetSize());
    if (c.size) {
      EXPECT_EQ("nested", args->GetString(0).ToString());
    }
  }
  // Copied, not taken: the container still holds and can change its data.
  EXPECT_TRUE(owned->IsValid());
  EXPECT_TRUE(owned->SetString(0, "changed"));

  // An unowned list is taken over; the data outlives the list handle.
  CefRefPtr<CefProcessMessage> msg;
  {
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetString(0, "taken");
    args->SetDictionary(1, CefDictionaryValue::Create());
    msg = cef_runtime::CreateReceivedProcessMessage("m", args);
  }
  CefRefPtr<CefListValue> args = msg->GetArgumentList();
  EXPECT_TRUE(args->IsValid());
  EXPECT_EQ("taken", args->GetString(0).ToString());
  CefRefPtr<CefDictionaryValue> dict = args->GetDictionary(1);
  ASSERT_TRUE(dict);
  EXPECT_TRUE(dict->IsReadOnly());
  EXPECT_FALSE(dict->SetInt("x", 1));
  msg = nullptr;
  args = nullptr;
  EXPECT_FALSE(dict->IsValid());
}

}  // namespace

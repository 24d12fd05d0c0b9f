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
    EXPECT_TRUE(args->IsOwned());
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
  // The message owns its arguments: they end with it.
  msg = nullptr;
  EXPECT_FALSE(args->IsValid());
  EXPECT_FALSE(dict->IsValid());
}

// The argument list belongs to the message: storing it elsewhere copies it,
// and the message's own list stays as it was.
TEST(ProcessMessageTest, ArgumentListIsOwnedByTheMessage) {
  CefRefPtr<CefProcessMessage> msg = CefProcessMessage::Create("event");
  CefRefPtr<CefListValue> args = msg->GetArgumentList();
  EXPECT_TRUE(args->IsOwned());
  EXPECT_FALSE(args->IsReadOnly());
  EXPECT_TRUE(args->IsSame(msg->GetArgumentList()));
  args->SetString(0, "first");

  CefRefPtr<CefListValue> elsewhere = CefListValue::Create();
  ASSERT_TRUE(elsewhere->SetList(0, args));
  EXPECT_TRUE(args->IsValid());
  EXPECT_TRUE(msg->IsValid());
  args->SetString(0, "changed");
  EXPECT_EQ("first", elsewhere->GetList(0)->GetString(0).ToString());
  EXPECT_EQ("changed", msg->GetArgumentList()->GetString(0).ToString());

  // Held in a value and stored with SetValue, it is copied as well.
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetList(args);
  ASSERT_TRUE(elsewhere->SetValue(1, value));
  EXPECT_TRUE(args->IsValid());
  EXPECT_EQ("changed", msg->GetArgumentList()->GetString(0).ToString());

  // A copy of the message has a list of its own, owned by the copy.
  CefRefPtr<CefProcessMessage> copy = msg->Copy();
  EXPECT_TRUE(copy->GetArgumentList()->IsOwned());
  EXPECT_FALSE(copy->GetArgumentList()->IsSame(args));
  EXPECT_TRUE(copy->GetArgumentList()->IsEqual(args));
}

}  // namespace

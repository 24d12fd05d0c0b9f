// Typed value containers that carry data between processes and into process
// messages: CefValue (any one value), CefBinaryValue (immutable bytes),
// CefDictionaryValue (string keys, sorted) and CefListValue (indexed slots).
//
// Complex values (binary, dictionary, list) read from a container are
// references into it (IsOwned() true): changes made through them change the
// container, and they become invalid once the container drops or replaces that
// slot or is destroyed. Simple values read from a container are copies.
//
// Setting a binary, dictionary or list into a dictionary or list moves an
// unowned object in: the container owns the data from then on and the object
// passed in becomes invalid. An object that is already owned is copied and
// stays as it was. To keep a reference to data after storing it, hold it in a
// CefValue and store that with SetValue().
#ifndef CEF_INCLUDE_CEF_VALUES_H_
#define CEF_INCLUDE_CEF_VALUES_H_

#include <cstddef>
#include <vector>

#include "include/cef_base.h"

class CefBinaryValue;
class CefDictionaryValue;
class CefListValue;

// One value of any type. Created NULL.
class CefValue : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefValue> Create();

  // Always true for simple types; for complex types false once the data it
  // refers to was removed from its owner, moved into another container or the
  // owner was destroyed. A value can be set again even when invalid.
  virtual bool IsValid() = 0;
  // True when the data is owned by another object (a list or dictionary).
  virtual bool IsOwned() = 0;
  // True for binary data (binary values are always read-only) and for a
  // read-only dictionary or list; simple data is never read-only.
  virtual bool IsReadOnly() = 0;
  // True when both refer to the same complex data, so that changes through
  // one show through the other. Simple data is never the same.
  virtual bool IsSame(CefRefPtr<CefValue> that) = 0;
  // True when both hold equal data (deep comparison).
  virtual bool IsEqual(CefRefPtr<CefValue> that) = 0;
  // Deep, writable copy that no other object owns.
  virtual CefRefPtr<CefValue> Copy() = 0;

  virtual CefValueType GetType() = 0;
  virtual bool GetBool() = 0;
  virtual int GetInt() = 0;
  virtual double GetDouble() = 0;
  virtual CefString GetString() = 0;
  // Complex getters return references to the held data (not copies). Such a
  // reference becomes invalid when its data moves into a container later
  // through SetBinary/SetDictionary/SetList; storing this value with
  // SetValue() instead keeps the value referring to the stored data.
  virtual CefRefPtr<CefBinaryValue> GetBinary() = 0;
  virtual CefRefPtr<CefDictionaryValue> GetDictionary() = 0;
  virtual CefRefPtr<CefListValue> GetList() = 0;

  virtual bool SetNull() = 0;
  virtual bool SetBool(bool value) = 0;
  virtual bool SetInt(int value) = 0;
  virtual bool SetDouble(double value) = 0;
  virtual bool SetString(const CefString& value) = 0;
  // Setters replace what this value holds and never change data it referred
  // to. Complex setters keep a reference to |value|; ownership does not
  // change. They refuse null.
  virtual bool SetBinary(CefRefPtr<CefBinaryValue> value) = 0;
  virtual bool SetDictionary(CefRefPtr<CefDictionaryValue> value) = 0;
  virtual bool SetList(CefRefPtr<CefListValue> value) = 0;
};

// Immutable bytes.
class CefBinaryValue : public virtual CefBaseRefCounted {
 public:
  // Copies |data_size| bytes from |data|; null when |data| is null and
  // |data_size| is not 0.
  static CefRefPtr<CefBinaryValue> Create(const void* data, size_t data_size);

  virtual bool IsValid() = 0;
  virtual bool IsOwned() = 0;
  virtual bool IsSame(CefRefPtr<CefBinaryValue> that) = 0;
  virtual bool IsEqual(CefRefPtr<CefBinaryValue> that) = 0;
  virtual CefRefPtr<CefBinaryValue> Copy() = 0;
  virtual size_t GetSize() = 0;
  // Copies up to |buffer_size| bytes starting at |data_offset| into |buffer|;
  // returns the number of bytes copied.
  virtual size_t GetData(void* buffer,
                         size_t buffer_size,
                         size_t data_offset) = 0;
};

// String keys to values, kept sorted by key.
class CefDictionaryValue : public virtual CefBaseRefCounted {
 public:
  typedef std::vector<CefString> KeyList;

  static CefRefPtr<CefDictionaryValue> Create();

  virtual bool IsValid() = 0;
  virtual bool IsOwned() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsSame(CefRefPtr<CefDictionaryValue> that) = 0;
  virtual bool IsEqual(CefRefPtr<CefDictionaryValue> that) = 0;
  // Deep, writable copy; with |exclude_empty_children| empty dictionaries and
  // lists are left out (recursively).
  virtual CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) = 0;

  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  virtual bool HasKey(const CefString& key) = 0;
  // Replaces |keys| with the keys in sorted order.
  virtual bool GetKeys(KeyList& keys) = 0;
  virtual bool Remove(const CefString& key) = 0;

  // VTYPE_INVALID for a missing key.
  virtual CefValueType GetType(const CefString& key) = 0;
  // Null for a missing key. Simple data comes as a writable copy; complex data
  // as a reference into this dictionary (read-only when it is).
  virtual CefRefPtr<CefValue> GetValue(const CefString& key) = 0;
  virtual bool GetBool(const CefString& key) = 0;
  virtual int GetInt(const CefString& key) = 0;
  virtual double GetDouble(const CefString& key) = 0;
  virtual CefString GetString(const CefString& key) = 0;
  virtual CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) = 0;
  virtual CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) = 0;
  virtual CefRefPtr<CefListValue> GetList(const CefString& key) = 0;

  // Simple data is copied. Complex data is stored as SetBinary/SetDictionary/
  // SetList store it (moved in when unowned, else copied), and |value| then
  // refers to the stored data: changes through |value| change this
  // dictionary.
  virtual bool SetValue(const CefString& key, CefRefPtr<CefValue> value) = 0;
  virtual bool SetNull(const CefString& key) = 0;
  virtual bool SetBool(const CefString& key, bool value) = 0;
  virtual bool SetInt(const CefString& key, int value) = 0;
  virtual bool SetDouble(const CefString& key, double value) = 0;
  virtual bool SetString(const CefString& key, const CefString& value) = 0;
  // A |value| owned by another object is copied and |value| does not change.
  // An unowned |value| moves into this dictionary and becomes invalid.
  virtual bool SetBinary(const CefString& key,
                         CefRefPtr<CefBinaryValue> value) = 0;
  virtual bool SetDictionary(const CefString& key,
                             CefRefPtr<CefDictionaryValue> value) = 0;
  virtual bool SetList(const CefString& key, CefRefPtr<CefListValue> value) = 0;
};

// Indexed slots of values.
class CefListValue : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefListValue> Create();

  virtual bool IsValid() = 0;
  virtual bool IsOwned() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsSame(CefRefPtr<CefListValue> that) = 0;
  virtual bool IsEqual(CefRefPtr<CefListValue> that) = 0;
  virtual CefRefPtr<CefListValue> Copy() = 0;

  // Grows with NULL slots or drops slots from the end.
  virtual bool SetSize(size_t size) = 0;
  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  // Removes the slot and shifts the later ones down.
  virtual bool Remove(size_t index) = 0;

  // VTYPE_INVALID for an index out of range.
  virtual CefValueType GetType(size_t index) = 0;
  // Null for an index out of range. Simple data comes as a writable copy;
  // complex data as a reference into this list (read-only when it is).
  virtual CefRefPtr<CefValue> GetValue(size_t index) = 0;
  virtual bool GetBool(size_t index) = 0;
  virtual int GetInt(size_t index) = 0;
  virtual double GetDouble(size_t index) = 0;
  virtual CefString GetString(size_t index) = 0;
  virtual CefRefPtr<CefBinaryValue> GetBinary(size_t index) = 0;
  virtual CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) = 0;
  virtual CefRefPtr<CefListValue> GetList(size_t index) = 0;

  // Setting an index at or past the end grows the list with NULL slots.
  // Simple data is copied. Complex data is stored as SetBinary/SetDictionary/
  // SetList store it (moved in when unowned, else copied), and |value| then
  // refers to the stored data: changes through |value| change this list.
  virtual bool SetValue(size_t index, CefRefPtr<CefValue> value) = 0;
  virtual bool SetNull(size_t index) = 0;
  virtual bool SetBool(size_t index, bool value) = 0;
  virtual bool SetInt(size_t index, int value) = 0;
  virtual bool SetDouble(size_t index, double value) = 0;
  virtual bool SetString(size_t index, const CefString& value) = 0;
  // A |value| owned by another object is copied and |value| does not change.
  // An unowned |value| moves into this list and becomes invalid.
  virtual bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) = 0;
  virtual bool SetDictionary(size_t index,
                             CefRefPtr<CefDictionaryValue> value) = 0;
  virtual bool SetList(size_t index, CefRefPtr<CefListValue> value) = 0;
};

#endif  // CEF_INCLUDE_CEF_VALUES_H_

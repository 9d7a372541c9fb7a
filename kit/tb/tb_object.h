// Run-time type identification for toolkit objects (widgets, events, item
// sources, animations): IsOfType<T>() walks the class chain declared with
// TBOBJECT_SUBCLASS.
#pragma once

namespace tb {

using TB_TYPE_ID = const void*;

// One distinct address per type.
template <class T>
TB_TYPE_ID GetTypeId() {
  static const char type_id = 0;
  return &type_id;
}

class TBTypedObject {
 public:
  virtual ~TBTypedObject() = default;

  virtual bool IsOfTypeId(TB_TYPE_ID type_id) const { return type_id == GetTypeId<TBTypedObject>(); }
  virtual const char* GetClassName() const { return "TBTypedObject"; }

  template <class T>
  bool IsOfType() const {
    return IsOfTypeId(GetTypeId<T>());
  }
  template <class T>
  T* SafeCastTo() {
    return IsOfType<T>() ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* SafeCastTo() const {
    return IsOfType<T>() ? static_cast<const T*>(this) : nullptr;
  }
};

// Null-tolerant cast: nullptr when obj is null or not a T.
template <class T>
T* TBSafeCast(TBTypedObject* obj) {
  return obj ? obj->SafeCastTo<T>() : nullptr;
}
template <class T>
const T* TBSafeCast(const TBTypedObject* obj) {
  return obj ? obj->SafeCastTo<T>() : nullptr;
}

}  // namespace tb

// Put in the public section of every class derived from TBTypedObject.
#define TBOBJECT_SUBCLASS(clazz, baseclazz)                                           \
  const char* GetClassName() const override { return #clazz; }                        \
  bool IsOfTypeId(tb::TB_TYPE_ID type_id) const override {                            \
    return tb::GetTypeId<clazz>() == type_id ? true : baseclazz::IsOfTypeId(type_id); \
  }

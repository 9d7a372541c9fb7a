#pragma once
// Type tags in place of run-time type information: each tagged class owns one
// static byte whose address identifies it, and a virtual chain of id_matches
// answers "is this object a T?" with one address comparison per level.
#include <cassert>  // kept: includers may rely on it
#include <stdexcept>
#include <type_traits>

#include "foundation/Contract.h"

class Object {
 public:
  Object() = default;
  // Nothing of the tag lives in the object, so copies keep their own type.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() {}

  virtual const char* type_name() const { return "Object"; }
  virtual bool id_matches(void* tag) const { return tag == type_id<Object>(); }

  template <class T>
  static void* type_id() {
    return &type_tag<std::remove_cv_t<T>>;
  }

  template <class T>
  bool is_instance() const {
    return id_matches(type_id<T>());
  }

  // The object as a T, or null when it is not one; const T gives a pointer to const.
  template <class T>
  T* safe_cast() const {
    if (!is_instance<std::remove_const_t<T>>()) return nullptr;
    return static_cast<T*>(const_cast<Object*>(this));
  }

  // The caller guarantees the type; a wrong one is a contract violation in every build.
  template <class T>
  T* unsafe_cast() const {
    QV_CONTRACT(is_instance<std::remove_const_t<T>>() && "unsafe_cast");
    return static_cast<T*>(const_cast<Object*>(this));
  }

  template <class T>
  T& as() {
    if (!is_instance<T>()) throw std::runtime_error("invalid as() cast");
    return static_cast<T&>(*this);
  }

 private:
  template <class T>
  static inline char type_tag = 0;
};

// Gives a class derived from Object its own tag; Parent is its nearest tagged
// base (Object when there is none). Leaves the following members public.
#define QV_OBJECT_TAG(Class, Parent)                        \
 public:                                                    \
  const char* type_name() const override { return #Class; } \
  bool id_matches(void* tag) const override { return tag == Object::type_id<Class>() || Parent::id_matches(tag); }

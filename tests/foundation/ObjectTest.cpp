#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/Object.h"

namespace {

class Base : public Object {
  QV_OBJECT_TAG(Base, Object)
};
class Untagged : public Base {};
class Derived : public Untagged {
  QV_OBJECT_TAG(Derived, Base)
};
class Sibling : public Base {
  QV_OBJECT_TAG(Sibling, Base)
};
class Leaf : public Derived {
  QV_OBJECT_TAG(Leaf, Derived)
};

// A tagged class whose Object part is not first: casts must still land on it.
struct Padding {
  virtual ~Padding() = default;
  int pad = 7;
};
class Mixed : public Padding, public Object {
  QV_OBJECT_TAG(Mixed, Object)
};

TEST(ObjectTest, InstanceWalksTheParentChain) {
  Derived d;
  const Object& o = d;
  EXPECT_TRUE(o.is_instance<Object>());
  EXPECT_TRUE(o.is_instance<Derived>());
  EXPECT_TRUE(o.is_instance<Base>());
  EXPECT_FALSE(o.is_instance<Sibling>());
  EXPECT_FALSE(o.is_instance<Leaf>());
  EXPECT_STREQ(o.type_name(), "Derived");
  EXPECT_NE(Object::type_id<Base>(), Object::type_id<Derived>());
  EXPECT_EQ(Object::type_id<const Base>(), Object::type_id<Base>());
}

TEST(ObjectTest, UntaggedClassAnswersAsItsBase) {
  Untagged u;
  EXPECT_STREQ(u.type_name(), "Base");
  EXPECT_TRUE(u.is_instance<Base>());
  EXPECT_FALSE(u.is_instance<Untagged>());  // no tag of its own
  EXPECT_TRUE(Object().is_instance<Object>());
}

TEST(ObjectTest, SafeCastGivesObjectOrNull) {
  Derived d;
  const Object& o = d;
  const Derived* cd = o.safe_cast<const Derived>();
  EXPECT_EQ(cd, &d);
  Derived* md = o.safe_cast<Derived>();
  EXPECT_EQ(md, &d);
  EXPECT_EQ(o.safe_cast<Sibling>(), nullptr);
  EXPECT_EQ(o.safe_cast<const Sibling>(), nullptr);
  EXPECT_EQ(o.unsafe_cast<Base>(), &d);
}

// The wrong type was checked by assert only, so the shipped build cast blindly.
TEST(ObjectTest, UnsafeCastToTheWrongTypeIsRefusedInEveryBuild) {
  Derived d;
  const Object& o = d;
  try {
    (void)o.unsafe_cast<Sibling>();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("unsafe_cast"), std::string::npos) << e.what();
  }
}

TEST(ObjectTest, AsThrowsOnWrongType) {
  Sibling s;
  Object& o = s;
  EXPECT_EQ(&o.as<Sibling>(), &s);
  EXPECT_EQ(&o.as<Base>(), &s);
  try {
    o.as<Derived>();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "invalid as() cast");
  }
}

TEST(ObjectTest, CopyKeepsEachSidesType) {
  Derived d;
  Leaf l;
  Derived& dl = l;
  dl = d;  // slicing assignment must not change l's type
  EXPECT_STREQ(l.type_name(), "Leaf");
  Derived copy(l);
  EXPECT_STREQ(copy.type_name(), "Derived");
  EXPECT_FALSE(copy.is_instance<Leaf>());
}

TEST(ObjectTest, CastAdjustsForObjectNotFirstBase) {
  Mixed m;
  Object& o = m;
  Mixed* p = o.safe_cast<Mixed>();
  ASSERT_EQ(p, &m);
  EXPECT_EQ(p->pad, 7);
  EXPECT_EQ(o.as<Mixed>().pad, 7);
}

}  // namespace

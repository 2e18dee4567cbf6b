#pragma once
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"

// Names the pool key a pooled class uses when it is asked for with an empty key. Put it in
// the class body: KR_POOL_CLASS_NAME(FlyImage)
#define KR_POOL_CLASS_NAME(Name) \
  using PoolClassSelf = Name;    \
  static constexpr char ClassName[] = #Name;

// Base of every pooled scene object. Subclasses extend SetActive for their own reset (on
// activation) and stop (on deactivation), always calling the base: deactivation hands the
// object back to the pool. A pooled object never destroys itself.
class PoolItem : public engine::Component {
 public:
  KR_POOL_CLASS_NAME(PoolItem)

  // The pool key the object was created under and returns to.
  std::string type;

  virtual void SetActive(bool value);
};

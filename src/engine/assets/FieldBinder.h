#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// What a field setter may ask of the build it runs in: report a fault (the build adds the
// template path, the object path, the component type and the field name), defer work until the
// whole tree exists, and find objects and components by path.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual void error(const std::string& message) = 0;
  virtual void warning(const std::string& message) = 0;
  // Runs after every object and component of the tree exists, before anything is activated.
  virtual void defer(std::function<void(FieldContext&)> fn) = 0;
  // "Body/Gun" from the tree root (in a scene the first segment names a root object);
  // "./Gun" or "../Arm" from the object that owns the field. nullptr if there is none.
  virtual GameObject* findObject(const std::string& path) = 0;
  // The first component of the object with this registered type name ("Transform" too).
  virtual Component* findComponent(GameObject* object, const std::string& typeName) = 0;
};

// Names of an enum's values, shared by every field of that enum type. Unregistered enums
// accept numbers only.
template <typename E>
struct EnumNames {
  static inline std::vector<std::pair<std::string, E>> entries;
};

template <typename E>
void RegisterEnumNames(std::vector<std::pair<std::string, E>> entries) {
  static_assert(std::is_enum_v<E>);
  EnumNames<E>::entries = std::move(entries);
}

namespace fields {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <typename T>
struct RefTarget {
  using type = void;
};
template <typename X>
struct RefTarget<Ref<X>> {
  using type = X;
};
template <typename X>
struct RefTarget<X*> {
  using type = X;
};

// A member that holds a reference to another object of the tree (or a list of them).
template <typename M>
constexpr bool isRef() {
  if constexpr (IsVector<M>::value) {
    return isRef<typename IsVector<M>::Element>();
  } else {
    using X = typename RefTarget<M>::type;
    if constexpr (std::is_void_v<X>) {
      return false;
    } else {
      return std::is_same_v<X, GameObject> || std::is_base_of_v<Component, X>;
    }
  }
}

inline const char* jsonKind(const nlohmann::json& j) {
  return j.type_name();
}

inline bool readFloats(const nlohmann::json& j, float* out, size_t n, const char* names,
                       std::string& err) {
  if (j.is_array() && j.size() == n) {
    for (size_t i = 0; i < n; ++i) {
      if (!j[i].is_number()) {
        err = "element " + std::to_string(i) + " is not a number";
        return false;
      }
      out[i] = j[i].get<float>();
    }
    return true;
  }
  if (j.is_object()) {
    for (size_t i = 0; i < n; ++i) {
      const std::string key(1, names[i]);
      auto it = j.find(key);
      if (it == j.end()) continue;  // missing members keep their default
      if (!it->is_number()) {
        err = "member '" + key + "' is not a number";
        return false;
      }
      out[i] = it->get<float>();
    }
    return true;
  }
  err = "expects an array of " + std::to_string(n) + " numbers, got " + jsonKind(j);
  return false;
}

inline bool readColor(const nlohmann::json& j, Color& out, std::string& err) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
      out = Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
      return true;
    }
    err = "expects a colour \"#RRGGBB\" or \"#RRGGBBAA\", got '" + s + "'";
    return false;
  }
  float v[4] = {out.r, out.g, out.b, out.a};
  if (j.is_array() && j.size() == 3) {
    if (!readFloats(j, v, 3, "rgb", err)) return false;
  } else if (!readFloats(j, v, 4, "rgba", err)) {
    return false;
  }
  out = Color{v[0], v[1], v[2], v[3]};
  return true;
}

template <typename T>
bool readValue(const nlohmann::json& j, T& out, std::string& err) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) {
      err = std::string("expects true or false, got ") + jsonKind(j);
      return false;
    }
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    double d = 0;
    if (j.is_number_integer() || j.is_number_unsigned()) {
      if (j.is_number_unsigned() &&
          j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
        if constexpr (std::is_unsigned_v<T>) {
          if (j.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())) {
            out = static_cast<T>(j.get<uint64_t>());
            return true;
          }
        }
        err = "number out of range";
        return false;
      }
      const int64_t v = j.get<int64_t>();
      if (v < int64_t(std::numeric_limits<T>::min()) ||
          (v > 0 && uint64_t(v) > uint64_t(std::numeric_limits<T>::max()))) {
        err = "number " + std::to_string(v) + " out of range";
        return false;
      }
      out = static_cast<T>(v);
      return true;
    }
    if (j.is_number_float()) {
      // 3.0 is an integer; 2^digits is one past the type's maximum.
      d = j.get<double>();
      if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
          d < std::ldexp(1.0, std::numeric_limits<T>::digits)) {
        out = static_cast<T>(d);
        return true;
      }
    }
    err = std::string("expects an integer, got ") + (j.is_number() ? j.dump() : jsonKind(j));
    return false;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) {
      err = std::string("expects a number, got ") + jsonKind(j);
      return false;
    }
    out = j.get<T>();
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) {
      err = std::string("expects a string, got ") + jsonKind(j);
      return false;
    }
    out = j.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return readFloats(j, &out.x, 2, "xy", err);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return readFloats(j, &out.x, 3, "xyz", err);
  } else if constexpr (std::is_same_v<T, Vector4>) {
    return readFloats(j, &out.x, 4, "xyzw", err);
  } else if constexpr (std::is_same_v<T, Color>) {
    return readColor(j, out, err);
  } else if constexpr (std::is_enum_v<T>) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      for (const auto& [name, value] : EnumNames<T>::entries) {
        if (name == s) {
          out = value;
          return true;
        }
      }
      err = "unknown value '" + s + "'";
      return false;
    }
    std::underlying_type_t<T> raw{};
    if (!readValue(j, raw, err)) return false;
    out = static_cast<T>(raw);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) {
      err = std::string("expects an array, got ") + jsonKind(j);
      return false;
    }
    T list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename IsVector<T>::Element e{};
      if (!readValue(j[i], e, err)) {
        err = "element " + std::to_string(i) + ": " + err;
        return false;
      }
      list.push_back(std::move(e));
    }
    out = std::move(list);
    return true;
  } else {
    static_assert(sizeof(T) == 0, "a field of this type cannot be read from a template");
    return false;
  }
}

// {"ref": "Body/Gun"} or {"ref": "Body/Gun", "component": "Weapon"}; null clears.
template <typename M>
bool readRef(const nlohmann::json& j, FieldContext& ctx, M& out, std::string& err) {
  if constexpr (IsVector<M>::value) {
    if (!j.is_array()) {
      err = std::string("expects an array of references, got ") + jsonKind(j);
      return false;
    }
    M list;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      typename IsVector<M>::Element e{};
      std::string elementErr;
      if (!readRef(j[i], ctx, e, elementErr)) {
        // One bad entry does not lose the others.
        ctx.error("element " + std::to_string(i) + ": " + elementErr);
        ok = false;
      }
      list.push_back(std::move(e));
    }
    out = std::move(list);
    if (!ok) err.clear();
    return true;
  } else {
    using X = typename RefTarget<M>::type;
    if (j.is_null()) {
      out = M{};
      return true;
    }
    auto ref = j.is_object() ? j.find("ref") : j.end();
    if (!j.is_object() || ref == j.end() || !ref->is_string()) {
      err = "expects a reference {\"ref\": \"path\"}, got " + j.dump();
      return false;
    }
    const std::string path = ref->get<std::string>();
    GameObject* target = ctx.findObject(path);
    if (!target) {
      err = "unresolved reference '" + path + "'";
      return false;
    }
    if constexpr (std::is_same_v<X, GameObject>) {
      if (j.contains("component")) {
        err = "an object reference takes no \"component\"";
        return false;
      }
      out = M(target);
      return true;
    } else {
      X* found = nullptr;
      auto comp = j.find("component");
      if (comp != j.end() && comp->is_string()) {
        Component* c = ctx.findComponent(target, comp->get<std::string>());
        if (!c) {
          err = "no component '" + comp->get<std::string>() + "' on '" + path + "'";
          return false;
        }
        found = dynamic_cast<X*>(c);
        if (!found) {
          err = "component '" + comp->get<std::string>() + "' on '" + path +
                "' does not fit the field";
          return false;
        }
      } else if constexpr (std::is_same_v<X, Transform>) {
        found = target->transform();
      } else {
        found = target->GetComponent<X>();
        if (!found) {
          err = "no component of the field's type on '" + path + "'";
          return false;
        }
      }
      out = M(found);
      return true;
    }
  }
}

}  // namespace fields

// Describes the fields a template may set on a component type. A component declares them in
//   static void bindFields(FieldBinder& b) { b.field("speed", &Enemy::speed); ... }
// and a subclass first calls its base's bindFields. Supported members: bool, integers, float,
// double, std::string, Vector2/3/4, Color, enums (by number, or by name once RegisterEnumNames
// ran), std::vector of those, and references: Ref<GameObject>, Ref<Transform>, Ref<C>,
// GameObject*, C* and std::vector of them, resolved after the whole tree exists.
class FieldBinder {
 public:
  // Sets the field from its JSON value; reports faults through the context, false on a fault.
  using Setter = std::function<bool(Component&, const nlohmann::json&, FieldContext&)>;
  struct Field {
    std::string name;
    Setter set;
  };

  template <typename C, typename M>
  FieldBinder& field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<Component, C>);
    return custom(name, [member](Component& comp, const nlohmann::json& j, FieldContext& ctx) {
      C* self = dynamic_cast<C*>(&comp);
      if (!self) {
        ctx.error("field belongs to another component type");
        return false;
      }
      if constexpr (fields::isRef<M>()) {
        Ref<Component> guard(&comp);
        ctx.defer([guard, member, j](FieldContext& later) {
          C* target = dynamic_cast<C*>(guard.get());
          if (!target) return;
          M value{};
          std::string err;
          if (fields::readRef(j, later, value, err)) {
            target->*member = std::move(value);
          } else if (!err.empty()) {
            later.error(err);
          }
        });
        return true;
      } else {
        M value = self->*member;  // partial objects ({"x": 1}) keep the other members
        std::string err;
        if (!fields::readValue(j, value, err)) {
          ctx.error(err);
          return false;
        }
        self->*member = std::move(value);
        return true;
      }
    });
  }

  // A field set by code, for values that need more than a member assignment.
  FieldBinder& custom(const std::string& name, Setter setter) {
    for (auto& f : fields_) {
      if (f.name == name) {  // a subclass rebinding a base field replaces it
        f.set = std::move(setter);
        return *this;
      }
    }
    fields_.push_back({name, std::move(setter)});
    return *this;
  }

  const Field* find(const std::string& name) const {
    for (const auto& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

}  // namespace engine

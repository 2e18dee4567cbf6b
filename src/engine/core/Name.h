#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// An interned name: the text is looked up once, when the Name is made, and from then on
// comparing two Names compares two integers. Make them where names are first known (a
// template loading, a static in the component) and keep them; the table lives for the
// process and is never reset, so a Name stays valid across tests and engines.
class Name {
 public:
  Name() = default;  // the empty name
  explicit Name(std::string_view text);

  uint32_t id() const { return id_; }
  bool empty() const { return id_ == 0; }
  const std::string& str() const;

  bool operator==(const Name& other) const { return id_ == other.id_; }
  bool operator!=(const Name& other) const { return id_ != other.id_; }

 private:
  uint32_t id_ = 0;
};

}  // namespace engine

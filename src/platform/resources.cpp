#include "platform/resources.h"

#include <cctype>

namespace tavrin {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::optional<std::span<const uint8_t>> findResource(std::string_view type, std::string_view name) {
  for (const EmbeddedResource& r : embeddedResources()) {
    if (equalsIgnoringCase(r.type, type) && equalsIgnoringCase(r.name, name))
      return std::span<const uint8_t>(r.data, r.size);
  }
  return std::nullopt;
}

std::string_view textResource(std::string_view name) {
  auto bytes = findResource("TEXT", name);
  if (!bytes) return {};
  return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

}  // namespace tavrin

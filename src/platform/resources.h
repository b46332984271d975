#pragma once
// Built-in resources: the files of src/content embedded at build time, looked up by type
// ("TEXT" for .txt, "WAVE" for .wav) and name, both compared without regard to case.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavrin {

struct EmbeddedResource {
  const char* type;
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

std::span<const EmbeddedResource> embeddedResources();

std::optional<std::span<const uint8_t>> findResource(std::string_view type, std::string_view name);

// The bytes of a text resource as a string view; empty when there is none.
std::string_view textResource(std::string_view name);

}  // namespace tavrin

#include "platform/speech_engine.h"

namespace tavrin {

std::string_view stripSpeechMarkup(std::string_view text) {
  constexpr std::string_view kOpen = "<XML>";
  constexpr std::string_view kClose = "</XML>";
  if (text.starts_with(kOpen)) text.remove_prefix(kOpen.size());
  if (text.ends_with(kClose)) text.remove_suffix(kClose.size());
  return text;
}

}  // namespace tavrin

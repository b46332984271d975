#include "platform/speechd/speechd_library.h"

#include <cstdio>

#include "platform/runtime_library.h"

namespace tavrin::speechd {
namespace {

struct Opened {
  RuntimeLibrary library{TAVRIN_SPEECHD_SONAME};
  SpeechdLibrary functions;

  Opened() {
    SpeechdLibrary& f = functions;
    library.find("spd_get_default_address", &f.getDefaultAddress);
    library.find("SPDConnectionAddress__free", &f.freeAddress);
    library.find("spd_open2", &f.open2);
    library.find("spd_close", &f.close);
    library.find("spd_list_modules", &f.listModules);
    library.find("free_spd_modules", &f.freeModules);
    library.find("spd_list_synthesis_voices", &f.listSynthesisVoices);
    library.find("free_spd_voices", &f.freeVoices);
    library.find("spd_set_output_module", &f.setOutputModule);
    library.find("spd_set_synthesis_voice", &f.setSynthesisVoice);
    library.find("spd_set_voice_rate", &f.setVoiceRate);
    library.find("spd_set_volume", &f.setVolume);
    library.find("spd_get_client_id", &f.getClientId);
    library.find("spd_set_notification_on", &f.setNotificationOn);
    library.find("spd_cancel", &f.cancel);
    library.find("spd_say", &f.say);
    if (!library.ok()) {
      std::fprintf(stderr, "tavrin: no speech-dispatcher voices: %s\n", library.error().c_str());
    }
  }
};

}  // namespace

const SpeechdLibrary* library() {
  static const Opened opened;
  return opened.library.ok() ? &opened.functions : nullptr;
}

}  // namespace tavrin::speechd

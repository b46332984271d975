#include "platform/espeak/espeak_library.h"

#include "platform/runtime_library.h"

namespace tavrin {
namespace {

struct Opened {
  RuntimeLibrary library{TAVRIN_ESPEAK_SONAME};
  EspeakLibrary functions;

  Opened() {
    EspeakLibrary& f = functions;
    library.find("espeak_Initialize", &f.initialize);
    library.find("espeak_SetSynthCallback", &f.setSynthCallback);
    library.find("espeak_SetVoiceByName", &f.setVoiceByName);
    library.find("espeak_ListVoices", &f.listVoices);
    library.find("espeak_SetParameter", &f.setParameter);
    library.find("espeak_SetPunctuationList", &f.setPunctuationList);
    library.find("espeak_Synth", &f.synth);
    library.find("espeak_Info", &f.info);
  }
};

}  // namespace

const EspeakLibrary* openEspeakLibrary(std::string* why) {
  static const Opened opened;
  if (!opened.library.ok()) *why = opened.library.error();
  return opened.library.ok() ? &opened.functions : nullptr;
}

}  // namespace tavrin

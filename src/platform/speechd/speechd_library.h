#pragma once
// speech-dispatcher's client library, opened at run time rather than linked: it is only needed
// on the threads that look for the learner's server and speak through it, never before the
// window is up.
#include <libspeechd.h>

namespace tavrin::speechd {

// The libspeechd functions the tutor calls.
struct SpeechdLibrary {
  decltype(&spd_get_default_address) getDefaultAddress = nullptr;
  decltype(&SPDConnectionAddress__free) freeAddress = nullptr;
  decltype(&spd_open2) open2 = nullptr;
  decltype(&spd_close) close = nullptr;
  decltype(&spd_list_modules) listModules = nullptr;
  decltype(&free_spd_modules) freeModules = nullptr;
  decltype(&spd_list_synthesis_voices) listSynthesisVoices = nullptr;
  decltype(&free_spd_voices) freeVoices = nullptr;
  decltype(&spd_set_output_module) setOutputModule = nullptr;
  decltype(&spd_set_synthesis_voice) setSynthesisVoice = nullptr;
  decltype(&spd_set_voice_rate) setVoiceRate = nullptr;
  decltype(&spd_set_volume) setVolume = nullptr;
  decltype(&spd_get_client_id) getClientId = nullptr;
  decltype(&spd_set_notification_on) setNotificationOn = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_say) say = nullptr;
};

// Opens the library the first time; null when it is missing, cannot be loaded or lacks a
// function (said once on stderr: the server's voices are then not offered).
const SpeechdLibrary* library();

}  // namespace tavrin::speechd

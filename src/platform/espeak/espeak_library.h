#pragma once
// espeak-ng, opened at run time rather than linked. Its audio library (libpcaudio and what that
// brings) would otherwise be loaded and relocated before `main`, although the tutor never plays
// through it: it takes espeak-ng's samples into its own mixer. Opened on the speech worker's
// thread, the loading overlaps the window's making instead of delaying it.
#include <espeak-ng/speak_lib.h>

#include <string>

namespace tavrin {

// The espeak-ng functions the tutor calls.
struct EspeakLibrary {
  decltype(&espeak_Initialize) initialize = nullptr;
  decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
  decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
  decltype(&espeak_ListVoices) listVoices = nullptr;
  decltype(&espeak_SetParameter) setParameter = nullptr;
  decltype(&espeak_SetPunctuationList) setPunctuationList = nullptr;
  decltype(&espeak_Synth) synth = nullptr;
  decltype(&espeak_Info) info = nullptr;
};

// Opens the library the first time (later calls return the same answer at once). Null when it
// is missing, cannot be loaded or lacks a function; `why` then says what went wrong.
const EspeakLibrary* openEspeakLibrary(std::string* why);

}  // namespace tavrin

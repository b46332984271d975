#include "core/tutor.h"

#include "voice/sound_effects.h"

namespace tavrin {

Tutor::Tutor(Platform& p, ProcessValues& values)
    : platform(p), process(values), speaker(nullptr, prompts, values.syncSpeech) {
  form.setPainter([&p](Form& f) { p.paint(f); });
  form.setTextMeasurer(&p.textMeasurer());
}

void Tutor::playit(std::string_view name) {
  tavrin::playit(name, platform.sound(), engine.get(), process.syncSpeech);
}

}  // namespace tavrin

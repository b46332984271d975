#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <cstdio>

#include "platform/sdl/font_library.h"
#include "platform/wave_info.h"

namespace tavrin {

std::string quoteForTranscript(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 32) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else if (c >= 0x80) {
          // The tutor's text is single-byte Latin-1; the transcript is UTF-8.
          out += char(0xC0 | (c >> 6));
          out += char(0x80 | (c & 0x3F));
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

std::string SimPlatform::voiceName(int index) const {
  auto named = voiceNames_.find(index);
  if (named != voiceNames_.end()) return named->second;
  return "Virtual voice " + std::to_string(index + 1);
}

int SimSpeechEngine::voiceCount() const {
  return p_.voices();
}

std::string SimSpeechEngine::voiceDescription(int index) const {
  if (index < 0 || index >= p_.voices()) return {};
  return p_.voiceName(index);
}

void SimSpeechEngine::setVoice(int index) {
  if (index >= 0 && index < p_.voices()) voice_ = index;
}

void SimSpeechEngine::settle() {
  while (!queue_.empty() && queue_.front().end <= p_.now()) queue_.pop_front();
}

int64_t SimSpeechEngine::busyUntil() const {
  return queue_.empty() ? p_.now() : std::max(p_.now(), queue_.back().end);
}

void SimSpeechEngine::speak(std::string_view text, int flags, std::string_view label) {
  std::string_view plain = stripSpeechMarkup(text);
  const bool sync = (flags & kSpeakAsync) == 0;
  settle();
  if ((flags & kSpeakKeyName) != 0 && (flags & kSpeakSameKey) == 0) {
    // Names of earlier keys not yet begun are stale: dropped, and what follows moves up.
    for (auto it = queue_.begin(); it != queue_.end();) {
      if (!it->keyName || it->start <= p_.now()) {
        ++it;
        continue;
      }
      p_.line() << "drop " << name_ << ' ' << quoteForTranscript(it->text) << '\n';
      const int64_t length = it->end - it->start;
      it = queue_.erase(it);
      for (auto later = it; later != queue_.end(); ++later) {
        later->start -= length;
        later->end -= length;
      }
    }
  }
  auto& l = p_.line();
  l << "say " << (sync ? "sync " : "async ") << name_ << ' ' << quoteForTranscript(plain);
  if (!label.empty()) l << " [" << label << ']';
  l << '\n';
  const int64_t start = busyUntil();
  p_.noteSay((flags & kSpeakUnasked) != 0, start);
  const int64_t end = start + int64_t(plain.size()) * SimPlatform::kMsPerCharacter;
  if (end > start) queue_.push_back({std::string(plain), start, end, (flags & kSpeakKeyName) != 0});
  if (sync) p_.advanceBy(busyUntil() - p_.now());
}

void SimSpeechEngine::cut() {
  settle();
  if (queue_.empty()) return;
  p_.line() << "cut " << name_ << '\n';
  queue_.clear();
}

int SimSpeechEngine::runningState() const {
  return busyUntil() <= p_.now() ? kRunningStateDone : kRunningStateSpeaking;
}

SimPlatform::SimPlatform(std::ostream& transcript)
    : out_(transcript), schedule_([this] { return now_; }) {}

std::ostream& SimPlatform::line() {
  return out_ << now_ << ' ';
}

std::unique_ptr<SpeechEngine> SimPlatform::createSpeechEngine(std::string_view screen) {
  return std::make_unique<SimSpeechEngine>(*this, std::string(screen));
}

void SimPlatform::quit() {
  if (quit_) return;
  quit_ = true;
  line() << "exit\n";
}

void SimPlatform::play(std::string_view name, std::span<const uint8_t> wave, bool synchronous) {
  line() << "play " << (synchronous ? "sync " : "async ") << name << '\n';
  if (synchronous) {
    if (auto info = readWaveInfo(wave)) now_ += info->durationMs();
  }
}

bool SimPlatform::grab() {
  if (!grabbed_) line() << "grab on\n";
  grabbed_ = true;
  return answer_ != CaptureState::kUnavailable;
}

void SimPlatform::release() {
  if (grabbed_) line() << "grab off\n";
  grabbed_ = false;
}

void SimPlatform::setCaptureAnswer(CaptureState answer) {
  answer_ = answer;
}

void SimPlatform::postKeyDown(int keyCode, int modifiers) {
  posted_.emplace_back(keyCode, modifiers);
}

void SimPlatform::deliverPostedKeys(Programme& programme) {
  for (;;) {
    if (programme.ending()) return;
    const CaptureState state = captureState();
    if (state != told_) {
      told_ = state;
      // What the desktop answered, as the transcript tells it; "off" is the tutor's own doing
      // ("grab off").
      if (state != CaptureState::kOff) line() << "capture " << captureStateName(state) << '\n';
      programme.captureChanged(state);
      continue;
    }
    if (posted_.empty()) return;
    auto [code, mods] = posted_.front();
    posted_.pop_front();
    programme.keyDown(code, mods);
  }
}

void SimPlatform::runUntil(Programme& programme, int64_t target) {
  while (!programme.ending()) {
    deliverPostedKeys(programme);
    auto due = schedule_.nextDue();
    if (!due || *due > std::max(target, now_)) break;
    if (*due > now_) now_ = *due;
    if (auto id = schedule_.takeDue(now_)) programme.timer(*id);
  }
  if (now_ < target) now_ = target;
}

double SimPlatform::textWidthTwips(std::string_view text, const Font& font) {
  if (!fontsTried_) {
    fontsTried_ = true;
    fonts_ = FontLibrary::createMeasurer();
  }
  if (fonts_) return fonts_->textWidthTwips(text, font);
  // Without fonts: an average character is about half the font's height wide.
  return double(text.size()) * font.size * 20.0 * 0.5;
}

}  // namespace tavrin

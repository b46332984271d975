#include "settings/settings_activity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/control_names.h"
#include "core/list_library.h"
#include "platform/key_codes.h"
#include "screens/layout.h"
#include "voice/sound_effects.h"

namespace tavrin {
namespace {

constexpr std::array<const char*, 5> kSpeedNames = {"Very slow", "Slow", "Normal", "Fast",
                                                    "Very fast"};
constexpr const char* kInstructions =
    "Use the up and down arrow keys to choose an option, then use the right "
    "and left arrow keys to change the value";

constexpr std::string_view kValueLabels[] = {control::settings::kKeyClickValue,
                                             control::settings::kVoiceValue,
                                             control::settings::kSpeedValue};
constexpr const char* kOptionCaptions[] = {"Key click: ", "Voice: ", "Speed: "};

// The design grid of the rows (twips on the 10005-wide surface).
constexpr double kRowTop = 2040, kRowPitch = 1320, kRowHeight = 1200;
constexpr double kFrameLeft = 240, kFrameWidth = 9525, kBarInset = 120;
constexpr double kTextInset = 180, kTextHeight = 720;
constexpr double kArrowWidth = 735, kLeftArrowLeft = 480, kRightArrowLeft = 8790;
constexpr double kOptionLeft = 1380, kOptionWidth = 2760;
constexpr double kValueLeft = 3960, kValueWidth = 4740;
constexpr double kRowFont = 24;
// The room of the rows and the save button beneath them (three rows at their full size).
constexpr double kExitHeight = 900;
constexpr double kRowsRoom = 3 * kRowPitch + kExitHeight;
// Between the option's name and its value, and between the value and the right arrow.
constexpr double kValueGap = 120;
// A value is fitted into this share of its label's width: the renderer measures in whole
// pixels, and a value it finds a pixel too wide would wrap and be clipped.
constexpr double kFitShare = 0.97;
constexpr double kStatusHeight = 375, kStatusFont = 12;
constexpr const char* kKeyHintText =
    "Up, Down = choose     Left, Right = change     Esc = save and exit";
// A line of text is about this many twips high for each point of its font.
constexpr double kLineTwipsPerPoint = 20 * 1.15;

constexpr Colour kSelectedFrame = colours::kRed;
constexpr Colour kSelectedBar = Colour::fromValue(12566463);  // light grey
constexpr Colour kValueText = colours::kNavy;

// The value label of option row i (0..): the three settings' own, then the list rows'.
Control& valueLabel(Form& f, int i) {
  return i < 3 ? f(kValueLabels[i]) : f(control::settings::kListValue, i - 3);
}

const char* speedName(int speed) {
  return kSpeedNames[size_t(std::clamp<int>(speed, 0, 4))];
}

Control& addLabel(Form& f, std::string_view name, int index, double l, double t, double w, double h,
                  double size, Colour back, Colour fore, Align align) {
  Control& c = f.add(ControlKind::kLabel, name, index);
  c.place(l, t, w, h).setFont({"Arial", size, true}).setBackColour(back).setForeColour(fore);
  c.setAlign(align);
  return c;
}

Control& addButton(Form& f, std::string_view name, int index, double l, double t, double w,
                   double h, const char* caption) {
  Control& c = f.add(ControlKind::kButton, name, index);
  c.place(l, t, w, h).setFont({"Arial", kRowFont, true}).setCaption(caption);
  c.setBackColour(colours::kButtonFace).setForeColour(colours::kBlack).setAlign(Align::kCentre);
  return c;
}

Control& addShape(Form& f, std::string_view name, int index, double l, double t, double w,
                  double h) {
  Control& c = f.add(ControlKind::kShape, name, index);
  c.place(l, t, w, h).setBackColour(colours::kWhite).setBorderColour(colours::kBlack);
  return c;
}

}  // namespace

SettingsActivity::SettingsActivity(Services services, SettingsDoors doors)
    : services_(services), doors_(std::move(doors)) {
  static const ListLibrary kNoLists;
  lists_ = &kNoLists;
  form_.setPainter(doors_.paint);
  form_.setTextMeasurer(&doors_.measurer);
}

SettingsActivity::~SettingsActivity() = default;

void SettingsActivity::build(int listRows) {
  using namespace colours;
  Form& f = form_;
  f.controls().clear();
  f.touch();
  f.setBackColour(kBlack);
  // The rows and the save button share the room three rows had; more rows are drawn smaller.
  const int rows = 3 + listRows;
  const double pitch = kRowsRoom / (rows + kExitHeight / kRowPitch);
  const double k = pitch / kRowPitch;
  // The picture box holds the rest and fills the screen; it takes the keys.
  f.add(ControlKind::kPicture, control::settings::kBackground)
      .place(0, 0, kSettingsDesignWidth, kSettingsDesignHeight);
  addLabel(f, control::settings::kTitle, -1, 0, 120, kSettingsDesignWidth, 855, 30, kWhite, kBlue,
           Align::kCentre)
      .setCaption("Brennic Tavrin");
  addLabel(f, control::settings::kSubtitle, -1, 0, 1080, kSettingsDesignWidth, 735, 24, kBlack,
           kYellow, Align::kCentre)
      .setCaption("Settings");
  for (int i = 0; i < rows; ++i) {
    const double top = kRowTop + i * pitch;
    const double height = kRowHeight * k, inset = kBarInset * k, textHeight = kTextHeight * k;
    addShape(f, control::settings::kRowFrame, i, kFrameLeft, top, kFrameWidth, height)
        .setBorderWidth(2);
    addShape(f, control::settings::kRowBar, i, kFrameLeft + inset, top + inset,
             kFrameWidth - 2 * inset, height - 2 * inset);
    const double arrowTop = top + (height - textHeight) / 2;
    addButton(f, control::settings::kLeftArrow, i, kLeftArrowLeft, arrowTop, kArrowWidth,
              textHeight, "<")
        .setFontSize(kRowFont * k);
    addButton(f, control::settings::kRightArrow, i, kRightArrowLeft, arrowTop, kArrowWidth,
              textHeight, ">")
        .setFontSize(kRowFont * k);
    const double textTop = top + inset + kTextInset * k;
    const std::string name =
        i < 3 ? kOptionCaptions[i]
              : std::string(listKindCaption(listRows_[static_cast<size_t>(i - 3)])) + ": ";
    addLabel(f, control::settings::kRowName, i, kOptionLeft, textTop, kOptionWidth, textHeight,
             kRowFont * k, kWhite, kBlack, Align::kLeft)
        .setOpaque(false)
        .setCaption(name);
    const std::string_view valueName = i < 3 ? kValueLabels[i] : control::settings::kListValue;
    addLabel(f, valueName, i < 3 ? -1 : i - 3, kValueLeft, textTop, kValueWidth, textHeight,
             kRowFont * k, kWhite, kValueText, Align::kLeft)
        .setOpaque(false);
  }
  const double exitTop = kRowTop + rows * pitch;
  addButton(f, control::settings::kSaveAndExit, -1, 2760, exitTop, 4485, kExitHeight * k,
            "Save && Exit")
      .setBackColour(kWhite)
      .setFontSize(kRowFont * k);
  addLabel(f, control::settings::kFootnote, -1, 0, exitTop + 1020 * k, kSettingsDesignWidth, 375,
           12, kBlack, kWhite, Align::kCentre)
      .setOpaque(false);
  // The status line at the foot of the screen, as on the main screen: the keys to use.
  addLabel(f, control::settings::kKeyHint, -1, 0, kSettingsDesignHeight - kStatusHeight,
           kSettingsDesignWidth, kStatusHeight, kStatusFont, kNavy, kWhite, Align::kCentre)
      .setCaption(kKeyHintText);

  // Scaled to the screen as the main window is; the picture box then covers the whole screen.
  const ScreenPixels screen = doors_.screenSize();
  f.setScreenSize(screen.width * kTwipsPerPixel, screen.height * kTwipsPerPixel);
  resizescreen(f, f.screenWidth() / kSettingsDesignWidth, f.screenHeight() / kSettingsDesignHeight);
  f(control::settings::kBackground).place(0, 0, f.screenWidth(), f.screenHeight());
  // The values take all the row from just after the longest option name to the right arrow, so
  // a long voice name keeps the print of the other values wherever it can.
  double nameWidth = 0;
  for (int i = 0; i < rows; ++i) {
    const Control& name = f(control::settings::kRowName, i);
    nameWidth = std::max(nameWidth, f.textWidth(name.caption(), name.font()));
  }
  const double horizontal = f.screenWidth() / kSettingsDesignWidth;
  const double valueLeft =
      f(control::settings::kRowName, 0).left() + nameWidth + kValueGap * horizontal;
  const double valueRight = f(control::settings::kRightArrow, 0).left() - kValueGap * horizontal;
  valueFontSizes_.clear();
  valueTops_.clear();
  for (int i = 0; i < rows; ++i) {
    Control& value = valueLabel(f, i);
    if (valueRight > valueLeft) value.setLeft(valueLeft).setWidth(valueRight - valueLeft);
    valueFontSizes_.push_back(value.font().size);
    valueTops_.push_back(value.top());
  }
  built_ = true;
}

void SettingsActivity::enter(Effects& /*effects*/) {
  Settings& st = services_.settings;
  inFront_ = true;
  row_ = kRowNone;
  pending_.reset();

  engine_ = doors_.makeVoice ? doors_.makeVoice() : nullptr;
  if (engine_) {
    engine_->setRate((st.speed - 2) * 2);
    engine_->setVolume(100);
    if (st.voiceIndex >= 0) engine_->setVoice(st.voiceIndex);
    engine_->setPriority(2);
  }
  // A list a teacher has just dropped in a folder is offered at once.
  lists_ = &doors_.findLists();
  std::vector<ListKind> listRows;
  for (ListKind kind : kListKinds)
    if (!lists_->usable(kind).empty()) listRows.push_back(kind);
  if (!built_ || listRows != listRows_) {
    listRows_ = std::move(listRows);
    build(static_cast<int>(listRows_.size()));
  }

  voiceNames_.clear();
  const int count = engine_ ? std::min(engine_->voiceCount(), kMaxVoices) : 0;
  for (int i = 0; i < count; ++i) voiceNames_.push_back(engine_->voiceDescription(i));

  if (st.keyClick != "Off") st.keyClick = "On";
  showValues(true);
  paintRows();
  queue_ += kInstructions;
  services_.timers.setEnabled(TimerId::kSettingsEngine, true);
  form_.repaint();
}

void SettingsActivity::keyDown(int keyCode, int modifiers, Effects& effects) {
  if (!inFront_) return;
  pending_ = PendingKey{keyCode, modifiers};
  // The timer sleeps while there is nothing to handle or say; a key after such a quiet spell is
  // handled at once, as the tick that was not needed would have done. Keys that follow it
  // within a tick wait for the timer, one per tick, as before.
  if (!services_.timers.isEnabled(TimerId::kSettingsEngine)) engineTick(effects);
}

void SettingsActivity::tick(TimerId timer, Effects& effects) {
  if (timer == TimerId::kSettingsEngine) engineTick(effects);
}

void SettingsActivity::engineTick(Effects& effects) {
  if (!inFront_) return;
  handlePendingKeyAndSpeak(effects);
  // Leaving turned the timer off; otherwise it runs only while there is work.
  if (inFront_) services_.timers.setEnabled(TimerId::kSettingsEngine, pending_ || !queue_.empty());
}

void SettingsActivity::handlePendingKeyAndSpeak(Effects& effects) {
  if (pending_) {
    if (engine_) engine_->setPriority(2);
    int key = pending_->keyCode;
    pending_.reset();
    if (services_.settings.keyClick == "On")
      playit("keyok", doors_.sound, engine_.get(), doors_.syncSpeech);
    if (key == vk::kDown || key == vk::kUp) moveRow(key);
    if ((key == vk::kRight || key == vk::kLeft) && row_ >= kRowKeyClick && row_ < exitRow()) {
      if (row_ == kRowKeyClick) {
        Settings& st = services_.settings;
        st.keyClick = st.keyClick == "On" ? "Off" : "On";
        form_(control::settings::kKeyClickValue).setCaption(st.keyClick);
        // The option's name first: "Key click, Off" is clearer than a bare "Off".
        queue_ = "Key click, " + st.keyClick;
        return;
      }
      changeValue(key);
    }
    if (key == vk::kEnter && row_ == exitRow()) key = vk::kEscape;
    if (key == vk::kEscape) {
      saveAndLeave(effects);
      return;
    }
  }
  speakNext();
}

void SettingsActivity::moveRow(int keyCode) {
  if (keyCode == vk::kDown)
    row_ = row_ >= exitRow() ? kRowKeyClick : row_ + 1;
  else
    row_ = row_ <= kRowKeyClick ? exitRow() : row_ - 1;
  paintRows();
  const Settings& st = services_.settings;
  if (auto kind = listKindOfRow(row_)) {
    queue_ = std::string(listKindCaption(*kind)) + ", " + listValue(*kind);
    return;
  }
  switch (row_) {
    case kRowKeyClick:
      queue_ = "Key click, " + st.keyClick;
      break;
    case kRowVoice:
      queue_ = "Voice, " + voiceDescription(st.voiceIndex);
      break;
    case kRowSpeed:
      queue_ = std::string("Speed, ") + speedName(st.speed);
      break;
    default:
      queue_ = "Save the settings and exit";
      break;
  }
}

void SettingsActivity::changeValue(int keyCode) {
  Settings& st = services_.settings;
  const bool right = keyCode == vk::kRight;
  if (auto kind = listKindOfRow(row_)) {
    changeList(*kind, keyCode);
    return;
  }
  if (row_ == kRowVoice) {
    int v = st.voiceIndex + (right ? 1 : -1);
    if (right && (v < 0 || v >= int(voiceNames_.size()))) v = 0;
    if (!right && v < 0) v = int(voiceNames_.size()) - 1;
    st.voiceIndex = static_cast<int16_t>(v);
  } else {
    st.speed = static_cast<int16_t>(std::clamp(st.speed + (right ? 1 : -1), 0, 4));
  }
  showValues(false);
  if (row_ == kRowVoice) {
    // The new voice says its own name, so the learner hears the choice at once.
    if (engine_) engine_->setVoice(st.voiceIndex);
    queue_ = voiceDescription(st.voiceIndex);
  } else {
    if (engine_) engine_->setRate((st.speed - 2) * 2);
    queue_ = speedName(st.speed);
  }
}

std::optional<ListKind> SettingsActivity::listKindOfRow(int row) const {
  const int i = row - (kRowSpeed + 1);
  if (i < 0 || i >= static_cast<int>(listRows_.size())) return std::nullopt;
  return listRows_[static_cast<size_t>(i)];
}

std::string SettingsActivity::listValue(ListKind kind) const {
  const std::string& chosen = chosenList(services_.settings, kind);
  if (chosen.empty()) return "Built-in";
  const TeacherList* list = lists_->find(kind, chosen);
  // A list chosen before that is not there now (a drive not plugged in) keeps its place.
  if (!list) return chosen;
  return list->shownTitle + (list->usable ? "" : " (cannot be used)");
}

void SettingsActivity::changeList(ListKind kind, int keyCode) {
  // Built-in first, then the lists found by title; Left and Right go round.
  std::vector<std::string> choices{std::string()};
  for (const TeacherList* l : lists_->usable(kind)) choices.push_back(l->fileName);
  std::string& chosen = chosenList(services_.settings, kind);
  auto at = std::find(choices.begin(), choices.end(), chosen);
  long i = at == choices.end() ? 0 : at - choices.begin();
  const long n = static_cast<long>(choices.size());
  i = (i + (keyCode == vk::kRight ? 1 : n - 1)) % n;
  chosen = choices[static_cast<size_t>(i)];
  showValues(false);
  queue_ = listValue(kind);
}

void SettingsActivity::saveAndLeave(Effects& effects) {
  // A store that cannot be written keeps the settings for this run; the learner is told, in
  // the main voice, once the main menu is back.
  const bool saved = doors_.save(services_.settings);
  doors_.syncSpeech = 0;
  queue_.clear();
  if (engine_) engine_->setPriority(2);
  inFront_ = false;
  services_.timers.setEnabled(TimerId::kSettingsEngine, false);
  pending_.reset();
  engine_.reset();
  effects.moveTo(Section::kMenu);
  if (!saved) effects.sayPrompt("saveerror", Wait::kNo);
}

void SettingsActivity::showValues(bool opening) {
  const Settings& st = services_.settings;
  std::string voice;
  if (st.voiceIndex < 0)
    voice = opening ? "Built-in voice" : "Built-in";
  else
    voice = std::to_string(st.voiceIndex) + " " +
            (st.voiceIndex < int(voiceNames_.size()) ? voiceNames_[size_t(st.voiceIndex)] : "");
  std::vector<std::string> values = {st.keyClick, voice, speedName(st.speed)};
  for (ListKind kind : listRows_) values.push_back(listValue(kind));
  for (size_t i = 0; i < values.size(); ++i) {
    Control& c = valueLabel(form_, static_cast<int>(i));
    c.setCaption(values[i]);
    // A voice name too long for its row gets a smaller print, just small enough to show whole.
    Font font = c.font();
    font.size = valueFontSizes_[i];
    const double room = c.width() * kFitShare;
    const double width = form_.textWidth(values[i], font);
    if (width > room) font.size = std::floor(font.size * room / width * 4) / 4;
    c.setFontSize(font.size);
    // Smaller print stays in the middle of its row.
    c.setTop(valueTops_[i] + (valueFontSizes_[i] - font.size) * kLineTwipsPerPoint / 2);
  }
}

void SettingsActivity::paintRows() {
  for (int i = 0; i < exitRow() - 1; ++i) {
    const bool selected = row_ == i + 1;
    form_(control::settings::kRowFrame, i)
        .setBackColour(selected ? kSelectedFrame : colours::kWhite);
    form_(control::settings::kRowBar, i).setBackColour(selected ? kSelectedBar : colours::kWhite);
  }
  form_(control::settings::kSaveAndExit)
      .setBackColour(row_ == exitRow() ? kSelectedFrame : colours::kWhite);
}

std::string SettingsActivity::voiceDescription(int index) const {
  if (index >= 0 && index < int(voiceNames_.size()) && !voiceNames_[size_t(index)].empty())
    return voiceNames_[size_t(index)];
  // No installed voice there: the engine speaks with its own built-in voice.
  return "Built-in";
}

void SettingsActivity::speakAsync(std::string_view text) {
  if (!inFront_) return;
  if (engine_) {
    engine_->setPriority(2);
    engine_->speak("<XML>" + std::string(text) + "</XML>", kSpeakAsync);
  }
  if (doors_.syncSpeech > 0) --doors_.syncSpeech;
}

void SettingsActivity::speakSync(std::string_view text) {
  if (!inFront_ || !engine_) return;
  engine_->setPriority(2);
  engine_->speak("<XML>" + std::string(text) + "</XML>", kSpeakSync);
}

void SettingsActivity::speakNext() {
  const int engineState = engine_ ? engine_->runningState() : kRunningStateDone;
  if (queue_.empty() || engineState != kRunningStateDone) return;
  if (queue_.front() == '\t') queue_.erase(0, 1);
  std::string text;
  if (size_t tab = queue_.find('\t'); tab != std::string::npos) {
    text = queue_.substr(0, tab);
    queue_.erase(0, tab);
  } else {
    text = std::move(queue_);
    queue_.clear();
  }
  if (doors_.syncSpeech < 1)
    speakAsync(text);
  else
    speakSync(text);
}

}  // namespace tavrin

#pragma once
// The control model: a screen ("form") of named controls and control arrays, each placed in
// twips (15 a pixel) with caption, font and colours. Every change bumps the form's revision so
// the renderer draws only when something changed.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/colour.h"

namespace tavrin {

inline constexpr double kTwipsPerPixel = 15.0;

enum class ControlKind { kLabel, kButton, kShape, kPicture, kTextBox };
enum class ShapeKind { kRectangle, kCircle };
enum class Align { kLeft, kCentre, kRight };
// The pictures the program carries; the renderer draws them.
enum class PictureKind { kNone, kKeyboard, kPaused, kTick, kCross };

struct Font {
  std::string face = "Arial";
  double size = 8.25;  // points
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

class Form;

class Control {
 public:
  Control(Form* form, ControlKind kind, std::string name, int index)
      : form_(form), kind_(kind), name_(std::move(name)), index_(index) {}

  ControlKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }  // -1 for a control that is not part of an array

  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  const std::string& caption() const { return caption_; }
  const Font& font() const { return font_; }
  Colour backColour() const { return back_; }
  Colour foreColour() const { return fore_; }
  Align align() const { return align_; }
  bool visible() const { return visible_; }
  bool opaque() const { return opaque_; }
  ShapeKind shape() const { return shape_; }
  PictureKind picture() const { return picture_; }
  bool hasColours() const { return kind_ == ControlKind::kLabel || kind_ == ControlKind::kTextBox; }

  Control& setLeft(double v) { return set(left_, v); }
  Control& setTop(double v) { return set(top_, v); }
  Control& setWidth(double v) { return set(width_, v); }
  Control& setHeight(double v) { return set(height_, v); }
  Control& place(double left, double top, double width, double height) {
    setLeft(left), setTop(top), setWidth(width);
    return setHeight(height);
  }
  Control& setCaption(std::string_view v) {
    if (caption_ != v) {
      caption_ = v;
      touch();
    }
    return *this;
  }
  Control& setFont(const Font& v) { return set(font_, v); }
  Control& setFontSize(double points) { return set(font_.size, points); }
  Control& setBold(bool v) { return set(font_.bold, v); }
  Control& setBackColour(Colour v) { return set(back_, v); }
  Control& setForeColour(Colour v) { return set(fore_, v); }
  Control& setAlign(Align v) { return set(align_, v); }
  Control& setVisible(bool v) { return set(visible_, v); }
  Control& show() { return setVisible(true); }
  Control& hide() { return setVisible(false); }
  // A transparent label draws only its text; an opaque one fills its box first.
  Control& setOpaque(bool v) { return set(opaque_, v); }
  Control& setShape(ShapeKind v) { return set(shape_, v); }
  Control& setPicture(PictureKind v) { return set(picture_, v); }
  // Shapes: the fill colour is the back colour; an unfilled shape draws only its border.
  Control& setFilled(bool v) { return set(filled_, v); }
  bool filled() const { return filled_; }
  Control& setBorderColour(Colour v) { return set(border_, v); }
  Colour borderColour() const { return border_; }
  Control& setBorderWidth(int pixels) { return set(borderWidth_, pixels); }
  int borderWidth() const { return borderWidth_; }
  // Clicks on a clickable control (a menu line, an on-screen key, the begin button) go to the
  // programme; other controls take none. Changes nothing that is drawn.
  Control& setClickable(bool v) {
    clickable_ = v;
    return *this;
  }
  bool clickable() const { return clickable_; }

  // "Name" or "Name(index)", as transcripts and scripts write it.
  std::string qualifiedName() const;

 private:
  template <typename T>
  Control& set(T& field, const T& value) {
    if (!(field == value)) {
      field = value;
      touch();
    }
    return *this;
  }
  void touch();

  Form* form_;
  ControlKind kind_;
  std::string name_;
  int index_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string caption_;
  Font font_;
  Colour back_ = colours::kWhite;
  Colour fore_ = colours::kBlack;
  Colour border_ = colours::kBlack;
  int borderWidth_ = 1;
  Align align_ = Align::kLeft;
  bool visible_ = true;
  bool opaque_ = true;
  bool filled_ = true;
  bool clickable_ = false;
  ShapeKind shape_ = ShapeKind::kRectangle;
  PictureKind picture_ = PictureKind::kNone;
};

// Measures text in the form's fonts; the platform provides it.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width of the text in twips when drawn in this font.
  virtual double textWidthTwips(std::string_view text, const Font& font) = 0;
};

class Form {
 public:
  explicit Form(std::string name) : name_(std::move(name)) {}
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }

  // Adds a control (index -1) or an element of a control array; returns it for set-up.
  Control& add(ControlKind kind, std::string_view name, int index = -1);

  // The control of that name (and index); a missing control is a programming fault and aborts.
  Control& operator()(std::string_view name, int index = -1);
  const Control& operator()(std::string_view name, int index = -1) const;
  Control* find(std::string_view name, int index = -1);
  // Every element of a control array (or the single control), in index order.
  std::vector<Control*> all(std::string_view name);

  // Every control in the form's order (the order controls were added; also the drawing order).
  std::deque<Control>& controls() { return controls_; }
  const std::deque<Control>& controls() const { return controls_; }

  // Screen size in twips; set by the platform before the form is laid out.
  double screenWidth() const { return screenWidth_; }
  double screenHeight() const { return screenHeight_; }
  void setScreenSize(double widthTwips, double heightTwips) {
    screenWidth_ = widthTwips;
    screenHeight_ = heightTwips;
    ++revision_;
  }

  Colour backColour() const { return back_; }
  void setBackColour(Colour c) {
    if (!(back_ == c)) {
      back_ = c;
      ++revision_;
    }
  }

  // The control that has the keyboard focus, or none (the form itself).
  Control* focus() const { return focus_; }
  void setFocus(Control* c) {
    focus_ = c;
    ++revision_;
  }

  // Bumped by every change; the renderer compares it with the revision it drew last.
  uint64_t revision() const { return revision_; }
  void touch() { ++revision_; }

  // Draws the form now, before anything else happens (the platform installs the painter).
  void repaint() {
    if (painter_) painter_(*this);
  }
  void setPainter(std::function<void(Form&)> painter) { painter_ = std::move(painter); }

  double textWidth(std::string_view text, const Font& font) const {
    return measurer_ ? measurer_->textWidthTwips(text, font)
                     : static_cast<double>(text.size()) * font.size * 10.0;
  }
  void setTextMeasurer(TextMeasurer* m) { measurer_ = m; }

 private:
  std::string name_;
  std::deque<Control> controls_;
  std::map<std::pair<std::string, int>, Control*, std::less<>> byName_;
  double screenWidth_ = 1920 * kTwipsPerPixel;
  double screenHeight_ = 1080 * kTwipsPerPixel;
  Colour back_ = colours::kBlack;
  Control* focus_ = nullptr;
  uint64_t revision_ = 1;
  std::function<void(Form&)> painter_;
  TextMeasurer* measurer_ = nullptr;
};

// The caption as it is shown: "&&" shows one ampersand, a single "&" marks a mnemonic and is
// not shown.
std::string displayCaption(std::string_view caption);

}  // namespace tavrin

#include "platform/ui/form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tavrin {

void Control::touch() {
  form_->touch();
}

std::string Control::qualifiedName() const {
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

Control& Form::add(ControlKind kind, std::string_view name, int index) {
  Control& c = controls_.emplace_back(this, kind, std::string(name), index);
  byName_[{std::string(name), index}] = &c;
  ++revision_;
  return c;
}

Control* Form::find(std::string_view name, int index) {
  auto it = byName_.find(std::pair<std::string, int>(std::string(name), index));
  return it == byName_.end() ? nullptr : it->second;
}

Control& Form::operator()(std::string_view name, int index) {
  Control* c = find(name, index);
  if (!c) {
    std::fprintf(stderr, "tavrin: no control %.*s(%d) on %s\n", int(name.size()), name.data(),
                 index, name_.c_str());
    std::abort();
  }
  return *c;
}

const Control& Form::operator()(std::string_view name, int index) const {
  return const_cast<Form&>(*this)(name, index);
}

std::vector<Control*> Form::all(std::string_view name) {
  std::vector<Control*> out;
  for (Control& c : controls_)
    if (c.name() == name) out.push_back(&c);
  std::sort(out.begin(), out.end(),
            [](const Control* a, const Control* b) { return a->index() < b->index(); });
  return out;
}

std::string displayCaption(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out.push_back('&');
        ++i;
      }
      continue;
    }
    out.push_back(caption[i]);
  }
  return out;
}

}  // namespace tavrin

#pragma once
// The keyboard picture of the teacher's report: a full-size United Kingdom keyboard whose keys
// are shaded by how often they were missed, with the rate (or, for histories kept before keys
// were counted, the number of misses) written on each key and slow keys marked.
#include <map>
#include <string>
#include <string_view>

namespace tavrin::report {

// The key of the picture that stands for a drilled item: a character ("f", "£", " ") or a
// shortcut's label ("Ctrl-S" gives the S key); empty when the picture has none.
std::string keyOfItem(std::string_view item);

// The shades, lightest first: kNotAsked, then a band for each step of misses.
constexpr int kNotAsked = -1;
constexpr int kBands = 5;
// The band of a miss rate (0..1): under 5 %, 5-10 %, 10-20 %, 20-35 %, 35 % or more.
int bandOfRate(double rate);
// The band of a key's misses as a share of the most missed key's (when only misses are known).
int bandOfShare(double share);
// The fill and the ink of a band's keys; every pair stands at least 4.5:1.
std::string_view bandFill(int band);
std::string_view bandInk(int band);

struct KeyMark {
  int band = kNotAsked;
  std::string text;  // written under the key's name: "12%", "46", "1.2k"
  bool slow = false;
};

// The picture, named for screen readers by `title` and `desc`, keys found by keyOfItem's names.
std::string keyboardPicture(const std::map<std::string, KeyMark>& keys, std::string_view title,
                            std::string_view desc, std::string_view id);

}  // namespace tavrin::report

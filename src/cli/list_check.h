#pragma once
// `tavrin --check-list FILE...`: reads a class's own list as the tutor would and tells the
// teacher every line it leaves out, with its line number, and the wrong spellings it makes.
#include <ostream>
#include <string>
#include <vector>

namespace tavrin {

// 0 when every list is used whole, 1 when a line is left out or a list cannot be used (or
// read), 2 when no list is named or a file is of no list kind.
int checkLists(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace tavrin

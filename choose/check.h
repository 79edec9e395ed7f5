// The check of a filter file: what each item means, what looks wrong, the sections the design
// programs will cut, and the response at the edges.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "synthesis/requirement.h"

namespace suite {

struct CheckReport {
  std::string text;
  int status = 0;  // 0 nothing suspicious, 1 warned, 2 unreadable
};

// `contents` is the file's text, `name` its name for the report; `requirement` the requirement
// file beside it, when there is one, for the response at its edges.
CheckReport checkFilterFile(std::string_view name, std::string_view contents,
                            const std::optional<synthesis::Requirement>& requirement);

}  // namespace suite

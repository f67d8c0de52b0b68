#pragma once

#include <string>
#include <string_view>

namespace stepatt {

// Renders an axis label value with a picture format such as "0.###", "#0.##%", "#,##0" or
// "#,##0.###", using DecimalMark() and the given thousands separator where the format has ",".
std::string FormatAxisLabel(std::string_view format, double value,
                            std::string_view thousandsSeparator);

} // namespace stepatt

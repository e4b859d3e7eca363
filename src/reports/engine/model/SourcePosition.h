#pragma once

namespace zep3::reports {

// A place in a template file, 1-based.
struct SourcePosition {
    int line = 0;
    int column = 0;
};

} // namespace zep3::reports

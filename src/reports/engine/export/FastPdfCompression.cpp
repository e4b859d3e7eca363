#include "reports/engine/export/FastPdfCompression.h"

#include <zlib.h>

namespace zep3::reports {

namespace {

thread_local int activeScopes = 0;

} // namespace

FastPdfCompression::FastPdfCompression() { ++activeScopes; }

FastPdfCompression::~FastPdfCompression() { --activeScopes; }

bool FastPdfCompression::active() { return activeScopes > 0; }

} // namespace zep3::reports

// Qt's PDF writer opens its page streams with deflateInit(), zlib's macro
// for deflateInit_(). This definition in the program takes the place of
// zlib's for the whole process; it does what zlib's does (deflateInit2_ with
// zlib's own defaults), choosing the level as described in the header.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize)
{
    if (level == Z_DEFAULT_COMPRESSION && zep3::reports::FastPdfCompression::active())
        level = Z_BEST_SPEED;
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}

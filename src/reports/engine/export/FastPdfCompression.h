#pragma once

namespace zep3::reports {

// While an instance lives, the zlib streams that Qt's PDF writer opens on
// this thread at zlib's default level are deflated by libdeflate at its
// fastest level instead, each in one go when the writer finishes it. The
// writer compresses every page's content at zlib's default level and
// offers no setting for it; on the table reports that was about a fifth of
// an export at the default level and a tenth at zlib's fastest. The pages
// render the same. Other zlib users (and other threads) keep zlib and the
// level they ask for.
class FastPdfCompression {
public:
    FastPdfCompression();
    ~FastPdfCompression();
    FastPdfCompression(const FastPdfCompression&) = delete;
    FastPdfCompression& operator=(const FastPdfCompression&) = delete;

    // whether a stream opened now on this thread is given the fastest level
    static bool active();
};

} // namespace zep3::reports

#pragma once

namespace zep3::reports {

// While an instance lives, the zlib streams that Qt's PDF writer opens on
// this thread at zlib's default level use the fastest level instead. The
// writer compresses every page's content at the default level and offers
// no setting for it; on the table reports that is about a fifth of an
// export, where the fastest level takes a quarter of the time for files
// about a tenth larger. The pages render the same. Other zlib users (and
// other threads) keep the level they ask for.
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

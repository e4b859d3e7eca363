#include "reports/engine/export/FastPdfCompression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zep3::reports {

namespace {

thread_local int activeScopes = 0;

// A stream opened while a scope is active: what it is given is gathered and
// deflated in one go by libdeflate when it is finished, then handed out as
// the caller asks. libdeflate's fastest level takes about half the time of
// zlib's on page contents, for files of about the same size.
struct WholeStream {
    std::vector<unsigned char> input;
    std::vector<unsigned char> output;
    size_t handedOut = 0;
    bool compressed = false;
};

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

thread_local std::unordered_map<z_streamp, std::unique_ptr<WholeStream>> wholeStreams;

libdeflate_compressor* compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c(libdeflate_alloc_compressor(1));
    return c.get();
}

WholeStream* wholeStream(z_streamp stream)
{
    if (wholeStreams.empty())
        return nullptr;
    const auto it = wholeStreams.find(stream);
    return it == wholeStreams.end() ? nullptr : it->second.get();
}

template <typename F>
F zlibFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int deflateWhole(z_streamp stream, WholeStream& whole, int flush)
{
    if (stream->avail_in > 0) {
        if (whole.compressed)
            return Z_STREAM_ERROR;
        whole.input.insert(whole.input.end(), stream->next_in, stream->next_in + stream->avail_in);
        stream->total_in += stream->avail_in;
        stream->next_in += stream->avail_in;
        stream->avail_in = 0;
    }
    if (flush != Z_FINISH)
        return Z_OK;
    if (!whole.compressed) {
        libdeflate_compressor* c = compressor();
        if (!c)
            return Z_MEM_ERROR;
        whole.output.resize(libdeflate_zlib_compress_bound(c, whole.input.size()));
        const size_t size = libdeflate_zlib_compress(c, whole.input.data(), whole.input.size(), whole.output.data(),
                                                     whole.output.size());
        if (size == 0)
            return Z_STREAM_ERROR;
        whole.output.resize(size);
        whole.input = {};
        whole.compressed = true;
    }
    const size_t left = whole.output.size() - whole.handedOut;
    if (left > 0 && stream->avail_out == 0)
        return Z_BUF_ERROR;
    const size_t n = std::min<size_t>(left, stream->avail_out);
    std::memcpy(stream->next_out, whole.output.data() + whole.handedOut, n);
    whole.handedOut += n;
    stream->next_out += n;
    stream->avail_out -= uInt(n);
    stream->total_out += n;
    return whole.handedOut == whole.output.size() ? Z_STREAM_END : Z_OK;
}

} // namespace

FastPdfCompression::FastPdfCompression() { ++activeScopes; }

FastPdfCompression::~FastPdfCompression() { --activeScopes; }

bool FastPdfCompression::active() { return activeScopes > 0; }

} // namespace zep3::reports

using zep3::reports::FastPdfCompression;
using zep3::reports::wholeStream;

// Qt's PDF writer opens its page streams with deflateInit(), zlib's macro
// for deflateInit_(), at the default level, and offers no setting for it.
// These definitions in the program take the place of zlib's for the whole
// process: a stream opened so while a FastPdfCompression scope lives on
// this thread is deflated whole by libdeflate; every other stream is
// zlib's own, as it was asked for.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize)
{
    if (level == Z_DEFAULT_COMPRESSION && FastPdfCompression::active() && stream) {
        if (!version || version[0] != ZLIB_VERSION[0] || streamSize != int(sizeof(z_stream)))
            return Z_VERSION_ERROR;
        stream->msg = nullptr;
        stream->total_in = stream->total_out = 0;
        stream->adler = 0;
        zep3::reports::wholeStreams[stream] = std::make_unique<zep3::reports::WholeStream>();
        return Z_OK;
    }
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}

extern "C" int deflate(z_streamp stream, int flush)
{
    if (zep3::reports::WholeStream* whole = wholeStream(stream))
        return zep3::reports::deflateWhole(stream, *whole, flush);
    static const auto real = zep3::reports::zlibFunction<int (*)(z_streamp, int)>("deflate");
    return real(stream, flush);
}

extern "C" int deflateEnd(z_streamp stream)
{
    if (wholeStream(stream)) {
        zep3::reports::wholeStreams.erase(stream);
        return Z_OK;
    }
    static const auto real = zep3::reports::zlibFunction<int (*)(z_streamp)>("deflateEnd");
    return real(stream);
}

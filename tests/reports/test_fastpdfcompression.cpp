// The page compression of PDF exports: a default-level stream opened while a
// scope lives is deflated whole (by another library) and must still be a
// valid zlib stream however small the caller's output buffer; every other
// stream, and every stream outside a scope, is zlib's own.
#include "reports/engine/export/FastPdfCompression.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

using zep3::reports::FastPdfCompression;

namespace {

std::string pageLike(size_t size)
{
    std::string s;
    while (s.size() < size)
        s += "q 1 0 0 -1 0 842 cm BT /F1 8 Tf 12.5 " + std::to_string(s.size() % 997) + " Td <0041> Tj ET Q\n";
    s.resize(size);
    return s;
}

// deflates `input` fed in pieces of `inChunk` into buffers of `outChunk`, the
// way a streaming caller does; "" when any call fails
std::string deflated(const std::string& input, int level, size_t inChunk, size_t outChunk)
{
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK)
        return {};
    std::string out;
    std::vector<unsigned char> buffer(outChunk);
    size_t fed = 0;
    int ret = Z_OK;
    for (;;) {
        if (z.avail_in == 0 && fed < input.size()) {
            const size_t n = std::min(inChunk, input.size() - fed);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + fed));
            z.avail_in = uInt(n);
            fed += n;
        }
        z.next_out = buffer.data();
        z.avail_out = uInt(buffer.size());
        ret = deflate(&z, fed < input.size() || z.avail_in > 0 ? Z_NO_FLUSH : Z_FINISH);
        out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        if (ret == Z_STREAM_END || (ret != Z_OK && ret != Z_BUF_ERROR))
            break;
    }
    const uLong total = z.total_out;
    if (deflateEnd(&z) != Z_OK || ret != Z_STREAM_END || total != out.size())
        return {};
    return out;
}

std::string inflated(const std::string& data, size_t expected)
{
    std::string out(expected + 16, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                   uLong(data.size()))
        != Z_OK)
        return "(not a zlib stream)";
    out.resize(size);
    return out;
}

} // namespace

TEST(FastPdfCompression, StreamsRoundTripInsideAndOutsideAScope)
{
    struct Case {
        const char* name;
        bool scoped;
        int level;
        size_t size, inChunk, outChunk;
    };
    const Case cases[] = {
        {"page, written in one go", true, Z_DEFAULT_COMPRESSION, 200000, 65536, 65536},
        {"page, handed out in small pieces", true, Z_DEFAULT_COMPRESSION, 50000, 1000, 7},
        {"empty page", true, Z_DEFAULT_COMPRESSION, 0, 65536, 65536},
        {"a level of its own inside a scope", true, 9, 50000, 4096, 100},
        {"default level outside a scope", false, Z_DEFAULT_COMPRESSION, 50000, 4096, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = pageLike(c.size);
        std::string packed;
        if (c.scoped) {
            const FastPdfCompression fast;
            packed = deflated(input, c.level, c.inChunk, c.outChunk);
        } else {
            packed = deflated(input, c.level, c.inChunk, c.outChunk);
        }
        ASSERT_FALSE(packed.empty());
        EXPECT_EQ(inflated(packed, input.size()), input);
    }
    // zlib's one-call compress opens its stream at the default level too
    const FastPdfCompression fast;
    const std::string input = pageLike(30000);
    std::string packed(compressBound(uLong(input.size())), '\0');
    uLongf size = uLongf(packed.size());
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(input.data()),
                       uLong(input.size())),
              Z_OK);
    packed.resize(size);
    EXPECT_EQ(inflated(packed, input.size()), input);
}
